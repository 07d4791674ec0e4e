#pragma once
// The grid of every list window: a QTableView over a table model over the
// cells of a GridStore (GridStore.h: four bytes a cell, a pool of distinct
// texts). GridRowSink (GridRowSink.h) fills it from a list's reader.
//
// Row 0 holds the headings as an ordinary row; nothing is fixed. Sizes are in
// twips. The current cell (row(), col()) and the selected range (up to
// rowSel(), colSel()) are the grid's own, set by the program or by the user's
// clicks; setCellBackColor colours the cell, or with FillStyle::Repeat the
// whole range. The model tells the view about a change of rows at once, and
// about changed cells once per trip through the event loop, not once per cell.

#include "GridStore.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <functional>
#include <map>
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

    // The cells themselves. Changes go through the model, which tells the view.
    const GridStore& store() const { return m_store; }

    void setShape(int rows, int cols);
    void setRows(int rows);
    void setCols(int cols);
    int rows() const { return m_store.rows(); }
    int cols() const { return m_store.cols(); }

    QString text(int row, int col) const { return m_store.text(row, col); }
    void setText(int row, int col, const QString& text);
    void removeRow(int row);
    // Keeps the rows whose flag is set, in order; one change for the view.
    // The rows as they were before the first such call are held until the
    // grid is changed in any other way, so that restoreRows can bring them back.
    void keepRows(const std::vector<bool>& keep);
    // Brings back the rows as they were before keepRows, in one change for the
    // view; false (and nothing changes) when there is nothing to bring back.
    bool restoreRows();
    bool hasHiddenRows() const { return m_store.hasHiddenRows(); }
    // For each row, whether `test` holds for its text in column `col`; each
    // distinct text of the column is tested once.
    std::vector<bool> rowsWhere(int col, const std::function<bool(const QString&)>& test) const
    {
        return m_store.rowsWhere(col, test);
    }

    // Background colours; an invalid colour means the grid's own.
    QColor background(int row, int col) const { return m_store.background(row, col); }
    void setBackground(int firstRow, int lastRow, int firstCol, int lastCol, const QColor& color);

    // The widest of column `col`'s cells as `widthOf` measures them, each
    // distinct text measured once per font (GridStore::widestCell).
    int widestCell(int col, const QString& widthKey, bool numbersByShape,
                   const std::function<int(const QString&)>& widthOf)
    {
        return m_store.widestCell(col, widthKey, numbersByShape, widthOf);
    }

private:
    // The sink writes the store's cells itself, a row at a time, and tells
    // the view once at the end.
    friend class GridRowSink;

    void scheduleRefresh();

    GridStore m_store;
    bool m_refreshPending = false;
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
