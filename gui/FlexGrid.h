#pragma once
// The grid of every list window: a QTableView over a compact table model.
//
// Row 0 holds the headings as an ordinary row; nothing is fixed. Sizes are in
// twips. The current cell (row(), col()) and the selected range (up to
// rowSel(), colSel()) are the grid's own, set by the program or by the user's
// clicks; setCellBackColor colours the cell, or with FillStyle::Repeat the
// whole range. A cell is four bytes: a short plain decimal number (an id, an
// amount, a day of the month) is written into the cell itself; any other
// text is an index into a pool of distinct texts, so that a million rows of
// repeated names and dates stay small and each distinct text is measured
// once when the columns are sized. Ids and amounts, nearly all distinct, would
// otherwise fill the pool with a text each.

#include "CellSink.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Called with every cell and role the view asks a grid's model for, so that
// a benchmark or a test can see what a scroll or a paint reads. Compiled into
// every build; nothing is called unless a benchmark or test sets it.
using GridDataProbe = void (*)(int row, int col, int role);
void setGridDataProbe(GridDataProbe probe);

class FlexGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setShape(int rows, int cols);
    void setRows(int rows);
    void setCols(int cols);
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }

    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    void removeRow(int row);
    // Keeps the rows whose flag is set, in order; one change for the view.
    // The rows as they were before the first such call are held until the
    // grid is changed in any other way, so that restoreRows can bring them back.
    void keepRows(const std::vector<bool>& keep);
    // Brings back the rows as they were before keepRows, in one change for the
    // view; false (and nothing changes) when there is nothing to bring back.
    bool restoreRows();
    bool hasHiddenRows() const { return m_unfiltered.has_value(); }
    // For each row, whether `test` holds for its text in column `col`; each
    // distinct text of the column is tested once.
    std::vector<bool> rowsWhere(int col, const std::function<bool(const QString&)>& test) const;

    // Background colours; an invalid colour means the grid's own.
    QColor background(int row, int col) const;
    void setBackground(int firstRow, int lastRow, int firstCol, int lastCol, const QColor& color);

    // The widest of column `col`'s cells as `widthOf` measures them. Each
    // text of the pool is measured once while `widthKey` (the font) stays the
    // same: the widths are kept with the pool, and a list filled again mostly
    // shows the texts it had. Numbers kept in cells are measured once per
    // distinct number, or with `numbersByShape` once per shape (sign, digits
    // before and after the point), each shape as one number of it: what a
    // font whose digits all have one width needs, without making a text of
    // every id and amount.
    int widestCell(int col, const QString& widthKey, bool numbersByShape,
                   const std::function<int(const QString&)>& widthOf);

    // The cell a text is stored as when it is written into the cell itself:
    // a plain decimal number (no leading zero, no trailing zero after the
    // point, at most three places) small enough for the cell, read back as
    // exactly the same text. Public for the tests.
    static std::optional<std::uint32_t> inlineCell(const QString& text);
    static std::optional<std::uint32_t> inlineCell(std::string_view utf8);
    // `scaled` with `places` digits after the point, e.g. an amount's units
    // with 4, in the shortest decimal form.
    static std::optional<std::uint32_t> inlineDecimal(std::int64_t scaled, int places);
    static QString inlineText(std::uint32_t cell);
    static constexpr std::uint32_t kInlineFlag = 0x80000000u;
    static bool isInline(std::uint32_t cell) { return (cell & kInlineFlag) != 0; }

