// The reminder window Form1: its rows, its look and size, its buttons and keys.

#include "FlexGrid.h"
#include "Platform.h"
#include "ProgramStart.h"
#include "ReminderFixture.h"
#include "ReminderWindow.h"
#include "Twips.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Records every path the reminder asks the platform to start and answers each start with `answer`.
// The URL opener refuses every link, so only program starts are counted.
struct Launches {
    std::vector<QString> programs;
    bool answer = true;

    // The start lambda captures `this`, so the Launches object must outlive the Platform it
    // returns. Every test here declares Launches before its Platform to keep that order.
    Platform platform(const QString& folder)
    {
        return Platform({folder, QString(), QDir::homePath()}, {[](const QUrl&) { return false; },
                                                                [this](const QString& path) {
                                                                    programs.push_back(path);
                                                                    // Setting `answer` to false makes each start fail,
                                                                    // which is how the failure test gets its error
                                                                    // prompt.
                                                                    return answer;
                                                                }});
    }
};

// Three cards due, one of them with a long name, and one card with nothing due.
void addThreeDue(Ledger& ledger, bool longName = true)
{
    addDueCard(ledger, QStringLiteral("6225880011112222"), QStringLiteral("25"), yuan("1520.5"));
    addDueCard(ledger, QStringLiteral("4392260033334444"), QStringLiteral("9"), yuan("86.3"),
               longName ? QStringLiteral("中国工商银行牡丹环球旅行白金信用卡（商务版）") : QString());
    // A zero amount leaves this card with nothing due, so the grid tests expect its number in no
    // row.
    addDueCard(ledger, QStringLiteral("5187180055556666"), QStringLiteral("10"), yuan("0"));
    addDueCard(ledger, QStringLiteral("6259650077778888"), QStringLiteral("31"), yuan("12000"));
    // A remark in another desktop's date form, with letters and digits mixed.
    ledger.db().execute(R"(UPDATE cardzhang SET "备注" = '13 Dec 2026更新' WHERE "卡号id" = '4')");
}

}  // namespace

// Today is fixed at 10 June so the due dates come out the same on every run.
TEST(ReminderWindow, ListsTheCardsDueStripedInOneColour)
{
    Ledger ledger;
    ledger.clock().setToday(QDate(2024, 6, 10));
    addThreeDue(ledger);
    Launches launches;
    const Platform platform = launches.platform(ledger.folder());
    ReminderWindow window(ledger.ctx(), platform);

    EXPECT_EQ(window.objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("还款提醒"));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    // Masking with WindowType_Mask keeps only the window type, so the frameless hint set beside it
    // does not spoil the comparison with Qt::Tool.
    EXPECT_EQ(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);  // no taskbar button
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("近期还款提醒"));

    FlexGrid& grid = *window.findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    // Four rows are the heading row plus the three cards with something due.
    ASSERT_EQ(grid.rows(), 4);
    ASSERT_EQ(grid.cols(), 9);
    const QStringList headings = {
        QStringLiteral("发卡行"),       QStringLiteral("卡名称"),           QStringLiteral("持卡人"),
        QStringLiteral("卡号"),         QStringLiteral("帐单日"),           QStringLiteral("最后还款日"),
        QStringLiteral("本期应还金额"), QStringLiteral("是否关联自动还款"), QStringLiteral("备注")};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(grid.textMatrix(0, c), headings[c]);
    // The expected rows follow the order in which addThreeDue added the cards.
    const char* numbers[] = {"6225880011112222", "4392260033334444", "6259650077778888"};
    // Due days 25 and 31 are on or after the 10th, so they stay in June. Day 9 has passed, so it
    // moves to July. The day is written without padding.
    const char* dueDates[] = {"2024-06-25", "2024-07-9", "2024-06-31"};
    const char* amounts[] = {"1520.5", "86.3", "12000"};
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(grid.textMatrix(r, 3).toStdString(), numbers[r - 1]);
        EXPECT_EQ(grid.textMatrix(r, 5).toStdString(), dueDates[r - 1]);
        EXPECT_EQ(grid.textMatrix(r, 6).toStdString(), amounts[r - 1]);
    }
    // The loop starts at row 0, so the heading row must share the pale yellow and the height of
    // 350.
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.cols(); ++c)
            EXPECT_EQ(grid.cellBackColor(r, c), QColor(0xff, 0xff, 0xc0)) << r << "," << c;
        EXPECT_EQ(grid.rowHeight(r), 350);
    }
}

