// The login password store and the options window: changing or removing the
// password, and the reminder switch that goes with it (the logon entry and
// the daily check at the picked time).

#include "KeyboardCheck.h"
#include "Options.h"
#include "OptionsWindow.h"
#include "Platform.h"
#include "RecordingSystemctl.h"
#include "TestSupport.h"
#include "protection/LedgerAccess.h"
#include "protection/LedgerKey.h"
#include "protection/Password.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the password store and applyOptions through the OptionsTest fixture, which pairs a test
// ledger with a Platform whose autostart folder is a temporary directory, and through
// OptionsWindow hosted in an MDI area the way the menu shows it. Each case stores or plants a
// password in the pwd table, calls applyOptions or clicks the window's buttons, then checks the
// stored value, the autostart state and the prompts the ledger's prompter was told to expect. Off
// Windows, a DailyCheckOptions fixture adds the daily check, whose systemctl calls are recorded
// instead of run.
const QString kMismatch = QStringLiteral("两次新密码输入不一致！");
const QString kWrongOld = QStringLiteral("原密码输入错误");

// A ledger and a platform whose autostart folder is temporary.
class OptionsTest : public ::testing::Test {
protected:
    // Declared before platform because platform's initialiser reads ledger.folder(); members are
    // built in declaration order.
    Ledger ledger;
    QTemporaryDir autostart;
    // The ledger's folder stands as both the program and the export folder. The autostart folder
    // is the temporary directory, so ticking the reminder writes its entry there and never into
    // the user's real configuration. No machine-wide folders are given, and the launcher is empty.
    Platform platform{{ledger.folder(), autostart.path(), ledger.folder()}, {}};

    // Passes the boxes in the window's order: old password, new password, the new one repeated,
    // then the reminder tick. The ledger key and the daily time keep their defaults.
    ApplyResult apply(const char* old, const char* typed, const char* again, bool autoStart)
    {
        return applyOptions(ledger.ctx(), platform,
                            {QString::fromUtf8(old), QString::fromUtf8(typed), QString::fromUtf8(again), autoStart});
    }
    // Returns the pwd row's value. It is empty when there is no password, the typed text for a row
    // kept in the clear, and otherwise an Argon2id hash string.
    QString stored() { return password::stored(ledger.db()); }
    // The options window inside a main window's area, shown as the menu shows it.
    OptionsWindow* openWindow(const Platform& where)
    {
        // Replacing host deletes the previous main window, and with it its area and any earlier
        // options window, because Qt parents own their children. This lets one test open the
        // window twice.
        host = std::make_unique<QMainWindow>();
        auto* area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        auto* window = new OptionsWindow(ledger.ctx(), where);
        // The sub-window is shown first and the host after it, so visibility and geometry checks
        // see the window laid out as on screen.
        area->addSubWindow(window)->show();
        host->show();
        return window;
    }
    // Declared after ledger and platform, so it is destroyed before them and the window never
    // outlives what it reads.
    std::unique_ptr<QMainWindow> host;
    // Writes the text unhashed, the way a row kept in the clear looks. UPDATE changes only a row
    // that already exists.
    void storeInTheClear(const QString& plain) { ledger.db().execute(R"(UPDATE pwd SET "pwd" = ?1)", plain); }
};

}  // namespace

