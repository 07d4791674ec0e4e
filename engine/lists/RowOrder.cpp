#include "lists/RowOrder.h"

#include "values/Dates.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <numeric>
#include <optional>

namespace {

constexpr std::size_t kHead = 10;  // "2024-03-05"

// Where each kind comes in SQLite's order of values.
int rank(Statement::Kind kind)
{
    switch (kind) {
    case Statement::Kind::Null:
        return 0;
    case Statement::Kind::Integer:
    case Statement::Kind::Real:
        return 1;
    case Statement::Kind::Text:
        return 2;
    case Statement::Kind::Blob:
        return 3;
    }
    return 2;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A head "2024-03-05" as the number 20240305, which orders such heads as
// their bytes do; none for any other head.
std::optional<std::uint32_t> storedDay(std::string_view head)
{
    if (head.size() != 10 || head[4] != '-' || head[7] != '-')
        return std::nullopt;
    std::uint32_t number = 0;
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (!isDigit(head[i]))
            return std::nullopt;
        number = number * 10 + static_cast<std::uint32_t>(head[i] - '0');
    }
    return number;
}

// A rest " 13:27:41" as the number 132741; none for any other rest.
std::optional<std::uint32_t> storedTime(std::string_view rest)
{
    if (rest.size() != 9 || rest[0] != ' ' || rest[3] != ':' || rest[6] != ':')
        return std::nullopt;
    std::uint32_t number = 0;
    for (const std::size_t i : {1u, 2u, 4u, 5u, 7u, 8u}) {
        if (!isDigit(rest[i]))
            return std::nullopt;
        number = number * 10 + static_cast<std::uint32_t>(rest[i] - '0');
    }
    return number;
}

// The index of `key` in `index`, a new one made by `make` (which returns it)
// when it has none.
template <typename Map, typename Key, typename Make>
std::uint32_t lookUp(Map& index, const Key& key, Make make)
{
    auto found = index.find(key);
    if (found == index.end())
        found = index.emplace(key, make()).first;
    return found->second;
}

// Places 0..n-1 of the items sorted greatest first by `before`; items it
// holds equal share a place. Returns the number of places.
template <typename Item, typename Before>
std::uint32_t placesGreatestFirst(const std::vector<Item>& items, Before before, std::vector<std::uint32_t>& place)
{
    std::vector<std::uint32_t> sorted(items.size());
    std::iota(sorted.begin(), sorted.end(), 0u);
    std::sort(sorted.begin(), sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return before(items[b], items[a]); });
    place.assign(items.size(), 0);
    std::uint32_t places = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && before(items[sorted[i]], items[sorted[i - 1]]))
            ++places;
        place[sorted[i]] = places;
    }
    return sorted.empty() ? 0 : places + 1;
}

// `rows` reordered by their place, stably.
template <typename PlaceOf>
std::vector<std::uint32_t> countedInto(const std::vector<std::uint32_t>& rows, std::uint32_t places, PlaceOf placeOf)
{
    std::vector<std::uint32_t> start(static_cast<std::size_t>(places) + 1, 0);
    for (const std::uint32_t row : rows)
        ++start[placeOf(row) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::uint32_t> out(rows.size());
    for (const std::uint32_t row : rows)
        out[start[placeOf(row)]++] = row;
    return out;
}

}  // namespace

void FlatIndex::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    const std::size_t size = old.empty() ? 64 : 2 * old.size();
    m_slots.assign(size, Slot{});
    m_shift = 64 - std::countr_zero(size);
    for (const Slot& slot : old) {
        if (!slot.used)
            continue;
        std::size_t at = slotOf(slot.key);
        while (m_slots[at].used)
            at = (at + 1) & (size - 1);
        m_slots[at] = slot;
    }
}

