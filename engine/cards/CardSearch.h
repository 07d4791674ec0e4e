#pragma once
// Finding the card a person means from what they type on the command line: a
// whole card number, or its last four digits when no other card ends in them.

#include <QString>
#include <QStringList>

class Db;

struct CardSearch {
    enum class Found {
        Number,   // a stored card number, as typed
        Tail,     // four digits that end exactly one stored card number
        Several,  // four digits that end more than one stored card number
        None,     // neither: the text goes to the operation as typed, which says what is wrong
    };
    Found found = Found::None;
    // The card number to give the operation: the stored number for Number and
    // Tail, the text as typed for None.
    QString number;
    // Several: the numbers the four digits end, in table order.
    QStringList candidates;
};

// A stored number wins over a tail (a card numbered "1234" is that card).
// Cards that share one number count as one: the operations take the one added
// last, as the editors do.
CardSearch searchCard(Db& db, const QString& typed);

// What to tell the user when four digits end several card numbers.
QString severalCardsMessage(const CardSearch& search, const QString& typed);