TEST(Password, HashIsSaltedArgon2AndMatchesExactly)
{
    const QString plain = QStringLiteral("Secret密码1");
    const QString hashed = password::hash(plain);
    EXPECT_TRUE(hashed.startsWith(QLatin1String("$argon2id$"))) << hashed.toStdString();
    EXPECT_FALSE(hashed.contains(plain));
    EXPECT_NE(password::hash(plain), hashed);  // a fresh salt every time

    EXPECT_TRUE(password::matches(plain, hashed));
    // Each near miss differs from the password in just one way: case, a space at one end, a
    // dropped last character, or being empty. Every one of them must fail.
    for (const char* other : {"secret密码1", "Secret密码1 ", " Secret密码1", "Secret密码", ""})
        EXPECT_FALSE(password::matches(QString::fromUtf8(other), hashed)) << other;

    // The empty password hashes to the empty string, and that is also how "no password" is stored.
    // So only empty input matches an empty stored value.
    EXPECT_EQ(password::hash(QString()), QString());
    EXPECT_TRUE(password::matches(QString(), QString()));
    EXPECT_FALSE(password::matches(QStringLiteral("x"), QString()));
    // A text in the hash's form that is no hash is not compared as plain text.
    const QString forged = QStringLiteral("$argon2id$not-a-hash");
    EXPECT_FALSE(password::matches(forged, forged));
    // The same holds when 200 more characters follow the forged prefix.
    EXPECT_FALSE(password::matches(forged, forged + QString(200, QLatin1Char('a'))));
}

TEST_F(OptionsTest, PasswordKeptInTheClearIsHashedAfterTheFirstCorrectLogin)
{
    storeInTheClear(QStringLiteral("Plain"));
    // Any non-empty row asks for a login, even one that is not hashed.
    EXPECT_TRUE(password::loginNeeded(ledger.db()));

    // A failed login leaves the plain row as it was. Only a correct one rewrites it as a hash.
    // After that the same password still logs in, and the wrong case still fails.
    EXPECT_FALSE(password::checkLogin(ledger.db(), QStringLiteral("plain")));
    EXPECT_EQ(stored(), QStringLiteral("Plain"));

    EXPECT_TRUE(password::checkLogin(ledger.db(), QStringLiteral("Plain")));
    EXPECT_TRUE(stored().startsWith(QLatin1String("$argon2id$")));
    EXPECT_TRUE(password::checkLogin(ledger.db(), QStringLiteral("Plain")));
    EXPECT_FALSE(password::checkLogin(ledger.db(), QStringLiteral("plain")));
}

TEST_F(OptionsTest, StoreRestoresAMissingPwdRow)
{
    // With no pwd row at all, no login is asked for. So store must insert a row, not merely update
    // one.
    ledger.db().execute(R"(DELETE FROM pwd)");
    EXPECT_FALSE(password::loginNeeded(ledger.db()));
    password::store(ledger.db(), QStringLiteral("pw"));
    EXPECT_TRUE(password::checkLogin(ledger.db(), QStringLiteral("pw")));
    // Storing the empty string removes the password again, and loginNeeded turns false.
    password::store(ledger.db(), QString());
    EXPECT_FALSE(password::loginNeeded(ledger.db()));
}

TEST_F(OptionsTest, MismatchedNewPasswordsChangeNothing)
{
    password::store(ledger.db(), QStringLiteral("old"));
    const QString before = stored();
    // The new box and the repeated box differ only in case.
    ledger.prompter().expect(kMismatch);

    // The tick asks for autostart, but a mismatch is refused before the reminder is applied. A
    // wrong old password is different: it still switches the reminder.
    EXPECT_EQ(apply("old", "new", "New", true), ApplyResult::Mismatch);
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(platform.isAutoStartEnabled());
}

TEST_F(OptionsTest, EmptyBoxesSwitchOnlyTheReminder)
{
    password::store(ledger.db(), QStringLiteral("pw"));
    const QString before = stored();

    // With all three boxes empty there is no password change, so the old box may stay empty
    // although a password exists. The stored hash is kept exactly.
    EXPECT_EQ(apply("", "", "", true), ApplyResult::Applied);
    EXPECT_TRUE(platform.isAutoStartEnabled());
    EXPECT_EQ(stored(), before);

    EXPECT_EQ(apply("", "", "", false), ApplyResult::Applied);
    EXPECT_FALSE(platform.isAutoStartEnabled());
    EXPECT_EQ(stored(), before);
}

