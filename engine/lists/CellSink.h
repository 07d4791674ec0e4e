#pragma once
// Where a list's reader puts its rows, a cell at a time. The lists give their
// rows to the grid they show (GridRowSink.h), which makes no text
// for a number nor for a stored text the column had on the row before; the
// editors and tests take rows of texts (TextRowSink). The reader says what
// each cell is, the sink decides how to keep it, and both show the same text.

#include "values/Money.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class CellSink {
public:
    virtual ~CellSink() = default;
    virtual void text(int col, const QString& text) = 0;
    // A column's UTF-8 bytes as the file holds them, shown as they are.
    virtual void storedText(int col, std::string_view utf8) = 0;
    // Shown as its digits.
    virtual void number(int col, std::int64_t value) = 0;
    // Shown in its shortest decimal form (Money::toString).
    virtual void amount(int col, Money amount) = 0;
    // Ends the row; a cell the row did not give is empty.
    virtual void endRow() = 0;

    // A text many rows show (a card's columns on each of its rows), kept
    // once and then given to rows by its handle without being looked up
    // again. A handle holds for the rest of the reading.
    using Kept = std::uint32_t;
    virtual Kept keep(const QString& text) = 0;
    // The same for a column's UTF-8 bytes as the file holds them.
    virtual Kept keepStored(std::string_view utf8) = 0;
    virtual void kept(int col, Kept text) = 0;

    // For a reader that reads rows in another order than it shows them and
    // finds the order itself: said before the first row, it has the rows
    // held back until showInOrder names the order they are shown in,
    // order[i] being the row (counted from 0 as given) shown i-th. A row
    // the order does not name is left out.
    virtual void holdRows() = 0;
    virtual void showInOrder(const std::vector<std::uint32_t>& order) = 0;
};

// Rows of N texts, handed one by one to a function as each row ends.
template <std::size_t N>
class TextRowSink final : public CellSink {
public:
    using Row = std::array<QString, N>;
    explicit TextRowSink(std::function<void(const Row&)> each) : m_each(std::move(each)) {}

    void text(int col, const QString& text) override { m_row[index(col)] = text; }
    void storedText(int col, std::string_view utf8) override
    {
        m_row[index(col)] = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
    void number(int col, std::int64_t value) override { m_row[index(col)] = QString::number(value); }
    void amount(int col, Money amount) override { m_row[index(col)] = amount.toString(); }
    void endRow() override
    {
        if (m_holding)
            m_held.push_back(std::move(m_row));
        else
            m_each(m_row);
        m_row = Row{};
    }
    void holdRows() override { m_holding = true; }
    void showInOrder(const std::vector<std::uint32_t>& order) override
    {
        for (const std::uint32_t row : order) {
            if (row < m_held.size())
                m_each(m_held[row]);
        }
        m_held.clear();
        m_holding = false;
    }
    Kept keep(const QString& text) override
    {
        m_kept.push_back(text);
        return static_cast<Kept>(m_kept.size() - 1);
    }
    Kept keepStored(std::string_view utf8) override
    {
        return keep(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }
    void kept(int col, Kept text) override { m_row[index(col)] = m_kept[text]; }

private:
    static std::size_t index(int col) { return static_cast<std::size_t>(col); }
    std::function<void(const Row&)> m_each;
    Row m_row{};
    std::vector<QString> m_kept;
    bool m_holding = false;
    std::vector<Row> m_held;
};

// Every row `read` gives, as texts.
template <std::size_t N, typename Read>
std::vector<std::array<QString, N>> textRows(Read&& read)
{
    std::vector<std::array<QString, N>> rows;
    TextRowSink<N> sink([&rows](const std::array<QString, N>& row) { rows.push_back(row); });
    read(sink);
    return rows;
}
