#pragma once
// What the options window does when it applies: the password change and the
// logon reminder switch.

#include <QString>

struct Context;
class Platform;

enum class ApplyResult {
    Applied,   // everything done; the window disables its apply button
    Mismatch,  // the new password was typed differently twice: nothing changed
    WrongOld,  // the old password was wrong: the reminder switch was made, the password not
};

struct OptionsInput {
    QString oldPassword;
    QString newPassword;
    QString newAgain;
    bool autoStart = false;
};

ApplyResult applyOptions(Context& ctx, const Platform& platform, const OptionsInput& input);