TEST_F(OptionsTest, SettingChangingAndRemovingThePassword)
{
    // No password yet: the old box stays empty.
    EXPECT_EQ(apply("", "first", "first", false), ApplyResult::Applied);
    // What is stored is a hash, never the typed text.
    EXPECT_NE(stored(), QStringLiteral("first"));
    EXPECT_TRUE(password::matches(QStringLiteral("first"), stored()));

    EXPECT_EQ(apply("first", "second", "second", false), ApplyResult::Applied);
    EXPECT_TRUE(password::matches(QStringLiteral("second"), stored()));

    // Correct old password, nothing new: no password, and no login asked.
    EXPECT_EQ(apply("second", "", "", false), ApplyResult::Applied);
    // Removal stores the empty string, the same value hash gives for an empty password.
    EXPECT_EQ(stored(), QString());
    EXPECT_FALSE(password::loginNeeded(ledger.db()));
}

TEST_F(OptionsTest, TheLedgersWrappedKeyFollowsEveryPasswordChange)
{
    // A ledger with its own key, kept wrapped under the login password.
    const QByteArray own = ledgerkey::generate();
    // The key's source is the login password, so applyOptions rewrites its wrapped copy. The raw
    // key own is what unwrapping must give back.
    const protection::Key key{ledgerkey::sqlcipherKey(own), protection::Source::Password, own, std::nullopt};
    const QString wrapped = protection::wrappedKeyPath(ledger.db().path());
    // True only when the wrapped-key file beside the ledger opens and unwrapping its bytes with
    // the typed password yields exactly own.
    const auto unwraps = [&](const char* typed) {
        QFile file(wrapped);
        return file.open(QIODevice::ReadOnly) && ledgerkey::unwrap(file.readAll(), QString::fromUtf8(typed)) == own;
    };
    // Fills both new boxes alike so no mismatch can occur. The reminder stays off, and the key
    // reaches applyOptions through input.ledgerKey.
    const auto change = [&](const char* old, const char* typed) {
        OptionsInput input{QString::fromUtf8(old), QString::fromUtf8(typed), QString::fromUtf8(typed), false};
        input.ledgerKey = &key;
        return applyOptions(ledger.ctx(), platform, input);
    };
    ASSERT_EQ(change("", "first"), ApplyResult::Applied);
    EXPECT_TRUE(unwraps("first"));
    ASSERT_EQ(change("first", "second"), ApplyResult::Applied);
    EXPECT_TRUE(unwraps("second"));
    // The old password no longer opens the rewritten file.
    EXPECT_FALSE(unwraps("first"));
    // A wrong old password changes nothing, the wrapped key included.
    ledger.prompter().expect(QStringLiteral("原密码输入错误"));
    ASSERT_EQ(change("wrong", "third"), ApplyResult::WrongOld);
    EXPECT_TRUE(unwraps("second"));
    // No password: nothing to unwrap it with, and no file left beside the ledger.
    ASSERT_EQ(change("second", ""), ApplyResult::Applied);
    EXPECT_FALSE(QFile::exists(wrapped));
}

