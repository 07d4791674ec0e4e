#pragma once
// The cells of a list grid, without the view: plain data and the algorithms
// over it. FlexGridModel owns one and tells the view what changed; GridRowSink
// fills one a row at a time.
//
// A cell is four bytes. Inline-number encoding: a short plain decimal number
// (an id, an amount, a day of the month) is written into the cell itself, as
// a flag bit, a sign bit, two bits of places after the point and 28 bits of
// digits; reading it back makes its text, O(digits). Any other text is an
// index into a pool of distinct texts (string interning), so that a million
// rows of repeated names and dates stay small and each distinct text is
// measured once when the columns are sized. Ids and amounts, nearly all
// distinct, would otherwise fill the pool with a text each.
//
// The pool is found three ways, each O(1) expected per cell:
// - the per-column last-text cache: a column written row after row with the
//   same QString object (its card's name, the day, "是") is matched by the
//   string's buffer address and length, without hashing the text;
// - Qt's QHash from the text to its index, for any other QString;
// - a std::unordered_map from the UTF-8 bytes to the index, with transparent
//   lookup (a std::string_view key, no std::string made to look up), for the
//   bytes of rows read from the file.
// The pool only grows while it is used; texts no cell uses are let go of by
// mark-and-compact (compactPool): one pass over the cells marks the texts
// still in use and renumbers them in the order first met, O(cells + pool).
// It runs only when the pool holds more than twice the texts in use plus
// 1,024 (judged by GridRowSink at the end of a fill, or against the size
// last kept when a list is emptied outside a fill), so that its cost is
// spread over the texts added since: amortised O(1) a text.

#include <QColor>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GridStore {
public:
    GridStore();

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // Cells kept where both still are; any change of columns drops the colours.
    void setShape(int rows, int cols);
    // Fewer rows drop the rows below; more rows add empty ones. A grid cut back
    // to its heading row outside a fill may compact the pool.
    void setRows(int rows);

    QString text(int row, int col) const;
    // False (and nothing changes) outside the grid.
    bool setText(int row, int col, const QString& text);
    // Whether the cell (inside the grid) is a number, written into the cell or
    // a pooled text that reads as one: numbers align right.
    bool isNumberCell(int row, int col) const;
    // Removes one row; the rows below and their colours move up. O(cells).
    void removeRow(int row);

    // Keeps the rows whose flag is set, in order. The rows as they were before
    // the first such call are held until the store is changed in any other
    // way, so that restoreRows can bring them back. O(cells).
    void keepRows(const std::vector<bool>& keep);
    // Brings back the rows as they were before keepRows; false (and nothing
    // changes) when there is nothing to bring back.
    bool restoreRows();
    bool hasHiddenRows() const { return m_unfiltered.has_value(); }
    // For each row, whether `test` holds for its text in column `col`; each
    // distinct text of the column is tested once (memoised by pool index, and
    // by cell in a QHash for numbers). O(rows + distinct texts * test).
    std::vector<bool> rowsWhere(int col, const std::function<bool(const QString&)>& test) const;

    // Background colours; an invalid colour means the grid's own. A whole
    // row's colour is one entry per row; a single cell that differs is kept in
    // a QHash by (row, column).
    QColor background(int row, int col) const;
    // False when the range holds no cell (nothing changes).
    bool setBackground(int firstRow, int lastRow, int firstCol, int lastCol, const QColor& color);

    // The widest of column `col`'s cells as `widthOf` measures them. Each
    // text of the pool is measured once while `widthKey` (the font) stays the
    // same: the widths are kept with the pool, and a list filled again mostly
    // shows the texts it had. Numbers kept in cells are measured once per
    // distinct number, or with `numbersByShape` once per shape (sign, digits
    // before and after the point), each shape as one number of it: what a
    // font whose digits all have one width needs, without making a text of
    // every id and amount. The distinct numbers are found with an
    // open-addressing hash set (linear probing, Fibonacci hashing) of cells:
    // O(rows) plus one measure per distinct text or shape.
    int widestCell(int col, const QString& widthKey, bool numbersByShape,
                   const std::function<int(const QString&)>& widthOf);

    // The number of distinct texts the pool holds, the empty text included:
    // what the tests watch to see it let go of texts no cell uses.
    std::size_t poolSize() const { return m_pool.size(); }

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
    std::uint32_t internUtf8(std::string_view utf8);
    void compactPool();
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
    std::size_t m_poolKept = 1;    // the pool's size when last compacted
    bool m_filling = false;        // a GridRowSink is filling the grid
    std::vector<int> m_poolWidth;  // per pool text: its width in m_widthKey, or -1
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
    std::vector<QRgb> m_rowColor;            // 0: none; else an opaque colour for the whole row
    QHash<std::uint64_t, QRgb> m_cellColor;  // colours of single cells that differ from their row
    std::optional<Unfiltered> m_unfiltered;
};
