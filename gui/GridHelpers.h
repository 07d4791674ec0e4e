#pragma once
// Striping and sizing of list grids, shared by both programs.

#include <functional>

class CellSink;
class FlexGrid;
class QWidget;

enum class Striping {
    Alternate,  // the ledger: white and pale green by turns
    Reminder,   // the logon reminder: every row pale yellow
};

// Colours every row (the heading row included) and makes each 350 twips high.
void stripeGrid(FlexGrid& grid, Striping striping = Striping::Alternate);

// Sets each visible column to its widest text, measured with the font of
// `window`, plus `marginTwips` and 100 twips. Hidden columns stay hidden.
// One walk over the cells, O(cells), and text shaping only for texts not
// measured yet: memoised per pool text in the grid (GridStore::widestCell),
// then by text in a QHash shared by every grid for one font (cleared past
// 50,000 texts); where all ten digits are equally wide, a number is measured
// by its shape (each digit 1-9 made 0): one measure per sign, length and places.
void autoSizeColumns(const QWidget& window, FlexGrid& grid, int marginTwips);

// Fills a list window's grid below its headings with the rows `read` gives
// its sink (`expectedRows`, a count read first or 0, are made at once), then
// stripes it and sizes its columns with the font of `window`. When `read`
// throws, the rows it gave are shown so, and the error goes on to the caller.
void showListRows(const QWidget& window, FlexGrid& grid, int expectedRows, const std::function<void(CellSink&)>& read);