TEST_F(OptionsTest, TheRecoveryCodeShowsAgainAfterTheLoginPassword)
{
    EXPECT_FALSE(
        openWindow(platform)->findChild<QPushButton*>(QStringLiteral("cmdRecoveryCode"))->isVisibleTo(host.get()))
        << "a ledger under the settings' key has no code";

    const QByteArray own = ledgerkey::generate();
    // This time the key comes from the keyring and a login password is set. Together these make
    // setLedgerKey show the button.
    const protection::Key key{ledgerkey::sqlcipherKey(own), protection::Source::Keyring, own, std::nullopt};
    password::store(ledger.db(), QStringLiteral("open sesame"));
    OptionsWindow* window = openWindow(platform);
    window->setLedgerKey(&key);
    auto* button = window->findChild<QPushButton*>(QStringLiteral("cmdRecoveryCode"));
    ASSERT_TRUE(button->isVisible());
    EXPECT_TRUE(window->rect().contains(button->geometry())) << "the window grew to hold it";

    QString shown;
    // button->click() opens modal dialogs whose event loops block the call, so the answers are
    // queued beforehand with zero-delay timers. The outer timer runs inside the login dialog's
    // loop: it types the password and presses Return. The inner timer, queued before Return, then
    // runs inside the recovery-code dialog's loop, reads the code and closes that dialog with
    // Escape.
    QTimer::singleShot(0, [&] {
        QWidget* login = QApplication::activeModalWidget();
        ASSERT_TRUE(login);
        EXPECT_EQ(login->objectName(), QStringLiteral("frmLogin"));
        auto* box = login->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        QTest::keyClicks(box, QStringLiteral("open sesame"));
        QTimer::singleShot(0, [&] {
            QWidget* code = QApplication::activeModalWidget();
            ASSERT_TRUE(code);
            EXPECT_EQ(code->objectName(), QStringLiteral("frmRecoveryCode"));
            shown = code->findChild<QLineEdit*>(QStringLiteral("txtRecoveryCode"))->text();
            QTest::keyClick(code, Qt::Key_Escape);
        });
        QTest::keyClick(box, Qt::Key_Return);
    });
    button->click();
    // shown is filled only if the login dialog and then the code dialog both appeared. It must
    // equal the recovery code derived from the same raw key.
    EXPECT_EQ(shown, ledgerkey::recoveryCode(own));
}

TEST_F(OptionsTest, WrongOldPasswordIsRefusedButTheReminderSwitchStays)
{
    password::store(ledger.db(), QStringLiteral("pw"));
    platform.setAutoStart(true);
    ledger.prompter().expect(kWrongOld);

    // PW differs from pw only in case, so the old password is refused. Even so, the reminder is
    // switched off as the tick asks, and the old hash still matches.
    EXPECT_EQ(apply("PW", "x", "x", false), ApplyResult::WrongOld);
    EXPECT_FALSE(platform.isAutoStartEnabled());
    EXPECT_TRUE(password::matches(QStringLiteral("pw"), stored()));
}

TEST_F(OptionsTest, ApplyingTheSameBoxesTwiceIsRefusedTheSecondTime)
{
    EXPECT_EQ(apply("", "new", "new", true), ApplyResult::Applied);
    ledger.prompter().expect(kWrongOld);
    // After the first apply a password exists, so an empty old box no longer counts as correct.
    // The same boxes are now refused as a wrong old password.
    EXPECT_EQ(apply("", "new", "new", true), ApplyResult::WrongOld);
    EXPECT_TRUE(password::matches(QStringLiteral("new"), stored()));
}

TEST_F(OptionsTest, ChangingAPasswordKeptInTheClear)
{
    storeInTheClear(QStringLiteral("legacy"));
    ledger.prompter().expect(kWrongOld);
    // The old box is compared exactly with the row kept in the clear, so Legacy is refused. Then
    // legacy is accepted, and the new password is stored hashed.
    EXPECT_EQ(apply("Legacy", "", "", false), ApplyResult::WrongOld);
    EXPECT_EQ(apply("legacy", "now", "now", false), ApplyResult::Applied);
    EXPECT_TRUE(stored().startsWith(QLatin1String("$argon2id$")));
    EXPECT_TRUE(password::matches(QStringLiteral("now"), stored()));
}