std::uint32_t NewestFirst::add(const Statement& st, int column)
{
    const Statement::Kind kind = st.kind(column);
    std::uint32_t headAt = 0;
    std::string_view rest;
    if (kind == Statement::Kind::Text) {
        const std::string_view bytes = st.utf8(column);
        const std::string_view head = bytes.substr(0, kHead);
        if (bytes.size() > kHead)
            rest = bytes.substr(kHead);
        // Rows entered one after another mostly share their day.
        if (m_lastHeadAt != UINT32_MAX && head == m_lastHead) {
            headAt = m_lastHeadAt;
        } else {
            const auto make = [&] {
                m_heads.push_back({kind, 0, 0, std::string(head)});
                return static_cast<std::uint32_t>(m_heads.size() - 1);
            };
            if (const auto day = storedDay(head))
                headAt = m_dayHeads.lookUp(*day, make);
            else
                headAt = lookUp(m_textHeads, std::string(head), make);
            m_lastHead.assign(head);
            m_lastHeadAt = headAt;
        }
    } else {
        // Rare in a column of dates: nothing, a number, bytes.
        Head head{kind, 0, 0, {}};
        std::string key(1, static_cast<char>(kind));
        if (kind == Statement::Kind::Integer) {
            head.integer = st.int64(column);
            key.append(reinterpret_cast<const char*>(&head.integer), sizeof head.integer);
        } else if (kind == Statement::Kind::Real) {
            head.real = st.real(column);
            key.append(reinterpret_cast<const char*>(&head.real), sizeof head.real);
        } else if (kind == Statement::Kind::Blob) {
            const std::string_view bytes = st.utf8(column);
            head.bytes = std::string(bytes.substr(0, kHead));
            key.append(head.bytes);
            if (bytes.size() > kHead)
                rest = bytes.substr(kHead);
        }
        headAt = lookUp(m_otherHeads, key, [&] {
            m_heads.push_back(std::move(head));
            return static_cast<std::uint32_t>(m_heads.size() - 1);
        });
    }

    std::uint32_t restAt = 0;
    if (!rest.empty()) {
        const auto make = [&] {
            m_rests.emplace_back(rest);
            return static_cast<std::uint32_t>(m_rests.size() - 1);
        };
        if (const auto time = storedTime(rest))
            restAt = m_timeRests.lookUp(*time, make);
        else
            restAt = lookUp(m_restIndex, std::string(rest), make);
    }
    m_rows.push_back({headAt, restAt});
    return headAt;
}

bool NewestFirst::before(const Head& a, const Head& b)
{
    const int ra = rank(a.kind);
    const int rb = rank(b.kind);
    if (ra != rb)
        return ra < rb;
    switch (ra) {
    case 0:
        return false;
    case 1:
        if (a.kind == Statement::Kind::Integer && b.kind == Statement::Kind::Integer)
            return a.integer < b.integer;
        // An integer beside a real: a long double holds every 64-bit integer
        // exactly, as SQLite compares them.
        return (a.kind == Statement::Kind::Integer ? static_cast<long double>(a.integer) : a.real)
               < (b.kind == Statement::Kind::Integer ? static_cast<long double>(b.integer) : b.real);
    default:
        // Byte by byte, then the shorter first: SQLite's BINARY collation.
        return std::string_view(a.bytes) < std::string_view(b.bytes);
    }
}

std::vector<std::uint32_t> NewestFirst::order() const
{
    std::vector<std::uint32_t> headPlace;
    const std::uint32_t heads = placesGreatestFirst(m_heads, before, headPlace);
    // The rest of a text after its head; none (a shorter text, a number)
    // comes before any. Rests are distinct: each has a place of its own.
    // Sorted by their first eight bytes as one number first (a time's
    // differ there), the whole bytes only where those are the same.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byRest(m_rests.size());
    for (std::uint32_t i = 0; i < m_rests.size(); ++i) {
        std::uint64_t first = 0;
        for (std::size_t b = 0; b < 8; ++b)
            first = first << 8 | (b < m_rests[i].size() ? static_cast<unsigned char>(m_rests[i][b]) : 0u);
        byRest[i] = {first, i};
    }
    std::sort(byRest.begin(), byRest.end(), [this](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : m_rests[a.second] > m_rests[b.second];
    });
    std::vector<std::uint32_t> restPlace(m_rests.size());
    for (std::uint32_t at = 0; at < byRest.size(); ++at)
        restPlace[byRest[at].second] = at;
    const auto rests = static_cast<std::uint32_t>(byRest.size());

    // By the rest, then by the head: the second counting keeps the order of
    // the first among rows of one head, and rows of one value keep the order
    // they were added in ("编号" descending).
    std::vector<std::uint32_t> rows(m_rows.size());
    std::iota(rows.begin(), rows.end(), 0u);
    rows = countedInto(rows, rests, [&](std::uint32_t row) { return restPlace[m_rows[row].rest]; });
    return countedInto(rows, heads, [&](std::uint32_t row) { return headPlace[m_rows[row].head]; });
}

void DatedRows::date(int col, const Statement& st, int column)
{
    const std::uint32_t head = m_order.add(st, column);
    if (head >= m_dayCells.size())
        m_dayCells.resize(head + 1, kUnknown);
    CellSink::Kept& day = m_dayCells[head];
    if (day == kUnknown) {
        // Texts of one head show the same when the head is a day.
        const auto parsed = st.kind(column) == Statement::Kind::Text ? dates::storedDay(st.utf8(column)) : std::nullopt;
        day = parsed ? m_sink.keep(dates::shortDate(*parsed)) : kNoDay;
    }
    // A text that is no stored date is shown as it stands.
    if (day != kNoDay)
        m_sink.kept(col, day);
    else
        m_sink.storedText(col, st.utf8(column));
}

int DatedRows::showNewestFirst()
{
    m_sink.showInOrder(m_order.order());
    return static_cast<int>(m_order.rows());
}
