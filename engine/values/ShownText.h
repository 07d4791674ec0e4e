#pragma once
// Texts a user typed, as the windows show them and as long as a box takes
// them.

#include <QString>

namespace shown {

// The text without the characters that reorder what follows them (the
// directional embeddings, overrides and isolates): a card named with a
// right-to-left override before "evil" would otherwise show as "live", and
// a remark could make a list's figures read in another order. Nothing else
// changes; the stored text is left as it is.
QString withoutDirectionControls(const QString& text);

// How many characters a one-line box takes: far more than any name, number
// or note needs, and few enough that one entry cannot push every other
// column of a list off the screen.
constexpr int kNameLength = 60;    // a card's, a bank's or a holder's name
constexpr int kNumberLength = 40;  // a card number, a phone number, an amount
constexpr int kLineLength = 200;   // any other one-line box (an address, a web address)
constexpr int kNoteLength = 1000;  // a remark

}  // namespace shown
