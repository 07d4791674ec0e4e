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
// A reminder switch that cannot be made is told to the user and does not
// change the result: it is about the password. The window shows the real
// state of the switch afterwards.

struct OptionsInput {
    QString oldPassword;
    QString newPassword;
    QString newAgain;
    bool autoStart = false;
};

ApplyResult applyOptions(Context& ctx, const Platform& platform, const OptionsInput& input);
