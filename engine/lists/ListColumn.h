#pragma once
// A column of one of the ledger's lists: its heading, the width the window
// first gives it and what its cells are. The table of each list stands beside
// the list's reader, so that the window and `paydove list` show the same
// headings over the same cells.

#include <span>

// What a column's cells hold, for a file that keeps kinds apart (a workbook:
// an amount a number with two decimals, a day a date, a card number text so
// that no spreadsheet turns it into 6.22588E+15). The grid shows each as text.
enum class ColumnKind {
    Text,
    Number,  // a whole number: an id, a day of the month, a count
    Amount,
    Date,  // a day in the short form the lists show (2024/6/5)
};

struct ListColumn {
    const char* heading;  // UTF-8
    int width;            // twips, before the window sizes the column to its texts; 0 hides it
    ColumnKind kind = ColumnKind::Text;

    bool shown() const { return width > 0; }
};

using ListColumns = std::span<const ListColumn>;
