#include "Options.h"

#include "Context.h"
#include "Password.h"
#include "Platform.h"
#include "Prompter.h"

ApplyResult applyOptions(Context& ctx, const Platform& platform, const OptionsInput& input)
{
    if (input.newAgain != input.newPassword) {
        ctx.prompter.tell(QStringLiteral("两次新密码输入不一致！"));
        return ApplyResult::Mismatch;
    }

    // The reminder switch does not depend on the password: it is made even
    // when the old password then turns out wrong.
    platform.setAutoStart(input.autoStart);

    // Three empty boxes mean "leave the password alone". Anything typed means
    // a change, which needs the old password, even to remove it.
    if (!input.oldPassword.isEmpty() || !input.newPassword.isEmpty() || !input.newAgain.isEmpty()) {
        if (!password::matches(input.oldPassword, password::stored(ctx.db))) {
            ctx.prompter.tell(QStringLiteral("原密码输入错误"));
            return ApplyResult::WrongOld;
        }
        password::store(ctx.db, input.newPassword);
    }
    return ApplyResult::Applied;
}
