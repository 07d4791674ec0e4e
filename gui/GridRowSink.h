#pragma once
// The sink a list's reader gives its rows to when they are shown in a grid
// (CellSink.h says what a reader gives).

#include "lists/CellSink.h"

#include <cstdint>
#include <string_view>
#include <vector>

class FlexGrid;
class FlexGridModel;
class GridStore;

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
    // An order naming every row once is a permutation, applied in place by
    // following its cycles (cycle leader): each row is moved once, with one
    // row held aside, O(rows * columns) time and a bit per row. Any other
    // order (rows left out or shown twice) gathers the rows into a new array.
    void showInOrder(const std::vector<std::uint32_t>& order) override;
    // Cuts the grid to the rows given, compacts the pool when it holds more
    // than about twice the texts the rows use (the sink marks them in a bit
    // per pool text as they are given), and tells the view.
    void finish();

private:
    void put(int col, std::uint32_t cell);
    void putUsed(int col, std::uint32_t cell);  // a cell already marked used
    void use(std::uint32_t cell);
    void fitToRowsGiven();

    FlexGrid& m_grid;
    FlexGridModel& m_model;
    GridStore& m_store;
    int m_next = 1;                      // the row the next endRow() writes
    std::vector<std::uint32_t> m_row;    // the cells of the row being given
    std::vector<std::uint32_t> m_extra;  // rows beyond those made at the start
    std::vector<bool> m_used;            // the pool texts the rows use
    std::size_t m_usedCount = 0;
    bool m_finished = false;
};
