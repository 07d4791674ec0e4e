#pragma once
// The card a row of another table belongs to. Spending, repayments,
// instalment plans and statement rows name their card in the column "卡号id":
// a text holding the card's "编号" in plain digits, as this program writes it
// and as SQLite writes CAST("编号" AS TEXT).
//
// One rule reads a stored key, everywhere: the text is the card's id only when
// it is exactly those digits. Anything else (" 1", "+1", "01", "", a number
// stored as a number) belongs to no card. The statement sums and every lookup
// by card compare the stored text with the card's digits, so a list that read
// " 1" as card 1 would show a row that the card's figures leave out.

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

class CardKey {
public:
    // No card.
    CardKey() = default;
    explicit CardKey(std::int64_t id) : m_id(id) {}

    // The stored text read by the one rule: the card's id when the text is
    // exactly its digits (no sign, no leading zero, no blank), else no card.
    static CardKey fromStored(std::string_view utf8)
    {
        if (utf8.empty() || utf8.size() > 18 || (utf8.size() > 1 && utf8.front() == '0'))
            return {};
        std::int64_t id = 0;
        for (const char c : utf8) {
            if (c < '0' || c > '9')
                return {};
            id = id * 10 + (c - '0');
        }
        return CardKey(id);
    }
    static CardKey fromStored(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        return fromStored(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }

    bool valid() const { return m_id.has_value(); }
    explicit operator bool() const { return valid(); }
    // The card's id; only for a valid key.
    std::int64_t id() const { return *m_id; }
    // The text "卡号id" holds for this card; empty for no card.
    QString stored() const { return m_id ? QString::number(*m_id) : QString(); }

    bool operator==(const CardKey&) const = default;

private:
    std::optional<std::int64_t> m_id;
};
