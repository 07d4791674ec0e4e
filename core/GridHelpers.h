#pragma once
// Striping and sizing of list grids, shared by both programs.

class FlexGrid;
class QWidget;

enum class Striping {
    Alternate,  // the ledger: white and pale green by turns
    Reminder,   // the logon reminder: every row pale yellow
};

// Colours every row (the heading row included) and makes each 350 twips high.
void StripeGrid(FlexGrid& grid, Striping striping = Striping::Alternate);

// Sets each visible column to its widest text, measured with the font of
// `window`, plus `marginTwips` and 100 twips. Hidden columns stay hidden.
void AutoSizeColumns(const QWidget& window, FlexGrid& grid, int marginTwips);
