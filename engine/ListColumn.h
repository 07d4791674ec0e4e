#pragma once
// A column of one of the ledger's lists: its heading and the width the window
// first gives it. The table of each list stands beside the list's reader, so
// that the window and `paydove list` show the same headings over the same
// cells.

#include <span>

struct ListColumn {
    const char* heading;  // UTF-8
    int width;            // twips, before the window sizes the column to its texts; 0 hides it

    bool shown() const { return width > 0; }
};

using ListColumns = std::span<const ListColumn>;
