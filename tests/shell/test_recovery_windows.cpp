// The recovery code shown to be written down, and typed back.

#include "RecoveryCodeWindows.h"
#include "protection/LedgerKey.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Writes a picture of the window only when PAYDOVE_SCREENSHOTS names a folder, saving it there as
// the given name plus ".png"; otherwise the test writes no file.
void saveShot(QWidget& window, const char* name)
{
    if (const QString dir = qEnvironmentVariable("PAYDOVE_SCREENSHOTS"); !dir.isEmpty())
        window.grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

TEST(RecoveryCodeWindow, ShowsTheWholeCodeToCopyAndClosesOnlyByItsButton)
{
    const QString code = ledgerkey::recoveryCode(ledgerkey::generate());
    RecoveryCodeWindow window(code);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    saveShot(window, "recovery-code");
    auto* shown = window.findChild<QLineEdit*>(QStringLiteral("txtRecoveryCode"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), code);
    EXPECT_TRUE(shown->isReadOnly());
    // Every character in sight, none scrolled away.
    EXPECT_GE(shown->width(), QFontMetrics(shown->font()).horizontalAdvance(code));

    // The box is read-only, so Delete must leave every character of the code in place.
    QTest::keyClick(shown, Qt::Key_Delete);
    EXPECT_EQ(shown->text(), code);
    // Copy puts the exact code on the clipboard but must not close the window.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdCopy")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
    EXPECT_TRUE(window.isVisible());
    // Return in the box ends the dialog as Accepted, so it is closed by its button action and not
    // by copying.
    QTest::keyClick(shown, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST(RecoveryInputWindow, TheTypedCodeOnEnterNothingOnEscapeAndTheLastProblemShown)
{
    const QString code = ledgerkey::recoveryCode(ledgerkey::generate());
    std::optional<QString> answer;
    // ask runs a modal loop and returns only when the dialog closes, so the typing is queued with
    // a zero timer to run inside that loop; the dialog is found as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<RecoveryInputWindow*>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        saveShot(*window, "recovery-input");
        EXPECT_TRUE(
            window->findChild<QLabel*>(QStringLiteral("lblProblem"))->text().contains(QStringLiteral("校验不符")));
        auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtRecoveryCode"));
        EXPECT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 2000)) << "the box takes the typing";
        // The code is typed in lower case and the answer must equal that text, so ask hands back
        // what was typed without changing its case.
        QTest::keyClicks(box, code.toLower());
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer = RecoveryInputWindow::ask(QStringLiteral("/home/用户/mivra.dat"), QStringLiteral("恢复码不对：校验不符。"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, code.toLower());

    // Escape closes the dialog and ask returns an empty optional.
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    EXPECT_FALSE(RecoveryInputWindow::ask(QStringLiteral("/home/用户/mivra.dat"), QString()));
}

}  // namespace
