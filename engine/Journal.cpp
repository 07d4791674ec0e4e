#include "Journal.h"

// Not yet written: the first version records nothing and has nothing to undo.

namespace journal {

void attach(Db&) {}

Entry::Entry(Db& db, const QString&) : m_db(db) {}
Entry::~Entry() = default;
void Entry::setName(const QString&) {}
void Entry::finish() {}

std::optional<QString> nextUndo(Db&)
{
    return std::nullopt;
}
std::optional<QString> nextRedo(Db&)
{
    return std::nullopt;
}
Result undo(Context&)
{
    return {};
}
Result redo(Context&)
{
    return {};
}
std::vector<HistoryEntry> history(Db&)
{
    return {};
}
QString lastFour(const QString& cardNumber)
{
    return QStringLiteral("（尾号") + cardNumber.right(4) + QStringLiteral("）");
}

}  // namespace journal
