// Pictures of the repayment windows and the statement overview, for a person
// to look at: set PAYDOVE_SCREENSHOTS to a folder and the test saves them
// there. Without it the test does nothing.

#include "FlexGrid.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Register.h"
#include "RepaymentEditor.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs three rounds of events and deferred deletes, so windows closed with deleteLater are gone
// before the next lookup or picture. Outside a running event loop, processEvents by itself leaves
// DeferredDelete events undelivered.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void doubleClick(FlexGrid* grid, int row)
{
    // Aims at the centre of the row's first cell. A single click selects the row first, and then
    // the double click lands on it.
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    settle();
}

}  // namespace

TEST(RepaymentScreens, SavedForLooking)
{
    const QString folder = qEnvironmentVariable("PAYDOVE_SCREENSHOTS");
    // Without a folder the test is skipped, not failed.
    if (folder.isEmpty())
        GTEST_SKIP() << "set PAYDOVE_SCREENSHOTS to take the screenshots";
    Ledger ledger;
    const char* banks[] = {"招商银行", "工商银行", "建设银行", "中国银行", "交通银行", "浦发银行"};
    std::vector<std::int64_t> cards;
    // Makes twelve cards. The six banks repeat every six cards, and the third argument of addCard
    // repeats every four. For card 7: the number is 62258800 followed by 11117777, the bank is
    // 工商银行, the second argument is 15 and the validity is 2027/8.
    for (int i = 0; i < 12; ++i) {
        const QString number = QStringLiteral("62258800%1").arg(11110000 + i * 1111);
        const std::int64_t id =
            ledger.addCard(number, QString::number(1 + i * 2), Money::fromYuan(5000 + 5000 * (i % 4)));
        ledger.db().execute(R"(UPDATE card SET "发卡行" = ?1, "有效期" = ?2, "是否独立帐单" = '是',)"
                            R"( "是否关联自动还款" = '否', "卡名称" = ?3 WHERE "编号" = ?4)",
                            QString::fromUtf8(banks[i % 6]), QStringLiteral("2027/%1").arg(1 + i),
                            QString::fromUtf8(banks[i % 6]) + QStringLiteral("信用卡"), id);
        // Adds three spendings per card: for k = 0, 1 and 2 they fall on 2024-02-10, 2024-03-11
        // and 2024-02-12.
        for (int k = 0; k < 3; ++k)
            ledger.addSpending(id, QStringLiteral("2024-0%1-1%2 12:00:00").arg(2 + k % 2).arg(k),
                               Money::fromUnits(1234500 + 3300000 * k + 100 * i));
        // Adds one repayment per card, on the 1st to the 9th of March 2024. Cards 9, 10 and 11
        // wrap round to the 1st, 2nd and 3rd.
        ledger.db().execute(
            R"(INSERT INTO cardhuan ("卡号id", "还款日期", "还款金额", "备注") VALUES (?1, ?2, ?3, ?4))",
            QString::number(id), QStringLiteral("2024-03-0%1 00:00:00").arg(1 + i % 9),
            Money::fromUnits(5000000 + 10000 * i), QStringLiteral("无"));
        cards.push_back(id);
    }
    // All three paths handed to Platform lie in the ledger's folder, so the test writes nowhere
    // else.
    Platform platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()});
    MainWindow window(ledger.ctx(), platform);
    ledger::registerWindows(window);
    window.resize(1200, 760);
    window.show();
    // Makes it the active window, so that the pictures show it and its focus as a user would see
    // them.
    QApplication::setActiveWindow(&window);
    // Settles first so that pending changes are drawn. A save that fails marks the test as failed,
    // but the remaining pictures are still taken.
    const auto save = [&](const char* name) {
        settle();
        EXPECT_TRUE(
            window.grab().save(folder + QStringLiteral("/") + QString::fromUtf8(name) + QStringLiteral(".png")));
    };
    window.load();
    settle();
    // The first run's size, then room enough for the editor beside the list.
    save("overview_small");
    QTest::mouseClick(
        window.findWindow(QStringLiteral("frmdocchaxun"))->findChild<QAbstractButton*>(QStringLiteral("Command2")),
        Qt::LeftButton);
    doubleClick(window.findWindow(QStringLiteral("frmdocchaxun"))->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")),
                1);
    save("editor_small");
    // Command2 of bq_0 is 关闭此窗口.
    window.findWindow(QStringLiteral("bq_0"))->findChild<QAbstractButton*>(QStringLiteral("Command2"))->click();
    settle();
    window.openWindow(QStringLiteral("frmdocchaxun"));
    window.resize(1100, 700);
    QTest::mouseClick(
        window.findWindow(QStringLiteral("frmdocchaxun"))->findChild<QAbstractButton*>(QStringLiteral("Command2")),
        Qt::LeftButton);
    save("overview");

    auto* overviewGrid =
        window.findWindow(QStringLiteral("frmdocchaxun"))->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    // Row 2 this time, where the first editor picture came from row 1.
    doubleClick(overviewGrid, 2);
    save("editor_prefilled");
    window.findWindow(QStringLiteral("bq_0"))->findChild<QAbstractButton*>(QStringLiteral("Command2"))->click();
    settle();
    save("repayment_list");

    auto* list = window.findWindow(QStringLiteral("frmhuankuan"));
    doubleClick(list->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")), 1);
    save("editor_saved");
    window.findWindow(QStringLiteral("bq_0"))->findChild<QAbstractButton*>(QStringLiteral("Command2"))->click();
    settle();

    // Built anew when the editor closed.
    list = window.findWindow(QStringLiteral("frmhuankuan"));
    // Command1 of the repayment list is 新增还款.
    list->findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
    settle();
    QWidget* editor = window.findWindow(QStringLiteral("bq_0"));
    save("editor_new");
    auto* box = editor->findChild<QComboBox*>(QStringLiteral("Combo1"));
    box->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, because Qt sends that signal only when a user makes
    // the choice. It is emitted by hand here so that the editor reacts as it would to a pick.
    emit box->activated(3);
    editor->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("99999.99"));
    QTest::mouseClick(editor->findChild<QCheckBox*>(QStringLiteral("Check2")), Qt::LeftButton);
    save("editor_new_overflow");
    ledger.prompter().verifyAllShown();
}
