// 文件 → 导入账单…: through the real main window, with files the tests write.
// The file dialog answers with the test's file; the preview's rows and ticks,
// what 导入 writes, what undo takes back, a bad file, the mapping step.

#include "ImportWindows.h"
#include "ProgramStart.h"
#include "ReportsFixture.h"
#include "Style.h"
#include "ledger/Register.h"
#include "ledger/Statements.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

namespace {

// Runs `answer` on the mapping dialog once it is up (the file is read
// first, behind an event loop of its own).
void whenMappingAsked(std::function<void(reports::ColumnMappingDialog*)> answer)
{
    // The timer gets no parent, so it outlives this call. It polls every 10 ms rather than firing
    // once, because it cannot know how long reading the file takes. Once the dialog is found, the
    // timer removes itself with deleteLater.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
        if (auto* dialog = qobject_cast<reports::ColumnMappingDialog*>(QApplication::activeModalWidget())) {
            // The timer stops before answer runs, so a timeout that comes while answer clicks a
            // button inside the dialog's loop cannot call answer a second time.
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start(10);
}

// ImportTest replaces the open-file dialog with a lambda that records the title and filter and
// returns openPath. The destructor passes an empty function so that no later test keeps a lambda
// bound to a destroyed fixture.
class ImportTest : public ReportsTest {
protected:
    ImportTest()
    {
        // The ledger windows are registered here, on top of the card and report windows that the
        // base fixture already registers.
        ledger::registerWindows(*window);
        reports::setOpenFileAsker([this](QWidget*, const QString& title, const QString&, const QString& filter) {
            // askedTitle is shared with the base fixture's save asker, so it holds the title of
            // whichever dialog was asked last.
            askedTitle = title;
            askedFilter = filter;
            return openPath;
        });
    }
    ~ImportTest() override { reports::setOpenFileAsker({}); }

    // Writes `text` as a UTF-8 file in the ledger's folder; the dialog will give it.
    void offerFile(const QString& name, const QByteArray& bytes)
    {
        // The path is kept in openPath so the asker returns it. The bytes are written as given,
        // and an empty array gives an empty file. The QFile closes when it leaves scope, before
        // any import is triggered.
        openPath = ledger.folder() + QLatin1Char('/') + name;
        QFile file(openPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    reports::ImportPreview* preview() const
    {
        // Returns null once the preview window has closed; the tests use this to check that 导入, 取消
        // or a failed read leaves no preview open.
        return qobject_cast<reports::ImportPreview*>(window->findWindow(QStringLiteral("frmImport")));
    }

    // The preview's cell as it shows it.
    QString cell(int row, int col) const
    {
        const auto& model = preview()->model();
        return model.data(model.index(row, col), Qt::DisplayRole).toString();
    }
    bool ticked(int row) const
    {
        const auto& model = preview()->model();
        // Only Qt::Checked counts as ticked, so a partly checked state would read as unticked.
        return model.data(model.index(row, 0), Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    }
    bool tickable(int row) const
    {
        const auto& model = preview()->model();
        // A row can be ticked only when its first column carries ItemIsUserCheckable.
        return model.flags(model.index(row, 0)).testFlag(Qt::ItemIsUserCheckable);
    }

    // The rows of the tables an import writes, as text, to compare before and after.
    QString ledgerRows()
    {
        QString rows;
        // The three tables are dumped in order of their first column, each value followed by a bar
        // and each row by a newline, so two dumps match only if every row and value does.
        for (const char* table : {"cardliushui", "cardhuan", "cardzhang"}) {
            Statement st = ledger.db().prepare(std::string("SELECT * FROM ") + table + " ORDER BY 1");
            while (st.next()) {
                for (int c = 0; c < st.columnCount(); ++c)
                    rows += st.text(c) + u'|';
                rows += u'\n';
            }
        }
        return rows;
    }

    std::int64_t count(const char* table)
    {
        // The table name is joined into the SQL text; only the literal names in these tests reach
        // it.
        Statement st = ledger.db().prepare(std::string("SELECT COUNT(*) FROM ") + table);
        st.next();
        return st.int64(0);
    }

    QString openPath;
    QString askedFilter;
};

TEST_F(ImportTest, PreviewsTheRowsAndImportsTheTickedOnesAsOneUndoStep)
{
    const auto card = ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("5"), yuan("10000"));
    // Already typed by hand: the file's second row.
    ledger.addSpending(card, QStringLiteral("2024-03-02 00:00:00"), yuan("120"));
    ledger.db().execute(R"(UPDATE cardliushui SET "备注" = ?1)", QStringLiteral("餐厅"));
    window->openWindow(QStringLiteral("xiaofei"));
    settle();
    auto* spendingGrid =
        window->findWindow(QStringLiteral("xiaofei"))->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    ASSERT_TRUE(spendingGrid);
    // One heading row plus the one spending.
    ASSERT_EQ(spendingGrid->rows(), 2);
    // The statements as every save leaves them, which undo also recomputes.
    recomputeStatements(ledger.ctx());
    // This snapshot, taken after the statements are recomputed, is what undo must restore exactly.
    const QString before = ledgerRows();

    // A wallet's bill: a preamble line, the rows, a summary line.
    offerFile(QStringLiteral("账单.csv"), QStringLiteral("支付宝交易记录明细\r\n"
                                                         "交易日期,收/支,交易金额,交易对方,卡号末四位\r\n"
                                                         "2024-03-01,支出,35.50,超市,2222\r\n"
                                                         "2024-03-02,支出,120.00,餐厅,2222\r\n"
                                                         "2024-03-03,收入,500.00,工资,\r\n"
                                                         "共3笔记录\r\n")
                                              .toUtf8());
    trigger("mnuFile导入账单");
    EXPECT_EQ(askedTitle, QStringLiteral("导入账单"));
    EXPECT_EQ(askedFilter, QStringLiteral("账单文件 (*.csv *.txt *.xlsx *.ofx *.qfx);;所有文件 (*)"));
    ASSERT_TRUE(preview());
    EXPECT_EQ(preview()->windowTitle(), QStringLiteral("导入账单 - 账单.csv"));
    // Only the hand-typed row is in cardliushui while the preview is open.
    EXPECT_EQ(count("cardliushui"), 1) << "nothing is written before 导入";

    struct Row {
        const char* line;
        const char* date;
        const char* amount;
        const char* kind;
        bool ticked;
        bool tickable;
        const char* note;
    };
    const Row rows[] = {
        {"3", "2024/3/1", "35.5", "消费", true, true, ""},
        {"4", "2024/3/2", "120", "消费", false, true, "已记录"},
        {"5", "2024/3/3", "500", "不导入", false, false, "收入"},
    };
    ASSERT_EQ(preview()->model().rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        const Row& row = rows[r];
        SCOPED_TRACE(row.line);
        EXPECT_EQ(cell(r, 0), QString::fromUtf8(row.line));
        EXPECT_EQ(cell(r, 1), QString::fromUtf8(row.date));
        EXPECT_EQ(cell(r, 2), QString::fromUtf8(row.amount));
        EXPECT_EQ(cell(r, 3), QString::fromUtf8(row.kind));
        EXPECT_EQ(ticked(r), row.ticked);
        EXPECT_EQ(tickable(r), row.tickable);
        // Notes are matched by their start only, and a row without a note must leave column 6
        // empty.
        if (*row.note)
            EXPECT_TRUE(cell(r, 6).startsWith(QString::fromUtf8(row.note))) << cell(r, 6).toStdString();
        else
            EXPECT_EQ(cell(r, 6), QString());
    }
    // Column 4 names the card that the last four digits 2222 picked, and column 5 the
    // counterparty.
    EXPECT_TRUE(cell(0, 4).contains(QStringLiteral("2222")));
    EXPECT_EQ(cell(0, 5), QStringLiteral("超市"));

    // The row left out cannot be ticked; the duplicate can, and is left as it is.
    auto& model = preview()->model();
    // Ticking the income row is refused. The duplicate can be ticked and unticked again, so in the
    // end only row 0 is imported.
    EXPECT_FALSE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));

    ledger.prompter().expect(QStringLiteral("已导入 1 笔。"));
    QTest::mouseClick(preview()->findChild<QPushButton*>(QStringLiteral("cmdImport")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(preview()) << "the preview closes once its rows are in";
    EXPECT_EQ(count("cardliushui"), 2);
    // The grid now has the heading, the old spending and the imported one.
    EXPECT_EQ(spendingGrid->rows(), 3) << "the open list reads the ledger again";

    auto* undo = window->findChild<QAction*>(QStringLiteral("mnuEditUndo"));
    // The undo item's text counts the rows that the import wrote.
    EXPECT_EQ(undo->text(), QStringLiteral("撤销 导入 1 笔"));
    trigger("mnuEditUndo");
    // A single undo takes back the imported row and the recomputed statements together.
    EXPECT_EQ(ledgerRows(), before);
    EXPECT_EQ(spendingGrid->rows(), 2);
}

TEST_F(ImportTest, TheCardForTheWholeFileGoesToRowsThatNameNone)
{
    ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("5"));
    offerFile(QStringLiteral("银行.csv"), QStringLiteral("交易日期,交易金额,摘要\r\n"
                                                         "2024-03-01,35.50,超市\r\n"
                                                         "2024-03-04,12.00,咖啡\r\n")
                                              .toUtf8());
    trigger("mnuFile导入账单");
    ASSERT_TRUE(preview());
    auto* import = preview()->findChild<QPushButton*>(QStringLiteral("cmdImport"));
    // Without a card nothing can be written.
    for (int r = 0; r < 2; ++r) {
        // The file has no card column and no card is chosen for the file, so each row carries a
        // note and starts unticked.
        EXPECT_FALSE(ticked(r));
        EXPECT_FALSE(cell(r, 6).isEmpty());
    }
    EXPECT_FALSE(import->isEnabled());

    auto* fileCard = preview()->findChild<QComboBox*>(QStringLiteral("cboFileCard"));
    // There is one entry besides index 0, which leaves rows without a card.
    ASSERT_EQ(fileCard->count(), 2);
    // Choosing the file's card gives it to every row that names none, ticks those rows and clears
    // their notes.
    fileCard->setCurrentIndex(1);
    for (int r = 0; r < 2; ++r) {
        EXPECT_TRUE(ticked(r));
        EXPECT_TRUE(cell(r, 4).contains(QStringLiteral("2222")));
        EXPECT_EQ(cell(r, 6), QString());
    }
    EXPECT_TRUE(import->isEnabled());

    // 取消 writes nothing.
    QTest::mouseClick(preview()->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(preview());
    // This test added no spending, so the count stays 0 after cancelling.
    EXPECT_EQ(count("cardliushui"), 0);
}

TEST_F(ImportTest, AFileThatCannotBeReadIsToldAndNothingOpens)
{
    ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("5"));
    offerFile(QStringLiteral("空.csv"), QByteArray());
    // The expected text is left empty; the one prompt is checked below by its count and by naming
    // the file.
    ledger.prompter().expect({});
    trigger("mnuFile导入账单");
    ASSERT_EQ(ledger.prompter().prompts().size(), 1u);
    EXPECT_TRUE(ledger.prompter().prompts().back().text.contains(QStringLiteral("空.csv")));
    EXPECT_FALSE(preview());
    EXPECT_EQ(count("cardliushui"), 0);

    // A cancelled dialog reads nothing and says nothing.
    openPath.clear();
    trigger("mnuFile导入账单");
    // Still one prompt: the cancelled dialog added none.
    EXPECT_EQ(ledger.prompter().prompts().size(), 1u);
    EXPECT_FALSE(preview());
}

TEST_F(ImportTest, UnknownHeadingsAreMappedOnceAndRemembered)
{
    ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("5"));
    offerFile(QStringLiteral("自制.csv"), QStringLiteral("导出说明\r\n"
                                                         "日子,钱数,去向\r\n"
                                                         "2024-03-01,35.50,超市\r\n")
                                              .toUtf8());
    // The mapping step: the heading row is the second; 日子 the date, 钱数
    // the amount, 去向 the text. 确定 is enabled only once both are chosen.
    int asked = 0;
    // Each cboField(n) combo lists the file's columns with the column index as item data, so
    // findData(k) picks column k. Fields 0, 2 and 7 get columns 0, 1 and 2. Choosing field 0 alone
    // leaves OK disabled.
    const auto answer = [&asked](reports::ColumnMappingDialog* dialog) {
        ++asked;
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"));
        dialog->findChild<QSpinBox*>(QStringLiteral("spnHeadingRow"))->setValue(2);
        const auto field = [dialog](int index) {
            return dialog->findChild<QComboBox*>(QStringLiteral("cboField(%1)").arg(index));
        };
        // Item 0 comes before the columns. The headings come from row 2, which was set just above.
        EXPECT_EQ(field(0)->itemText(1), QStringLiteral("第 1 列：日子"));
        field(0)->setCurrentIndex(field(0)->findData(0));
        EXPECT_FALSE(ok->isEnabled());
        field(2)->setCurrentIndex(field(2)->findData(1));
        field(7)->setCurrentIndex(field(7)->findData(2));
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    // The poll must start before trigger, because trigger returns only after the mapping dialog
    // has closed and the preview is up.
    whenMappingAsked(answer);
    trigger("mnuFile导入账单");
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(preview());
    ASSERT_EQ(preview()->model().rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("3"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("2024/3/1"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("35.5"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("超市"));

    // The same layout again: no question, the same columns.
    trigger("mnuFile导入账单");
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(preview());
    EXPECT_EQ(cell(0, 2), QStringLiteral("35.5"));

    // Another unknown layout, the mapping cancelled: nothing opens.
    style::closeWindow(preview());
    settle();
    offerFile(QStringLiteral("别的.csv"), QStringLiteral("甲,乙\r\n1,2\r\n").toUtf8());
    // Rejecting the mapping ends the import, and no preview window is left open.
    whenMappingAsked([](reports::ColumnMappingDialog* dialog) { dialog->reject(); });
    trigger("mnuFile导入账单");
    EXPECT_FALSE(preview());
}

// Pictures to look at rather than to assert on, taken only when
// PAYDOVE_SCREENSHOTS names a folder: the mapping step and the preview in a
// main window of the size a first start opens with. Run it once more with
// PAYDOVE_TEST_LOCALE=en_US.UTF-8 to see them on an English desktop.
TEST(Look, ImportMappingAndPreview)
{
    const QString folder = qEnvironmentVariable("PAYDOVE_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set PAYDOVE_SCREENSHOTS to take the screenshots";
    // Clearing the stored settings makes main.load() restore nothing, as on a first start.
    QSettings(QStringLiteral("Paydove"), QStringLiteral("Paydove")).clear();
    Ledger ledger;
    AnswersYes prompter;
    Context ctx{ledger.db(), prompter, ledger.clock()};
    const Platform platform({ledger.folder(), ledger.folder(), ledger.folder()});
    MainWindow main(ctx, platform);
    cards::registerWindows(main);
    ledger::registerWindows(main);
    reports::registerWindows(main);
    // Translations are installed before load and show, so every text follows the test's locale.
    installTranslations(*qApp);
    main.load();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QApplication::setActiveWindow(&main);
    const auto card = ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("5"));
    ledger.addSpending(card, QStringLiteral("2024-03-02 00:00:00"), yuan("120"));
    ledger.db().execute(R"(UPDATE cardliushui SET "备注" = ?1)", QStringLiteral("餐厅"));
    ledger.addCard(QStringLiteral("6222020000003333"), QStringLiteral("20"));
    // The cards and the spending were written straight to the database; ledgerChanged makes the
    // open windows read them.
    main.ledgerChanged();

    const QString path = ledger.folder() + QStringLiteral("/微信支付账单.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString text = QStringLiteral("微信支付账单明细\r\n交易日期,交易类型,交易对方,商品,收/支,金额(元),支付方式\r\n");
    // There are 28 daily rows of day*7 yuan and 50 fen; day 3, for example, gives ¥21.50. Every
    // third day is paid from 零钱 and the other days from the card ending 2222.
    for (int day = 1; day <= 28; ++day) {
        text += QStringLiteral("2024-03-%1,商户消费,商户%2,商品%2,支出,¥%3.50,%4\r\n")
                    .arg(day, 2, 10, QLatin1Char('0'))
                    .arg(day)
                    .arg(day * 7)
                    .arg(day % 3 == 0 ? QStringLiteral("零钱") : QStringLiteral("招商银行信用卡(2222)"));
    }
    // These two rows add a duplicate of the existing spending and an income row, so the picture
    // shows both states.
    text += QStringLiteral("2024-03-02,商户消费,餐厅,,支出,¥120.00,招商银行信用卡(2222)\r\n");
    text += QStringLiteral("2024-03-05,转账,朋友,,收入,¥200.00,零钱\r\n");
    file.write(text.toUtf8());
    file.close();
    reports::setOpenFileAsker([path](QWidget*, const QString&, const QString&, const QString&) { return path; });
    // Events are processed first so pending layouts and paints are done before the grab.
    const auto picture = [&folder](QWidget* w, const char* name) {
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
    };
    // The headings of this file need no mapping step, so the preview opens directly.
    main.findChild<QAction*>(QStringLiteral("mnuFile导入账单"))->trigger();
    QApplication::processEvents();
    picture(&main, "import-preview");

    // The mapping step, for a file of headings nobody knows.
    const QString other = ledger.folder() + QStringLiteral("/自制.csv");
    QFile odd(other);
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    odd.write(QStringLiteral("我的记账\r\n日子,钱数,去向\r\n2024-03-01,35.50,超市\r\n").toUtf8());
    odd.close();
    reports::setOpenFileAsker([other](QWidget*, const QString&, const QString&, const QString&) { return other; });
    whenMappingAsked([&picture](reports::ColumnMappingDialog* dialog) {
        picture(dialog, "import-mapping");
        dialog->reject();
    });
    main.findChild<QAction*>(QStringLiteral("mnuFile导入账单"))->trigger();
    // This test has no fixture destructor, so the default open dialog is restored here.
    reports::setOpenFileAsker({});
}

}  // namespace
