// "恢复备份…" in the 文件 menu: the copies by date, and restoring one.

#include "MainWindow.h"
#include "Platform.h"
#include "RestoreWindow.h"
#include "TestSupport.h"
#include "store/Backup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The same key is given to the daily copier, to take, to the window and to restoreCopy, so copies
// written with it can be read back.
const QByteArray kKey = QByteArrayLiteral("test-key");

TEST(RestoreWindow, ListsTheCopiesNewestFirstAndRestoresTheChosenOne)
{
    Ledger ledger;
    Db& db = ledger.db();
    // Attached to the database, the daily copier writes one copy each time finish is called, named
    // by the test clock's day: the 20th here, then the 21st after setToday.
    backup::Daily daily(kKey, ledger.clock(), {});
    daily.attach(db);
    addBank(db, QStringLiteral("甲"));  // copy of the 20th: 甲
    daily.finish();
    ledger.clock().setToday(QDate(2024, 3, 21));
    addBank(db, QStringLiteral("乙"));  // copy of the 21st: 甲,乙
    daily.finish();
    daily.detach(db);
    // The option is on now; both copies were made with it off.
    db.execute(R"(UPDATE pwd SET "check1" = 1)");
    ledger.ctx().autoUpdate = true;

    // All three folders are the ledger's own, and both callbacks simply return true, so the main
    // window never reaches outside the test folder.
    const Platform platform({ledger.folder(), ledger.folder(), ledger.folder()},
                            {[](const QUrl&) { return true; }, [](const QString&) { return true; }});
    MainWindow main(ledger.ctx(), platform);
    // Registering the factory lets the mnuFileRestore action open a RestoreWindow as a top-level
    // window under the name frmRestore.
    main.registerWindow(
        QStringLiteral("frmRestore"), [](MainWindow& w) -> QWidget* { return new RestoreWindow(w, kKey); },
        MainWindow::Placement::TopLevel);
    main.show();
    main.findChild<QAction*>(QStringLiteral("mnuFileRestore"))->trigger();
    QWidget* window = main.findWindow(QStringLiteral("frmRestore"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("恢复备份"));
    auto* list = window->findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    // Rows come newest first, read from the copies' days: the 21st above the 20th.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("2024/3/21  当天第一次保存后的备份"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("2024/3/20  当天第一次保存后的备份"));
    if (qEnvironmentVariableIsSet("PAYDOVE_PICTURES"))
        window->grab().save(QStringLiteral("/tmp/paydove-restore.png"));

    // The newest is chosen; the keys pick the older one, Enter restores it.
    list->setFocus();
    // The newest row starts chosen, so one Down moves to row 1, the copy of the 20th.
    QTest::keyClick(list, Qt::Key_Down);
    // The prompter expects the confirmation first, answered Yes, then the done message;
    // verifyAllShown later checks that both came in that order.
    ledger.prompter().expect(QStringLiteral("用这份备份替换现在的数据吗？\n2024/3/20  当天第一次保存后的备份\n\n"
                                            "现在的数据文件会先另存为一份备份，需要时可以再恢复回来。"),
                             Answer::Yes);
    ledger.prompter().expect(QStringLiteral("备份已恢复。"));
    QTest::keyClick(list, Qt::Key_Return);
    // Only 甲 is left, which is the content of the copy of the 20th.
    EXPECT_EQ(banks(db), QStringLiteral("甲"));
    EXPECT_FALSE(ledger.ctx().autoUpdate);  // the run follows the restored file's option
    // Before restoring, the current file is kept as a BeforeRestore copy, and it is listed first.
    EXPECT_EQ(backup::list(db.path(), ledger.clock().today()).front().kind, backup::Kind::BeforeRestore);
    ledger.prompter().verifyAllShown();
    EXPECT_FALSE(main.findWindow(QStringLiteral("frmRestore")));  // closed once restored

    // Opened again, it lists the kept current file too; Esc closes it.
    main.findChild<QAction*>(QStringLiteral("mnuFileRestore"))->trigger();
    window = main.findWindow(QStringLiteral("frmRestore"));
    ASSERT_TRUE(window);
    // Three rows: the two daily copies plus the BeforeRestore copy made by the restore.
    EXPECT_EQ(window->findChild<QListWidget*>(QStringLiteral("List1"))->count(), 3);
    QTest::keyClick(window->findChild<QListWidget*>(QStringLiteral("List1")), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST(RestoreWindow, NoIsNoRestore)
{
    Ledger ledger;
    addBank(ledger.db(), QStringLiteral("甲"));
    backup::take(ledger.db(), kKey, ledger.db().path(), backup::Kind::Daily, ledger.clock().now());
    addBank(ledger.db(), QStringLiteral("乙"));
    ledger.prompter().expect({}, Answer::No);
    // When the confirmation is answered No, restoreCopy returns false; the data keeps both banks
    // and no BeforeRestore copy is written, so the list still holds one copy.
    EXPECT_FALSE(restoreCopy(ledger.ctx(), kKey, backup::list(ledger.db().path(), ledger.clock().today()).front()));
    EXPECT_EQ(banks(ledger.db()), QStringLiteral("甲,乙"));
    EXPECT_EQ(backup::list(ledger.db().path(), ledger.clock().today()).size(), 1u);
}

// A damaged copy: a short message the box shows whole; what the check found
// behind it, however long.
TEST(RestoreWindow, ADamagedCopyIsToldShortlyWithTheFindingsInTheDetails)
{
    Ledger ledger;
    addBank(ledger.db(), QStringLiteral("甲"));
    const QString copyPath =
        backup::take(ledger.db(), kKey, ledger.db().path(), backup::Kind::Daily, ledger.clock().now());
    QFile copy(copyPath);
    // Cutting the copy to half its size damages it, so the check rejects it before the data file
    // is touched.
    ASSERT_TRUE(copy.resize(copy.size() / 2));
    ledger.prompter().expect({}, Answer::Yes);
    ledger.prompter().expect(QStringLiteral("无法恢复备份“%1”：备份文件已损坏，无法恢复。\n数据文件没有被改动。")
                                 .arg(QDir::toNativeSeparators(copyPath)));
    EXPECT_FALSE(restoreCopy(ledger.ctx(), kKey, backup::list(ledger.db().path(), ledger.clock().today()).front()));
    ledger.prompter().verifyAllShown();
    // The short message omits the check's finding, but the prompt's details carry it.
    EXPECT_TRUE(ledger.prompter().prompts().back().details.contains(QStringLiteral("malformed")));
    EXPECT_EQ(banks(ledger.db()), QStringLiteral("甲"));
}

// A copy named with a day after today is listed, never chosen for the user.
TEST(RestoreWindow, ACopyDatedAheadIsNeverPreselected)
{
    Ledger ledger;
    const QString folder = backup::folderFor(ledger.db().path());
    QDir().mkpath(folder);
    // The day is read from the mivra-YYYY-MM-DD.dat name, so this file counts as a copy of
    // 2099-12-31.
    const QString ahead = folder + QStringLiteral("/mivra-2099-12-31.dat");
    const Platform platform({ledger.folder(), ledger.folder(), ledger.folder()},
                            {[](const QUrl&) { return true; }, [](const QString&) { return true; }});
    MainWindow main(ledger.ctx(), platform);
    // In the first pass the dated-ahead file is alone and no row is chosen (-1). In the second
    // pass it is still there from the first pass, beside a real copy of today. The real copy is
    // chosen at row 0, and the dated-ahead copy stays last.
    for (const bool realCopy : {false, true}) {
        SCOPED_TRACE(realCopy ? "beside a real copy" : "alone");
        if (realCopy) {
            backup::take(ledger.db(), kKey, ledger.db().path(), backup::Kind::Daily, ledger.clock().now());
        } else {
            QFile::remove(ahead);
            ASSERT_TRUE(QFile::copy(ledger.db().path(), ahead));
        }
        RestoreWindow window(main, kKey);
        auto* list = window.findChild<QListWidget*>(QStringLiteral("List1"));
        ASSERT_EQ(list->count(), realCopy ? 2 : 1);
        EXPECT_EQ(list->item(list->count() - 1)->text(), QStringLiteral("2099/12/31  当天第一次保存后的备份"));
        EXPECT_EQ(list->currentRow(), realCopy ? 0 : -1);
    }
}

}  // namespace