TEST_F(OptionsTest, WindowAppliesThenOkClosesDespiteTheRefusal)
{
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto* window = new OptionsWindow(ledger.ctx(), platform);
    // QPointer turns null if the sub-window is deleted, so the test can tell a deleted window from
    // a hidden one.
    QPointer<QMdiSubWindow> frame = area->addSubWindow(window);
    main.show();
    frame->show();

    auto* text1 = window->findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* text2 = window->findChild<QLineEdit*>(QStringLiteral("Text2"));
    auto* text3 = window->findChild<QLineEdit*>(QStringLiteral("Text3"));
    auto* check = window->findChild<QCheckBox*>(QStringLiteral("Check1"));
    auto* apply = window->findChild<QPushButton*>(QStringLiteral("cmdApply"));
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_TRUE(text1 && text2 && text3 && check && apply && ok);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("选项设置"));
    EXPECT_EQ(text1->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(check->isChecked());  // no autostart entry yet
    EXPECT_TRUE(apply->isEnabled());

    QTest::keyClicks(text2, QStringLiteral("abc"));
    QTest::keyClicks(text3, QStringLiteral("abc"));
    check->setChecked(true);
    QTest::mouseClick(apply, Qt::LeftButton);
    // A successful apply disables the Apply button.
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(password::matches(QStringLiteral("abc"), stored()));
    EXPECT_TRUE(platform.isAutoStartEnabled());
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(frame->isVisible());

    // The boxes still say "no old password, new abc": refused now, and the
    // window closes all the same because an apply has already succeeded.
    ledger.prompter().expect(kWrongOld);
    QTest::mouseClick(ok, Qt::LeftButton);
    // Runs pending deferred deletions, so a sub-window closed through deleteLater is really gone
    // before frame is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());
    // The refused second apply left the first password in place.
    EXPECT_TRUE(password::matches(QStringLiteral("abc"), stored()));
}

TEST_F(OptionsTest, APasswordThatCannotBeWrittenIsToldInChineseWithoutThePassword)
{
    auto* window = openWindow(platform);
    // The file refuses the write, as a full disk would.
    ledger.db().execScript(
        "CREATE TRIGGER refuse BEFORE UPDATE ON pwd BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");

    QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("Text2")), QStringLiteral("s3cret"));
    QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("Text3")), QStringLiteral("s3cret"));
    ledger.prompter().expect(QStringLiteral("密码没有保存，原来的密码仍然有效。请再试一次。"));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdApply")), Qt::LeftButton);
    ledger.prompter().verifyAllShown();
    // The details of the last prompt must carry the database error, but never the typed password.
    const auto& told = ledger.prompter().prompts().back();
    EXPECT_TRUE(told.details.contains(QStringLiteral("disk I/O error"))) << told.details.toStdString();
    EXPECT_FALSE(told.details.contains(QStringLiteral("s3cret")));
    // Apply stays enabled so the user can try again. The row keeps its empty value because the
    // update was aborted.
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("cmdApply"))->isEnabled());
    EXPECT_EQ(stored(), QString());
}

TEST_F(OptionsTest, AReminderSwitchThatCannotBeMadeIsToldAndTheBoxShowsTheRealState)
{
    // The user's autostart folder cannot be made: a plain file stands in the way.
    const QString blocker = autostart.filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A folder cannot be created below a plain file, so every write of the entry fails. This
    // Platform is built without a launcher.
    const Platform blocked({ledger.folder(), blocker + QStringLiteral("/autostart"), ledger.folder()});
    auto* window = openWindow(blocked);
    auto* check = window->findChild<QCheckBox*>(QStringLiteral("Check1"));
    auto* apply = window->findChild<QPushButton*>(QStringLiteral("cmdApply"));
    ASSERT_TRUE(check && apply);

    // Refused before the switch is tried: the user's tick stays for the next go.
    check->setChecked(true);
    auto* text2 = window->findChild<QLineEdit*>(QStringLiteral("Text2"));
    QTest::keyClicks(text2, QStringLiteral("abc"));
    // Only Text2 is filled, so the new boxes mismatch and apply refuses before the reminder is
    // tried.
    ledger.prompter().expect(kMismatch);
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_TRUE(check->isChecked());
    // Clearing Text2 leaves all boxes empty, so the next apply only switches the reminder.
    text2->clear();

    // The message names the folder that could not be created, written with native separators.
    ledger.prompter().expect(QStringLiteral("无法设置开机启动提醒：无法建立文件夹“%1”。")
                                 .arg(QDir::toNativeSeparators(blocker + QStringLiteral("/autostart"))));
    QTest::mouseClick(apply, Qt::LeftButton);
    ledger.prompter().verifyAllShown();
    // After the failure the tick is set back to the real state, off, since no entry could be
    // written.
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(blocked.isAutoStartEnabled());
    EXPECT_FALSE(apply->isEnabled());  // the password part (nothing to change) is done
}

