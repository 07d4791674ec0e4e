#pragma once
// What an editor is told when the row it shows is no longer what the file
// holds: another window or program (start, a second mivra, paydove, a
// restored backup) changed or removed it after the editor was filled. The
// editors keep the row as they opened it; a save or a delete reads it again
// inside its transaction and, when the two differ, writes nothing and says
// one of these.

#include "seams/Context.h"
#include "seams/Prompter.h"

#include <QString>
#include <cstdint>

namespace rowguard {

enum class Action { Open, Save, Delete };

// The row differs from the one the editor opened, e.g. for the subject "此消费"
// and a save: "此消费在打开后已被更改，没有保存。请关闭此窗口后重新打开。"
QString changedMessage(const QString& subject, Action action);

// The row is gone: "此消费已被删除。" on opening it or deleting it, and
// "此消费已被删除，没有保存。" for a save.
QString goneMessage(const QString& subject, Action action);

// goneMessage when the row is gone (`stored` false), else changedMessage.
QString staleMessage(const QString& subject, Action action, bool stored);

// The row with this id, read by `read(Db&, id)` for an editor about to show
// it; a row that is gone (a stale list still shows it) is told and gives
// nothing.
template <typename Read>
auto openRow(Context& ctx, const QString& subject, std::int64_t id, Read read)
{
    auto stored = read(ctx.db, id);
    if (!stored)
        ctx.prompter.tell(goneMessage(subject, Action::Open));
    return stored;
}

}  // namespace rowguard