// The test runs once with short names and once with the long name, each on its own ledger and
// window.
TEST(ReminderWindow, IsSizedToShowEveryColumnWholeAndCentred)
{
    // The fonts as the program asks for them.
    installTranslations(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    // The offscreen screen is 800 pixels wide: the long name does not fit on it.
    for (const bool longName : {false, true}) {
        SCOPED_TRACE(longName ? "long name" : "short names");
        Ledger ledger;
        ledger.clock().setToday(QDate(2024, 6, 10));
        addThreeDue(ledger, longName);
        Launches launches;
        const Platform platform = launches.platform(ledger.folder());
        ReminderWindow window(ledger.ctx(), platform);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        FlexGrid& grid = *window.findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
        // Every column fits: nothing to scroll sideways, nothing cut off; on a
        // screen too narrow for that the window takes the screen's width and the
        // grid scrolls.
        int columns = 0;
        // Summing every column's width gives the room the grid needs without scrolling. This is
        // compared with the viewport below.
        for (int c = 0; c < grid.cols(); ++c)
            columns += grid.columnWidth(c);
        const QRect screen = window.screen()->availableGeometry();
        // The branch depends on whether the window came out narrower than the screen. With the
        // long name it is expected to reach the screen's width and take the second branch.
        if (window.width() < screen.width()) {
            EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
            EXPECT_GE(grid.viewport()->width(), columns);
        } else {
            EXPECT_EQ(window.width(), screen.width());
            EXPECT_TRUE(grid.horizontalScrollBar()->isVisible());
        }
        EXPECT_EQ(window.geometry().center(), screen.center());
        // No text is cut short: each column holds its widest text with the
        // cell's margins and its grid line.
        const QFontMetricsF metrics(grid.font());
        // Each side gets the focus frame margin plus one pixel, and one more pixel is added for
        // the grid line. A margin metric of 1 gives 2*(1+1)+1 = 5 pixels.
        const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
        for (int c = 0; c < grid.cols(); ++c) {
            for (int r = 0; r < grid.rows(); ++r)
                EXPECT_GE(grid.columnWidth(c), metrics.horizontalAdvance(grid.textMatrix(r, c)) + margins)
                    << grid.textMatrix(r, c).toStdString();
        }

        // The height is a fixed 5280 twips converted for this window. It does not change with the
        // number of rows or the long name.
        EXPECT_EQ(window.height(), twipsToPixels(5280, &window));
        // geometry().right() is x+width-1, so width-right-1 is the gap on the right. For a window
        // 800 wide with the grid at x 10 and width 780, right is 789 and the gap is 800-789-1 =
        // 10, matching x.
        EXPECT_NEAR(grid.x(), window.width() - grid.geometry().right() - 1, 1);  // centred
        const auto* title = window.findChild<QLabel*>(QStringLiteral("Label1"));
        EXPECT_NEAR(title->x(), window.width() - title->geometry().right() - 1, 1);
        const auto* open = window.findChild<QPushButton*>(QStringLiteral("Command1"));
        const auto* close = window.findChild<QPushButton*>(QStringLiteral("Command2"));
        EXPECT_LT(open->geometry().right(), close->x());
        EXPECT_LE(close->geometry().right(), window.width());
        EXPECT_GT(open->y(), grid.geometry().bottom());
        // In the middle of the band under the grid, not on the window's edge.
        EXPECT_NEAR(open->y() - grid.geometry().bottom(), window.height() - open->geometry().bottom(), 2);

        // Screenshots are saved only when the variable names a folder, with one file for each
        // pass.
        if (const QByteArray dir = qgetenv("PAYDOVE_SCREENSHOTS"); !dir.isEmpty())
            window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/reminder%1.png").arg(longName));
    }
}

// No day is set here. The test checks only which program is started and how the dialog ends.
TEST(ReminderWindow, OpenStartsTheLedgerBesideItAndEnds)
{
    Ledger ledger;
    addThreeDue(ledger);
    Launches launches;
    const Platform platform = launches.platform(QStringLiteral("/opt/paydove"));
    ReminderWindow window(ledger.ctx(), platform);
    window.show();
    QSignalSpy finished(&window, &QDialog::finished);

    // Enter is 打开软件 while nothing else has the focus.
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Accepted);
    ASSERT_EQ(launches.programs.size(), 1u);
    // The program started is mivra in the platform's folder, not in the ledger's folder.
    EXPECT_EQ(launches.programs[0], QStringLiteral("/opt/paydove/mivra"));
}

