/*
 * Builds the stale-row messages from a subject and an action; staleMessage picks goneMessage or
 * changedMessage by whether the row is still stored.
 */
#include "RowGuard.h"

namespace rowguard {

QString changedMessage(const QString& subject, Action action)
{
    // Open and Save both end in 没有保存; only Delete says 没有删除.
    const QString notDone = action == Action::Delete ? QStringLiteral("没有删除") : QStringLiteral("没有保存");
    return subject + QStringLiteral("在打开后已被更改，") + notDone + QStringLiteral("。请关闭此窗口后重新打开。");
}

QString goneMessage(const QString& subject, Action action)
{
    return subject + (action == Action::Save ? QStringLiteral("已被删除，没有保存。") : QStringLiteral("已被删除。"));
}

QString staleMessage(const QString& subject, Action action, bool stored)
{
    return stored ? changedMessage(subject, action) : goneMessage(subject, action);
}

}  // namespace rowguard
