#pragma once
// What the options window does when it applies: the password change and the
// reminder switch (at logon, and the daily check that goes with it).

#include "protection/Protection.h"

#include <QString>
#include <QTime>
#include <optional>

struct Context;
class Platform;

enum class ApplyResult {
    Applied,   // everything done; the window disables its apply button
    Mismatch,  // the new password was typed differently twice: nothing changed
    WrongOld,  // the old password was wrong: the reminder switch was made, the password not
};
// A reminder switch (either) that cannot be made is told to the user and does not
// change the result: it is about the password. The window shows the real
// state of the switch afterwards.

struct OptionsInput {
    QString oldPassword;
    QString newPassword;
    QString newAgain;
    bool autoStart = false;
    // The daily check's time, where the window offers the daily check; it
    // follows autoStart. None: the logon entry alone.
    std::optional<QTime> dailyTime{};
    // The ledger's own key, kept wrapped under the login password: a new
    // password wraps it anew, none removes the wrapped copy.
    const protection::Key* ledgerKey = nullptr;
};

ApplyResult applyOptions(Context& ctx, const Platform& platform, const OptionsInput& input);