#ifndef Q_OS_WIN

namespace {

// With --now, enable also starts the timer, and disable also stops it.
const QString kEnable = QStringLiteral("enable --now paydove-reminder.timer");
const QString kDisable = QStringLiteral("disable --now paydove-reminder.timer");

// A platform whose daily check goes to a recording systemctl, in the ledger's folder.
class DailyCheckOptions : public OptionsTest {
protected:
    RecordingSystemctl systemctl;
    // Folders come from dailyCheckFolders for the ledger's folder, and the launcher is the
    // recorder's. Unit files therefore land under the ledger's folder, and no real systemctl runs.
    Platform daily{dailyCheckFolders(ledger.folder()), systemctl.launcher()};
    QString dropIn() const
    {
        // Reads time.conf in the timer's .d folder under the user unit folder. This is where the
        // picked time is written as an OnCalendar line.
        return fileText(QDir(dailyCheckFolders(ledger.folder()).userUnits)
                            .filePath(QStringLiteral("paydove-reminder.timer.d/time.conf")));
    }
    ApplyResult applyDaily(bool autoStart, std::optional<QTime> time, const char* typed = "")
    {
        // The old box is empty and both new boxes hold the same text. With no stored password, the
        // call can only be refused if the password write or something outside the boxes fails. A
        // time of nullopt stands for a window that offers no daily time.
        OptionsInput input{{}, QString::fromUtf8(typed), QString::fromUtf8(typed), autoStart};
        input.dailyTime = time;
        return applyOptions(ledger.ctx(), daily, input);
    }
};

}  // namespace

TEST_F(DailyCheckOptions, TheDailyCheckFollowsTheTickAtThePickedTime)
{
    EXPECT_EQ(applyDaily(true, QTime(21, 30)), ApplyResult::Applied);
    EXPECT_TRUE(daily.isAutoStartEnabled());
    // Ticking with a time writes the drop-in, reloads the manager so it reads the file, then
    // enables and starts the timer.
    EXPECT_EQ(systemctl.commands(), QStringList({QStringLiteral("daemon-reload"), kEnable}));
    // *-*-* 21:30:00 fires every day at 21:30. The newlines on both sides make it a whole line.
    EXPECT_TRUE(dropIn().contains(QStringLiteral("\nOnCalendar=*-*-* 21:30:00\n")));

    systemctl.calls.clear();
    // is-enabled is made to answer enabled, so unticking finds the timer on and disables it.
    systemctl.answers[QStringLiteral("is-enabled")] = {0, QStringLiteral("enabled\n"), {}};
    EXPECT_EQ(applyDaily(false, QTime(21, 30)), ApplyResult::Applied);
    EXPECT_FALSE(daily.isAutoStartEnabled());
    EXPECT_EQ(systemctl.commands(), QStringList({QStringLiteral("is-enabled paydove-reminder.timer"), kDisable}));

    // Where the window does not offer it, the logon entry alone.
    systemctl.calls.clear();
    EXPECT_EQ(applyDaily(true, std::nullopt), ApplyResult::Applied);
    EXPECT_TRUE(daily.isAutoStartEnabled());
    EXPECT_TRUE(systemctl.calls.empty());
}