private:
    friend class GridRowSink;

    std::size_t cellIndex(int row, int col) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_cols) + static_cast<std::size_t>(col);
    }
    std::uint32_t intern(int col, const QString& text);
    std::uint32_t intern(const QString& text);
    void compactPool();
    void scheduleRefresh();
    std::uint32_t internUtf8(std::string_view utf8);
    void dropUnfiltered() { m_unfiltered.reset(); }

    // The rows and colours before the first keepRows.
    struct Unfiltered {
        int rows = 0;
        std::vector<std::uint32_t> cells;
        std::vector<QRgb> rowColor;
        QHash<std::uint64_t, QRgb> cellColor;
    };

    int m_rows = 0;
    int m_cols = 0;
    std::vector<std::uint32_t> m_cells;  // row-major: an index into m_pool, or an inline number
    std::vector<QString> m_pool;         // m_pool[0] is the empty text
    QHash<QString, std::uint32_t> m_poolIndex;
    // The same texts by their UTF-8 bytes, for rows read from the file.
    struct Utf8Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::uint32_t, Utf8Hash, std::equal_to<>> m_utf8Index;
    std::size_t m_poolKept = 1;          // the pool's size when last compacted
    bool m_filling = false;              // a GridRowSink is filling the grid
    std::vector<int> m_poolWidth;        // per pool text: its width in m_widthKey, or -1
    QString m_widthKey;
    // Per column, the text last written and its index. A list writes the same
    // string object into a column row after row (its card's name, the day,
    // "是"): the same buffer is the same text, found without hashing it. The
    // copy held here keeps the buffer alive, so that it cannot be reused for
    // another text.
    struct LastText {
        QString text;
        std::uint32_t id = 0;
    };
    std::vector<LastText> m_lastText;
    std::vector<QRgb> m_rowColor;        // 0: none; else an opaque colour for the whole row
    QHash<std::uint64_t, QRgb> m_cellColor;  // colours of single cells that differ from their row
    bool m_refreshPending = false;
    std::optional<Unfiltered> m_unfiltered;
};

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    enum class FillStyle { Single, Repeat };

    explicit FlexGrid(QWidget* parent = nullptr);

    FlexGridModel& gridModel() { return m_model; }
    const FlexGridModel& gridModel() const { return m_model; }

    // Nothing is ever fixed; these exist so that a window can say so.
    int fixedRows() const { return 0; }
    int fixedCols() const { return 0; }
    void setFixedRows(int) {}
    void setFixedCols(int) {}

    int rows() const { return m_model.rows(); }
    int cols() const { return m_model.cols(); }
    // Fewer rows drop the rows below; more rows add empty ones, keeping the cells written.
    void setRows(int rows);
    void setCols(int cols);

    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    // Widths and heights in twips. A column of width 0 is hidden.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    // The same height for every row, present and future.
    void setAllRowHeights(int twips);

    // The current cell, and the far corner of the selected range. Setting the
    // row (or column) also collapses the range to it.
    int row() const { return m_row; }
    int col() const { return m_col; }
    int rowSel() const { return m_rowSel; }
    int colSel() const { return m_colSel; }
    void setRow(int row);
    void setCol(int col);
    void setRowSel(int row) { m_rowSel = row; }
    void setColSel(int col) { m_colSel = col; }

    FillStyle fillStyle() const { return m_fillStyle; }
    void setFillStyle(FillStyle style) { m_fillStyle = style; }
    // Colours the current cell, or the selected range with FillStyle::Repeat.
    void setCellBackColor(const QColor& color);
    QColor cellBackColor(int row, int col) const { return m_model.background(row, col); }

    // Removes one row; the rows below move up.
    void removeItem(int row);
    // Removes every row whose flag is not set, at once: the same as removeItem
    // on each of them, without moving the rows below again for every one.
    void keepRows(const std::vector<bool>& keep);
    // Brings back the rows keepRows removed, with their colours and heights,
    // unless the grid has been changed since; false when it cannot.
    bool restoreRows();

    // The selected cells as tab-separated lines, for the clipboard.
    QString selectedText() const;

signals:
    // A double-click on a cell; row() and col() name it.
    void dblClick();

private:
    void applyColumnWidth(int col);
    void applyRowHeights();

    FlexGridModel m_model;
    std::vector<int> m_colWidth;  // twips
    int m_defaultRowHeight;       // twips
    std::map<int, int> m_rowHeight;
    std::map<int, int> m_unfilteredRowHeight;  // m_rowHeight before keepRows
    int m_row = 0, m_col = 0, m_rowSel = 0, m_colSel = 0;
    FillStyle m_fillStyle = FillStyle::Single;
};

// Fills a grid below its headings, a row at a time, from a list's reader:
// numbers and amounts go into their cells without a text being made, and a
// stored text already in the pool is found by its bytes. The view is
// told once, when finish() has cut the grid to the rows given (the
// destructor finishes too, e.g. when the reader throws part way).
class GridRowSink final : public CellSink {
public:
    // `expectedRows` (a count read first, or 0) are made at once, so that a
    // long list does not grow row by row.
    GridRowSink(FlexGrid& grid, int expectedRows);
    ~GridRowSink() override;
    GridRowSink(const GridRowSink&) = delete;
    GridRowSink& operator=(const GridRowSink&) = delete;

    void text(int col, const QString& text) override;
    void storedText(int col, std::string_view utf8) override;
    void number(int col, std::int64_t value) override;
    void amount(int col, Money amount) override;
    void endRow() override;
    // A kept text is the cell it is written as: the pool only grows while
    // the grid is being filled.
    Kept keep(const QString& text) override;
    Kept keepStored(std::string_view utf8) override;
    void kept(int col, Kept text) override;
    // The grid holds every row until the end anyway.
    void holdRows() override {}
    void showInOrder(const std::vector<std::uint32_t>& order) override;
    void finish();

private:
    void put(int col, std::uint32_t cell);
    void putUsed(int col, std::uint32_t cell);  // a cell already marked used
    void use(std::uint32_t cell);
    void fitToRowsGiven();

    FlexGrid& m_grid;
    FlexGridModel& m_model;
    int m_next = 1;                      // the row the next endRow() writes
    std::vector<std::uint32_t> m_row;    // the cells of the row being given
    std::vector<std::uint32_t> m_extra;  // rows beyond those made at the start
    std::vector<bool> m_used;            // the pool texts the rows use
    std::size_t m_usedCount = 0;
    bool m_finished = false;
};
