#pragma once
// Card boxes that list each card by its name and last four digits while the
// box's text stays the card's number.
//
// An editable combo box takes its text from an entry's edit role and draws
// the list from its display role; Qt's standard item model keeps the two as
// one value. The model installed here answers the display role with the
// entry's name and last four digits (the list, its completer's pop-up and
// the screen reader read that), and the edit role with the number (the box's
// text, findText, what the windows and their checks read).

#include "cards/CardLookup.h"

#include <vector>

class QComboBox;

// Gives the box the model above; the box must take typing (an editable box),
// since a box that does not shows the display role as its text. Its items
// are still added and cleared as before: an item without an entry text shows
// its number.
void listCardsByName(QComboBox& box);

// Empties the box and lists `cards`, their numbers as the items' texts and
// their entries in the list; installs the model first when the box has none.
void fillCardEntries(QComboBox& box, const std::vector<CardEntry>& cards);
