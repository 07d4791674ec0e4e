#pragma once
// The order of a list that shows its newest rows first: by one stored column
// descending (a date), then by "编号" descending, as SQLite's
//   ORDER BY "column" DESC, "编号" DESC
// gives them, found without asking SQLite to sort. The rows are read in the
// table's own order, "编号" descending (the table is stored in that order, so
// reading it costs no sort), and each row's value noted here.
//
// A value is taken apart into its first ten bytes (the day, "2024-03-05")
// and the rest (the time, " 13:27:41"): comparing the two parts one after
// the other compares the whole text, byte by byte, as SQLite does. A decade
// holds a few thousand days and a day at most 86,400 times, so each part has
// few distinct values however many rows there are: those are sorted, and the
// rows placed by counting, twice. The time grows with the rows and no faster;
// SQLite's sort of every row costs n log n and most of the reading.
//
// In the usual names: an LSD radix sort of two digits, the rest's rank (the
// time) and then the head's (the day), each pass a stable counting sort; only
// the distinct heads and rests are comparison-sorted. O(n + d log d + t log t)
// for n rows, d distinct days and t distinct times; O(n + d + t) memory.

#include "lists/CellSink.h"
#include "store/Db.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Whole numbers to indexes, in one block of memory: a row's day and time
// are looked up without following a pointer per lookup. An open-addressing
// hash table with linear probing, Fibonacci hashing (the key times 2^64/phi,
// its top bits), doubled when half full: O(1) expected per lookup.
class FlatIndex {
public:
    // The index of `key`; a new one from `make` (which returns it) when the
    // key has none.
    template <typename Make>
    std::uint32_t lookUp(std::uint32_t key, Make make)
    {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        for (std::size_t at = slotOf(key);; at = (at + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[at];
            if (slot.used && slot.key == key)
                return slot.index;
            if (!slot.used) {
                slot = {key, make(), true};
                ++m_count;
                return slot.index;
            }
        }
    }

private:
    struct Slot {
        std::uint32_t key = 0;
        std::uint32_t index = 0;
        bool used = false;
    };
    std::size_t slotOf(std::uint32_t key) const
    {
        // Fibonacci hashing: the top bits of the product spread close keys.
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    void grow();

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    int m_shift = 64;
};

class NewestFirst {
public:
    // The next row's value of `column` in the statement's current row; rows
    // must be added in "编号" descending order. Returns the number given to
    // the value's head: rows of one head share their first ten bytes (a
    // text's day) and their kind. O(1) expected: the head of the row before
    // is tried first (rows entered together share their day), then a day or
    // time as a number in a FlatIndex, any other bytes in a std::unordered_map.
    std::uint32_t add(const Statement& st, int column);
    // For each place in the list, the row shown there: its index in the
    // order the rows were added. The radix sort above.
    std::vector<std::uint32_t> order() const;
    std::size_t rows() const { return m_rows.size(); }

private:
    // What a value begins with: its kind, and a number or a text's (or
    // blob's) first ten bytes.
    struct Head {
        Statement::Kind kind;
        std::int64_t integer = 0;
        double real = 0;
        std::string bytes;
    };
    struct Row {
        std::uint32_t head;
        std::uint32_t rest;
    };
    static bool before(const Head& a, const Head& b);

    using Index = std::unordered_map<std::string, std::uint32_t>;

    std::vector<Head> m_heads;  // distinct, as first seen
    // A text's head -> its index: a stored day ("2024-03-05") by its eight
    // digits as a number, which is quicker to look up, any other by its bytes.
    FlatIndex m_dayHeads;
    Index m_textHeads;
    Index m_otherHeads;                               // any other kind's, by its kind and bytes
    std::vector<std::string> m_rests{std::string()};  // distinct, as first seen; 0 is none
    // The same for rests: a time (" 13:27:41") by its six digits.
    FlatIndex m_timeRests;
    Index m_restIndex;
    std::vector<Row> m_rows;
    std::string m_lastHead;  // the text head of the row added last, and its index
    std::uint32_t m_lastHeadAt = UINT32_MAX;
};

// Rows of a list shown newest first by a stored date, with the date's text
// (as ShownDays shows it: its day's short form, or the text as it stands) in
// their date column: the order is NewestFirst's,
// and each day's text is kept in the sink once, found again by the day
// (memoised in an array indexed by NewestFirst's head number: O(1) a row,
// one date made per distinct day).
class DatedRows {
public:
    // Before the first row: the sink holds the rows until their order is known.
    explicit DatedRows(CellSink& sink) : m_sink(sink) { m_sink.holdRows(); }
    // The date of the row being given, from `column` of the statement's
    // current row, shown in the sink's column `col`.
    void date(int col, const Statement& st, int column);
    // After the last row: the rows shown newest first. Returns how many.
    int showNewestFirst();

private:
    static constexpr CellSink::Kept kUnknown = UINT32_MAX;    // head not seen yet
    static constexpr CellSink::Kept kNoDay = UINT32_MAX - 1;  // a text shown as it stands

    CellSink& m_sink;
    NewestFirst m_order;
    std::vector<CellSink::Kept> m_dayCells;  // per head of NewestFirst
};