// With `answer` false the start fails. The reminder shows an error prompt and neither closes nor
// emits finished.
TEST(ReminderWindow, ALedgerThatCannotStartIsReportedAndTheReminderStays)
{
    Ledger ledger;
    addThreeDue(ledger);
    Launches launches;
    launches.answer = false;
    const Platform platform = launches.platform(QStringLiteral("/opt/paydove"));
    ReminderWindow window(ledger.ctx(), platform);
    window.show();
    QSignalSpy finished(&window, &QDialog::finished);

    // The expected message is registered before the click that raises it.
    ledger.prompter().expect(QStringLiteral("无法打开软件：/opt/paydove/mivra 不能启动。"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ledger.prompter().prompts().at(0).title, QStringLiteral("Paydove"));
}

TEST(ReminderWindow, CloseAndEscapeEndWithoutStartingAnything)
{
    Ledger ledger;
    addThreeDue(ledger);
    Launches launches;
    const Platform platform = launches.platform(ledger.folder());
    // Each pass uses a fresh window but the same Launches. The final check therefore covers both
    // the mouse close and Escape.
    for (const bool byKey : {false, true}) {
        ReminderWindow window(ledger.ctx(), platform);
        window.show();
        QSignalSpy finished(&window, &QDialog::finished);
        if (byKey)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Rejected);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(launches.programs.empty());
}

// On 10 June the cards bill on the 5th, next on 5 July; the card due on the
// 31st gives a purchase today the longest time, until 31 July. Without credit on any
// card the line stays away.
TEST(ReminderWindow, NamesTodaysBestCardUnderTheTitle)
{
    Ledger ledger;
    ledger.clock().setToday(QDate(2024, 6, 10));
    addThreeDue(ledger, false);
    Launches launches;
    const Platform platform = launches.platform(ledger.folder());
    {
        ReminderWindow window(ledger.ctx(), platform);
        const auto* line = window.findChild<QLabel*>(QStringLiteral("Label2"));
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->isVisibleTo(&window));
        EXPECT_EQ(line->text(),
                  QStringLiteral("今日刷卡推荐：招商银行卡6259650077778888（尾号8888），免息51天，2024/7/31到期还款"));
        const auto* title = window.findChild<QLabel*>(QStringLiteral("Label1"));
        EXPECT_GT(line->y(), title->geometry().bottom());
        // The recommendation line must sit between the title and the grid without running past the
        // window's right edge.
        EXPECT_LT(line->geometry().bottom(), window.grid()->y());
        EXPECT_LE(line->geometry().right(), window.width());
    }
    // A zero available balance on every card leaves no card with credit, so the line is hidden.
    ledger.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = 0)");
    ReminderWindow window(ledger.ctx(), platform);
    // findChild is used without a null check because the label still exists when it is hidden.
    // isVisibleTo works without showing the window.
    EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("Label2"))->isVisibleTo(&window));
}
