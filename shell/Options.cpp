#include "Options.h"

#include "Platform.h"
#include "protection/LedgerAccess.h"
#include "protection/Password.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"

ApplyResult applyOptions(Context& ctx, const Platform& platform, const OptionsInput& input)
{
    if (input.newAgain != input.newPassword) {
        ctx.prompter.tell(QStringLiteral("两次新密码输入不一致！"));
        return ApplyResult::Mismatch;
    }

    // The reminder switch does not depend on the password: it is made even
    // when the old password then turns out wrong. Written every time, so that
    // the entry names the program where it is now; a failure is said when
    // the session will not do what the user asked (a rewrite of an entry that
    // already does is no news to them).
    const QString why = platform.setAutoStart(input.autoStart);
    if (!why.isEmpty() && platform.isAutoStartEnabled() != input.autoStart)
        ctx.prompter.tell(QStringLiteral("无法设置开机启动提醒：") + why);
    // The same tick switches the daily check, for those who suspend rather
    // than log out, where the user's session can run it.
    if (input.dailyTime) {
        const QString daily = platform.setDailyCheck(input.autoStart, *input.dailyTime);
        if (!daily.isEmpty())
            ctx.prompter.tell(QStringLiteral("无法设置每日还款提醒：") + daily);
    }

    // Three empty boxes mean "leave the password alone". Anything typed means
    // a change, which needs the old password, even to remove it.
    if (!input.oldPassword.isEmpty() || !input.newPassword.isEmpty() || !input.newAgain.isEmpty()) {
        if (!password::matches(input.oldPassword, password::stored(ctx.db))) {
            ctx.prompter.tell(QStringLiteral("原密码输入错误"));
            return ApplyResult::WrongOld;
        }
        password::store(ctx.db, input.newPassword);
        if (input.ledgerKey) {
            const QString unwrapped = protection::passwordChanged(ctx.db.path(), *input.ledgerKey, input.newPassword);
            if (!unwrapped.isEmpty())
                ctx.prompter.tell(QStringLiteral("登录密码已修改，但数据文件的钥匙没能随之更新：") + unwrapped
                                  + QStringLiteral("\n请记住原来的密码或恢复码，重新启动程序后再修改一次。"));
        }
    }
    return ApplyResult::Applied;
}