TEST_F(DailyCheckOptions, ADailyCheckThatCannotBeMadeIsToldAndThePasswordStillChanges)
{
    // enable is made to fail with exit code 1 and this error text. The message quotes the full
    // command, the exit code and the error.
    systemctl.answers[QStringLiteral("enable")] = {1, {}, QStringLiteral("Failed to enable unit: Access denied")};
    ledger.prompter().expect(QStringLiteral("无法设置每日还款提醒：“systemctl --user enable --now "
                                            "paydove-reminder.timer”失败（退出码 1）：Failed to enable unit: "
                                            "Access denied。"));
    EXPECT_EQ(applyDaily(true, QTime(9, 0), "pw"), ApplyResult::Applied);
    ledger.prompter().verifyAllShown();
    // The logon entry and the password are still written despite the failed timer, so the result
    // is Applied.
    EXPECT_TRUE(daily.isAutoStartEnabled());
    EXPECT_TRUE(password::matches(QStringLiteral("pw"), stored()));
}

TEST_F(DailyCheckOptions, TheTimeBoxIsOfferedWhereTheUsersManagerAnswersAndFollowsTheTick)
{
    // The user picked 07:15 earlier.
    EXPECT_EQ(daily.setDailyCheck(true, QTime(7, 15)), QString());
    systemctl.calls.clear();

    auto* window = openWindow(daily);
    auto* check = window->findChild<QCheckBox*>(QStringLiteral("Check1"));
    auto* time = window->findChild<QTimeEdit*>(QStringLiteral("DTPicker1"));
    auto* apply = window->findChild<QPushButton*>(QStringLiteral("cmdApply"));
    ASSERT_TRUE(check && time && apply);
    // The time box starts at the time set earlier, not at a default.
    EXPECT_EQ(time->time(), QTime(7, 15));
    EXPECT_EQ(time->displayFormat(), QStringLiteral("HH:mm"));
    EXPECT_EQ(time->accessibleName(), QStringLiteral("每日提醒时间"));
    // setDailyCheck alone left the tick off.
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(time->isEnabled());  // it matters only with the reminder on
    check->setChecked(true);
    EXPECT_TRUE(time->isEnabled());
    // Tab goes from the tick to its time, then on to the buttons.
    EXPECT_EQ(keys::names(keys::tabChain(window)).join(u' ').toStdString(),
              "Text1 Text2 Text3 Check1 DTPicker1 cmdOK cmdCancel cmdApply");

    time->setTime(QTime(22, 5));
    // Opening the window may have queried the manager. The calls are cleared so only Apply's calls
    // are compared.
    systemctl.calls.clear();
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(systemctl.commands(), QStringList({QStringLiteral("daemon-reload"), kEnable}));
    EXPECT_TRUE(dropIn().contains(QStringLiteral("\nOnCalendar=*-*-* 22:05:00\n")));
    EXPECT_TRUE(check->isChecked());
}

TEST_F(DailyCheckOptions, WithoutAUserManagerTheTimeBoxStaysGreyAndSaysWhy)
{
    // show fails as it does with no user bus, so the window treats the user manager as absent.
    systemctl.answers[QStringLiteral("show")] = {1, {}, QStringLiteral("Failed to connect to bus: No medium found")};
    auto* window = openWindow(daily);
    auto* check = window->findChild<QCheckBox*>(QStringLiteral("Check1"));
    auto* time = window->findChild<QTimeEdit*>(QStringLiteral("DTPicker1"));
    ASSERT_TRUE(check && time);
    check->setChecked(true);
    // Even with the tick on, the time box stays disabled, and its tooltip names systemd as the
    // reason.
    EXPECT_FALSE(time->isEnabled());
    EXPECT_TRUE(time->toolTip().contains(QStringLiteral("systemd")));

    systemctl.calls.clear();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdApply")), Qt::LeftButton);
    // Apply then makes no systemctl call, yet it still writes the logon entry.
    EXPECT_TRUE(systemctl.calls.empty());
    EXPECT_TRUE(daily.isAutoStartEnabled());
}

#endif
