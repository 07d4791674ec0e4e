#pragma once
// The lengths an editor's boxes take (see ShownText.h): one call when the
// editor is built, so that no box is left taking 32,767 characters.

class QWidget;

// Every one-line box of `window` without a validator takes as many
// characters as its property "paydoveTextLength" says, else
// shown::kLineLength; every note box, shown::kNoteLength. A stored text that
// is longer already stays whole: it can be shortened, not lengthened.
void limitTextLengths(QWidget& window);

// Gives one box its own length, before limitTextLengths.
class QLineEdit;
void setTextLength(QLineEdit* box, int length);
