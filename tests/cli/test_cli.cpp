// paydove run as a user runs it: the built program on a ledger in a temporary
// folder (--data), under the key the settings hold. Every command, its
// refusals with their exit codes (and the file left as it was), the lists read
// back against the engine's own readers, and the file that cannot be used.

#include "TerminalPrompter.h"
#include "TestSupport.h"
#include "XlsxSheet.h"
#include "cards/BankOps.h"
#include "cards/CardOps.h"
#include "cards/CardSearch.h"
#include "instalments/InstalmentOps.h"
#include "ledger/RepaymentOps.h"
#include "ledger/SpendingOps.h"
#include "ledger/StatementOverviewOps.h"
#include "protection/Password.h"
#include "reminder/DueCards.h"
#include "reports/Csv.h"
#include "seams/Settings.h"
#include "store/Database.h"
#include "store/Journal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A and C both end in 1111, so typing 1111 names two cards. B is the only card ending in 2468.
const QString kCardA = QStringLiteral("6225880000001111");
const QString kCardB = QStringLiteral("6225880000002468");  // the card most commands name by "2468"
const QString kCardC = QStringLiteral("6225880099991111");  // shares "1111" with A

// One finished run of the program. The code stays -1 when the program did not start, did not
// finish in time, or did not exit normally.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
    QByteArray outBytes;
};

// Puts the exit code and both outputs into a failed check's message.
std::string show(const Outcome& run)
{
    return "exit " + std::to_string(run.code) + "\nstdout: " + run.out.toStdString()
           + "\nstderr: " + run.err.toStdString();
}

// Writes `input` to the program's standard input and then closes it. A password read finds the end
// of input instead of waiting, and the 60-second wait can end.
Outcome runProgram(const QStringList& args, const QByteArray& input = {},
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PAYDOVE_PROGRAM), args);
    // The default Outcome, whose code of -1 matches no expected exit code.
    if (!process.waitForStarted(30000))
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    Outcome run;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The raw bytes are kept beside the decoded text for byte-exact comparisons of CSV and JSON
    // output.
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Each test gets a fresh ledger with cards A, B and C. The child program finds the database key in
// this run's settings.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The child reads the key where the programs read it: the settings
        // in this test run's own XDG_CONFIG_HOME.
        settings::setValue(QStringLiteral("DatabaseKey"), QStringLiteral("test-key"));
        // B's bill day is today's day of the month. A spending dated 40 days ago therefore lies
        // before a bill day that has passed, while A and C bill on the 5th.
        ledger.addCard(kCardA, QStringLiteral("5"));
        cardB = ledger.addCard(kCardB, QString::number(today.day()));
        ledger.addCard(kCardC, QStringLiteral("5"));
    }
    // Removes the key again, so the next test's settings start without it.
    void TearDown() override { settings::setValue(QStringLiteral("DatabaseKey"), QVariant()); }

    QString file() const { return databasePath(ledger.folder()); }
    // Every run of the fixture opens the fixture's ledger file through --data.
    Outcome run(QStringList args, const QByteArray& input = {})
    {
        args << QStringLiteral("--data") << file();
        return runProgram(args, input);
    }
    // Spending on card B billed 40 days ago, and the statements brought up to
    // date: 300 due.
    void billCardB()
    {
        ledger.addSpending(cardB, today.addDays(-40).toString(Qt::ISODate) + QStringLiteral(" 12:00:00"), yuan("300"));
        ASSERT_EQ(run({QStringLiteral("due")}).code, 0);
    }
    // The first column of the first row as an int, or -1 when the query yields no row.
    int count(const char* sql)
    {
        Statement st = ledger.db().prepare(sql);
        return st.next() ? static_cast<int>(st.int64(0)) : -1;
    }

    const QDate today = QDate::currentDate();
    Ledger ledger;
    std::int64_t cardB = 0;
};

// On Linux, ldd must list QtCore but neither QtGui nor QtWidgets. On other systems the test checks
// nothing.
TEST_F(Cli, ProgramLinksNoWindowSystem)
{
#ifdef Q_OS_LINUX
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(PAYDOVE_PROGRAM)});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
    EXPECT_TRUE(libraries.contains(QStringLiteral("libQt6Core")));
    EXPECT_FALSE(libraries.contains(QStringLiteral("libQt6Gui")));
    EXPECT_FALSE(libraries.contains(QStringLiteral("libQt6Widgets")));
#endif
}

// Wrong usage exits 1, points to paydove --help on stderr, prints nothing on stdout and leaves the
// rows unchanged. The cases are a missing or unknown command, too few or too many arguments, a
// flag without its value, an impossible date, two output formats at once, --xlsx without a file,
// and arguments to undo or redo.
TEST_F(Cli, BadUsageEndsWithOneAndTouchesNothing)
{
    const QString before = ledgerRows(ledger.db());
    const std::vector<QStringList> cases = {
        {},
        {QStringLiteral("nope")},
        {QStringLiteral("spend"), QStringLiteral("2468")},
        {QStringLiteral("spend"), QStringLiteral("2468"), QStringLiteral("5"), QStringLiteral("6")},
        {QStringLiteral("spend"), QStringLiteral("2468"), QStringLiteral("5"), QStringLiteral("--deposit")},
        {QStringLiteral("spend"), QStringLiteral("2468"), QStringLiteral("5"), QStringLiteral("--date"),
         QStringLiteral("2024-02-30")},
        {QStringLiteral("repay"), QStringLiteral("2468"), QStringLiteral("5"), QStringLiteral("--penalty")},
        {QStringLiteral("list"), QStringLiteral("things")},
        {QStringLiteral("list"), QStringLiteral("cards"), QStringLiteral("--csv"), QStringLiteral("--json")},
        {QStringLiteral("list"), QStringLiteral("cards"), QStringLiteral("--csv"), QStringLiteral("--xlsx"),
         QStringLiteral("x.xlsx")},
        {QStringLiteral("list"), QStringLiteral("cards"), QStringLiteral("--xlsx")},
        {QStringLiteral("due"), QStringLiteral("--fee=3")},
        {QStringLiteral("undo"), QStringLiteral("1")},
        {QStringLiteral("redo"), QStringLiteral("--yes")},
        {QStringLiteral("history"), QStringLiteral("--csv"), QStringLiteral("--json")},
    };
    for (const QStringList& args : cases) {
        const Outcome r = run(args);
        EXPECT_EQ(r.code, 1) << args.join(u' ').toStdString() << "\n" << show(r);
        EXPECT_TRUE(r.err.contains(QStringLiteral("paydove --help"))) << show(r);
        EXPECT_TRUE(r.out.isEmpty()) << show(r);
    }
    EXPECT_EQ(ledgerRows(ledger.db()), before);

    // --help needs no --data, exits 0 and shows both the Chinese and the English usage.
    const Outcome help = runProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("用法")) && help.out.contains(QStringLiteral("Usage")));
}

// Each refusal exits 2 with the editor's own message on stderr and nothing on stdout. Card B is
// billed first, so the repayment cases meet 300 due.
TEST_F(Cli, RefusalsEndWithTwoSayTheEditorsWordsAndWriteNothing)
{
    billCardB();
    const QString before = ledgerRows(ledger.db());
    struct Case {
        QStringList args;
        QString said;  // on standard error
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("spend"), QStringLiteral("0000"), QStringLiteral("5")}, errorcode::spendingCardNumber()},
        {{QStringLiteral("spend"), QStringLiteral("2468"), QStringLiteral("abc")}, QStringLiteral("金额请输入数字！")},
        // Four digits that end two cards name neither.
        {{QStringLiteral("spend"), QStringLiteral("1111"), QStringLiteral("5")},
         QStringLiteral("尾号为1111的信用卡有2张：\n") + kCardA + u'\n' + kCardC},
        // The question, unanswered without --yes.
        {{QStringLiteral("repay"), QStringLiteral("2468"), QStringLiteral("500")},
         QStringLiteral(
             "还款金额溢出！如果是罚款系统会添加消费罚款记录！\n在扣除完应还金额后，如有余款是否保存为存款记录？\n"
             "（没有保存任何内容。要回答“是”，请加上 --yes 再运行一次。）")},
        // The editor offers 存款 and 利息/手续费 only above the amount due.
        {{QStringLiteral("repay"), QStringLiteral("2468"), QStringLiteral("50"), QStringLiteral("--deposit")},
         QStringLiteral("还款金额大于应还金额（300元）时，才能选择“存款”或“利息/手续费”！")},
        {{QStringLiteral("repay"), QStringLiteral("2468"), QStringLiteral("500"), QStringLiteral("--penalty"),
          QStringLiteral("abc"), QStringLiteral("--yes")},
         QStringLiteral("溢出金额请输入数字！")},
        {{QStringLiteral("repay"), QStringLiteral("0000"), QStringLiteral("50"), QStringLiteral("--deposit")},
         errorcode::repaymentCardNumber()},
        {{QStringLiteral("plan"), QStringLiteral("2468"), QStringLiteral("5000"), QStringLiteral("3")},
         QStringLiteral("您所要分期的金额大于您已消费金额，操作失败！")},
        {{QStringLiteral("plan"), QStringLiteral("2468"), QStringLiteral("100"), QStringLiteral("x")},
         QStringLiteral("期数输入非数字！")},
        {{QStringLiteral("plan"), QStringLiteral("2468"), QStringLiteral("100"), QStringLiteral("361")},
         QStringLiteral("期数请输入1到360之间的整数！")},
        {{QStringLiteral("plan"), QStringLiteral("2468"), QStringLiteral("100"), QStringLiteral("3"),
          QStringLiteral("--fee"), QStringLiteral("y")},
         QStringLiteral("费用请输入数字！")},
    };
    // The rows are compared after each case, so one refusal that writes is caught on its own.
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(u' ').toStdString() << "\n" << show(r);
        EXPECT_TRUE(r.err.contains(c.said)) << c.said.toStdString() << "\n" << show(r);
        EXPECT_TRUE(r.out.isEmpty()) << show(r);
        EXPECT_EQ(ledgerRows(ledger.db()), before) << c.args.join(u' ').toStdString();
    }
}

TEST_F(Cli, SpendingIsSavedAsTheEditorSavesIt)
{
    // The card is named by its last four digits. The second run below names it by its full number.
    Outcome r = run({QStringLiteral("spend"), QStringLiteral("2468"), QStringLiteral("12.5"),
                     QStringLiteral("--remark"), QStringLiteral("午饭")});
    ASSERT_EQ(r.code, 0) << show(r);
    EXPECT_EQ(r.out, QStringLiteral("消费更新成功！\n"));
    r = run({QStringLiteral("spend"), kCardB, QStringLiteral("3"), QStringLiteral("--fee"), QStringLiteral("--date"),
             QStringLiteral("2024-02-29")});
    ASSERT_EQ(r.code, 0) << show(r);

    {
        Statement st = ledger.db().prepare(
            R"(SELECT "卡号id", "消费日期", "消费金额", "备注", "是否费用" FROM cardliushui ORDER BY "编号")");
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.text(0), QString::number(cardB));
        // With no --date the spending is dated today at midnight.
        EXPECT_EQ(st.text(1), today.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
        EXPECT_EQ(st.money(2), yuan("12.5"));
        EXPECT_EQ(st.text(3), QStringLiteral("午饭"));
        // A spending without --fee is not marked as a fee; the second run with --fee is.
        EXPECT_FALSE(st.flag(4));
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.text(1), QStringLiteral("2024-02-29 00:00:00"));
        EXPECT_EQ(st.text(3), QStringLiteral("无"));  // an empty remark, as the editor stores it
        EXPECT_TRUE(st.flag(4));
    }  // the statement ends its read: the rows below are read afresh
    // A fee takes nothing from the available credit; the lunch does.
    EXPECT_EQ(ledger.statement(cardB).available, yuan("9987.5"));

    // More than is available: the editor's message about the raised limit.
    r = run({QStringLiteral("spend"), QStringLiteral("2468"), QStringLiteral("10000")});
    ASSERT_EQ(r.code, 0) << show(r);
    // Available credit was 9987.5, so spending 10000 is 12.5 short. The limit is raised by exactly
    // the shortfall, 10000 + 12.5 = 10012.5, and the spending is then saved.
    EXPECT_EQ(r.out, QStringLiteral("您的可用余额不足，系统默认您是申请了临时额度，已经更改了卡片额度！增加了12.5元\n"
                                    "消费更新成功！\n"));
    EXPECT_EQ(ledger.cardLimit(cardB), yuan("10012.5"));
    // The day's copy of the file was taken before the first change.
    EXPECT_FALSE(QDir(ledger.folder() + QStringLiteral("/backup")).isEmpty());
}

TEST_F(Cli, RepaymentAsksItsQuestionAndYesAnswersIt)
{
    // Nothing billed yet: the editor asks before it saves.
    Outcome r = run({QStringLiteral("repay"), QStringLiteral("2468"), QStringLiteral("50"), QStringLiteral("--yes")});
    ASSERT_EQ(r.code, 0) << show(r);
    EXPECT_EQ(r.out, QStringLiteral(
                         "此卡号目前无须还款！如果是罚款系统会添加消费罚款记录！\n保存为存款请按‘是’\n（--yes：是）\n"
                         "还款更新成功！\n"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cardhuan"), 1);

    // Above the amount due with a penalty: the penalty spending is booked.
    billCardB();
    r = run({QStringLiteral("repay"), QStringLiteral("2468"), QStringLiteral("400"), QStringLiteral("--penalty"),
             QStringLiteral("5"), QStringLiteral("--remark"), QStringLiteral("还清")});
    // Repaying 400 against 300 due asks the overflow question. Without --yes it stays unanswered
    // and the run exits 2.
    EXPECT_EQ(r.code, 2) << show(r);  // the question again, unanswered
    // The --flag=value forms are accepted alongside separate values.
    r = run({QStringLiteral("repay"), QStringLiteral("2468"), QStringLiteral("400"), QStringLiteral("--penalty=5"),
             QStringLiteral("--remark=还清"), QStringLiteral("--yes")});
    ASSERT_EQ(r.code, 0) << show(r);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("系统会添加消费罚款记录！\n"))) << show(r);
    // Amounts are stored in ten-thousandths of a yuan: the penalty of 5 is 50000 and the repayment
    // of 400 is 4000000.
    EXPECT_EQ(
        count(
            R"(SELECT COUNT(*) FROM cardliushui WHERE "备注" = '还款操作时系统自动生成的罚款记录' AND "消费金额" = 50000)"),
        1);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM cardhuan WHERE "备注" = '还清' AND "还款金额" = 4000000)"), 1);
}

TEST_F(Cli, PlanIsSavedAsTheEditorSavesIt)
{
    billCardB();
    const Outcome r =
        run({QStringLiteral("plan"), QStringLiteral("2468"), QStringLiteral("200"), QStringLiteral("3"),
             QStringLiteral("--fee"), QStringLiteral("6"), QStringLiteral("--remark"), QStringLiteral("电视")});
    ASSERT_EQ(r.code, 0) << show(r);
    EXPECT_EQ(r.out, QStringLiteral("分期更新成功！\n"));
    const std::vector<instalments::PlanRow> plans = instalments::planRows(ledger.db());
    ASSERT_EQ(plans.size(), 1U);
    EXPECT_EQ(plans[0][instalments::plancol::CardNumber], kCardB);
    EXPECT_EQ(plans[0][instalments::plancol::Amount], QStringLiteral("200"));
    EXPECT_EQ(plans[0][instalments::plancol::Fee], QStringLiteral("6"));
    // (200 + 6) / 3 = 68.666…, shown rounded to two decimals as 68.67.
    EXPECT_EQ(plans[0][instalments::plancol::PerPeriod], QStringLiteral("68.67"));
    EXPECT_EQ(plans[0][instalments::plancol::Remark], QStringLiteral("电视"));
    // Three periods, an amount row and a fee row each, beside the billed 300.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cardliushui"), 7);
}

// The rows paydove prints with --json (the history, an import's plan), as texts.
std::vector<QStringList> jsonRows(const Outcome& run)
{
    // Each cell goes through toString, so a cell that is not a string reads as empty text. Output
    // that is not a JSON object gives no rows at all.
    std::vector<QStringList> rows;
    for (const QJsonValue& row :
         QJsonDocument::fromJson(run.outBytes).object().value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows.push_back(cells);
    }
    return rows;
}

// The journal as the engine reads it: which operations, and whether undone.
QStringList journalOf(Db& db)
{
    // One text per entry: id, name and 是 or 否 for undone, in the order journal::history returns
    // them.
    QStringList out;
    for (const journal::HistoryEntry& entry : journal::history(db))
        out << QString::number(entry.id) + u'|' + entry.name
                   + (entry.undone ? QStringLiteral("|是") : QStringLiteral("|否"));
    return out;
}

TEST_F(Cli, UndoTakesASaveBackAndRedoPutsItBack)
{
    billCardB();
    // What a spending beyond the credit changes: its row, the card's limit
    // (raised by the shortfall) and the available credit.
    const auto ledgerState = [this] {
        QStringList state;
        Statement st = ledger.db().prepare(R"(SELECT "编号", "消费金额", "备注" FROM cardliushui ORDER BY "编号")");
        while (st.next())
            state << st.text(0) + u'|' + st.text(1) + u'|' + st.text(2);
        // The limit and the available credit are part of the state, since a spending beyond the
        // credit changes both.
        state << ledger.cardLimit(cardB).toString() << ledger.statement(cardB).available.toString();
        return state;
    };
    const QStringList before = ledgerState();
    Outcome r = run({QStringLiteral("spend"), QStringLiteral("2468"), QStringLiteral("10000"),
                     QStringLiteral("--remark"), QStringLiteral("电脑")});
    ASSERT_EQ(r.code, 0) << show(r);
    const QStringList after = ledgerState();
    ASSERT_NE(after, before);
    const std::vector<journal::HistoryEntry> kept = journal::history(ledger.db());
    ASSERT_EQ(kept.size(), 1U);
    // The single journal entry's name is what undo and redo print after 已撤销： and 已重做：.
    const QString name = kept[0].name;

    r = run({QStringLiteral("history"), QStringLiteral("--json")});
    ASSERT_EQ(r.code, 0) << show(r);
    EXPECT_EQ(jsonRows(r), std::vector<QStringList>({{kept[0].time, name, QStringLiteral("否")}}));

    // Reading the history writes nothing, so it takes no copy; undo is a
    // write and takes the day's copy first.
    const QString backups = ledger.folder() + QStringLiteral("/backup");
    // Removing the backup folder lets the test see whether a command makes a new copy.
    ASSERT_TRUE(QDir(backups).removeRecursively());
    r = run({QStringLiteral("history")});
    ASSERT_EQ(r.code, 0) << show(r);
    EXPECT_FALSE(QDir(backups).exists());

    r = run({QStringLiteral("undo")});
    ASSERT_EQ(r.code, 0) << show(r);
    EXPECT_EQ(r.out, QStringLiteral("已撤销：") + name + u'\n');
    // Undo restores the spending rows, the limit and the available credit as they were before the
    // spend.
    EXPECT_EQ(ledgerState(), before);
    EXPECT_FALSE(QDir(backups).isEmpty());
    r = run({QStringLiteral("history"), QStringLiteral("--json")});
    EXPECT_EQ(jsonRows(r), std::vector<QStringList>({{kept[0].time, name, QStringLiteral("是")}}));

    r = run({QStringLiteral("redo")});
    ASSERT_EQ(r.code, 0) << show(r);
    EXPECT_EQ(r.out, QStringLiteral("已重做：") + name + u'\n');
    // Redo brings back the state after the spend, row id included.
    EXPECT_EQ(ledgerState(), after);  // the same row, under the same id

    // Nothing left to put back; undone again, nothing left to take back.
    // Said on standard error, nothing written.
    const auto nothingTo = [this](const char* command, const QString& said) {
        const QString unchanged = ledgerRows(ledger.db());
        const Outcome refused = run({QString::fromLatin1(command)});
        EXPECT_EQ(refused.code, 2) << show(refused);
        EXPECT_EQ(refused.err, said) << show(refused);
        EXPECT_TRUE(refused.out.isEmpty()) << show(refused);
        EXPECT_EQ(ledgerRows(ledger.db()), unchanged);
    };
    nothingTo("redo", QStringLiteral("没有可以重做的操作。\n"));
    // Undoing the redone spend leaves nothing to undo, which the second refusal checks.
    ASSERT_EQ(run({QStringLiteral("undo")}).code, 0);
    nothingTo("undo", QStringLiteral("没有可以撤销的操作。\n"));
}

// Another program changed a row the undo (or the redo) would put back: it
// refuses, names the operation and writes nothing, the journal included.
TEST_F(Cli, UndoAndRedoRefuseARowChangedByAnotherProgram)
{
    billCardB();
    struct Case {
        const char* command;
        bool undoFirst;
        const char* change;  // through the test's own connection, a second one
        QString said;
    };
    // The first case edits the remark of the newest spending row and then asks for undo. The
    // second undoes first, then lowers the available credit of every statement row, and asks for
    // redo.
    const std::vector<Case> cases = {
        {"undo", false,
         R"(UPDATE cardliushui SET "备注" = '改过' WHERE "编号" = (SELECT max("编号") FROM cardliushui))",
         QStringLiteral("无法撤销“")},
        {"redo", true, R"(UPDATE cardzhang SET "当前可用余额" = "当前可用余额" - 10000)", QStringLiteral("无法重做“")},
    };
    // Both cases run in turn on the same ledger, each beginning with a new spending of 12.5 on
    // card B.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(run({QStringLiteral("spend"), QStringLiteral("2468"), QStringLiteral("12.5")}).code, 0);
        if (c.undoFirst) {
            ASSERT_EQ(run({QStringLiteral("undo")}).code, 0);
        }
        const std::vector<journal::HistoryEntry> kept = journal::history(ledger.db());
        ASSERT_FALSE(kept.empty());
        const QString name = kept.front().name;
        ledger.db().execute(c.change);
        const QString before = ledgerRows(ledger.db());
        // The journal is captured after the outside change, so any write by the refused command
        // would show as a difference.
        const QStringList journalBefore = journalOf(ledger.db());

        const Outcome r = run({QString::fromLatin1(c.command)});
        EXPECT_EQ(r.code, 2) << show(r);
        EXPECT_TRUE(r.err.startsWith(c.said + name + QStringLiteral("”："))) << show(r);
        EXPECT_TRUE(r.err.contains(QStringLiteral("没有做任何更改。"))) << show(r);
        EXPECT_TRUE(r.out.isEmpty()) << show(r);
        EXPECT_EQ(ledgerRows(ledger.db()), before);
        // A refused undo or redo leaves the journal as it was: no entry changes its undone mark.
        EXPECT_EQ(journalOf(ledger.db()), journalBefore);
    }
}

TEST_F(Cli, ListsShowTheWindowsRowsInEveryFormat)
{
    billCardB();
    // The bank's short name holds a comma and quotes. Below, a remark starts with = and contains a
    // line break. These texts exercise how the CSV, JSON and workbook writers handle such cells.
    ledger.db().execute(R"(INSERT INTO bank ("名称", "简称", "备注") VALUES ('招商银行', '招行, "总行"', '无'))");
    ASSERT_EQ(run({QStringLiteral("spend"), QStringLiteral("2468"), QStringLiteral("12.5"), QStringLiteral("--remark"),
                   QStringLiteral("=SUM(A1)\n第二行")})
                  .code,
              0);
    ASSERT_EQ(run({QStringLiteral("repay"), QStringLiteral("2468"), QStringLiteral("100")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("plan"), QStringLiteral("2468"), QStringLiteral("100"), QStringLiteral("2")}).code,
              0);
    // Every card has a CVV, which no list and no export shows.
    const QString cvv = QStringLiteral("0739");
    // Every card gets the same CVV, so it can be searched for in each list's output.
    ledger.db().execute(R"(UPDATE card SET "CVV" = ?1)", cvv);

    // Turns each engine row, whatever its type, into a QStringList so all six lists compare the
    // same way.
    const auto asLists = [](const auto& rows) {
        std::vector<QStringList> out;
        for (const auto& row : rows)
            out.push_back(QStringList(row.begin(), row.end()));
        return out;
    };
    Db& db = ledger.db();
    std::vector<ledger::SpendingTexts> spending;
    ledger::spendingRows(db, [&](const ledger::SpendingTexts& row) { spending.push_back(row); });
    std::vector<ledger::RepaymentRow> repayments;
    ledger::forEachRepaymentRow(db, [&](const ledger::RepaymentRow& row) { repayments.push_back(row); });
    struct List {
        const char* name;
        ListColumns columns;
        std::vector<QStringList> rows;
    };
    // Each command-line list is checked against the engine's own reader for the same table.
    const std::vector<List> lists = {
        {"cards", cards::cardColumns(), asLists(cards::cardRows(db))},
        {"banks", cards::bankColumns(), asLists(cards::loadBankRows(db))},
        {"spending", ledger::spendingColumns(), asLists(spending)},
        {"repayments", ledger::repaymentColumns(), asLists(repayments)},
        {"plans", instalments::planColumns(), asLists(instalments::planRows(db))},
        {"statements", ledger::statementColumns(), asLists(ledger::statementRows(db))},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.name);
        ASSERT_FALSE(list.rows.empty());
        QStringList headings;
        for (const ListColumn& c : list.columns)
            headings << QString::fromUtf8(c.heading);
        const QString name = QString::fromLatin1(list.name);

        const Outcome csv = run({QStringLiteral("list"), name, QStringLiteral("--csv")});
        ASSERT_EQ(csv.code, 0) << show(csv);
        // The CSV must equal reports::csvText byte for byte. Grid row 0 is the headings and grid
        // row r is the engine's row r − 1.
        EXPECT_EQ(csv.outBytes, reports::csvText(static_cast<int>(list.rows.size()) + 1,
                                                 static_cast<int>(headings.size()), [&](int r, int c) {
                                                     return r == 0 ? headings[c]
                                                                   : list.rows[static_cast<std::size_t>(r - 1)][c];
                                                 }));

        const Outcome json = run({QStringLiteral("list"), name, QStringLiteral("--json")});
        ASSERT_EQ(json.code, 0) << show(json);
        QJsonParseError error{};
        const QJsonObject doc = QJsonDocument::fromJson(json.outBytes, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << show(json);
        QStringList columns;
        for (const QJsonValue& v : doc.value(QStringLiteral("columns")).toArray())
            columns << v.toString();
        EXPECT_EQ(columns, headings);
        std::vector<QStringList> rows;
        for (const QJsonValue& row : doc.value(QStringLiteral("rows")).toArray()) {
            QStringList cells;
            for (const QJsonValue& v : row.toArray())
                cells << v.toString();
            rows.push_back(cells);
        }
        EXPECT_EQ(rows, list.rows);
        // The CVV set above must appear in no JSON row and nowhere in the CSV text.
        for (const QStringList& row : rows)
            EXPECT_FALSE(row.contains(cvv)) << row.join(u',').toStdString();
        EXPECT_FALSE(csv.out.contains(cvv));

        // A workbook, as the list export writes one: every column of its own kind.
        const QString book = QDir(ledger.folder()).filePath(name + QStringLiteral(".xlsx"));
        const Outcome xlsx = run({QStringLiteral("list"), name, QStringLiteral("--xlsx"), book});
        ASSERT_EQ(xlsx.code, 0) << show(xlsx);
        EXPECT_TRUE(xlsx.out.isEmpty()) << show(xlsx);
        // The workbook file must be readable by neither group nor others.
        EXPECT_EQ(QFile(book).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions());
        const xlsx::Sheet sheet = xlsx::readSheet(book);
        for (int c = 0; c < static_cast<int>(headings.size()); ++c) {
            // Column letters count up from A, which covers up to 26 columns. Only the first data
            // row is checked, and its empty cells are skipped.
            const QString column = QChar(u'A' + c);
            EXPECT_EQ(sheet.at(column + u'1').value, headings[c]);
            const QString text = list.rows[0][c];
            if (text.isEmpty())
                continue;
            const xlsx::Cell& cell = sheet.at(column + u'2');
            const ColumnKind kind = list.columns[static_cast<std::size_t>(c)].kind;
            // A Text column must hold a text cell with the same value. Every other kind must hold
            // a number cell.
            EXPECT_EQ(cell.number, kind != ColumnKind::Text) << headings[c].toStdString();
            if (kind == ColumnKind::Text) {
                EXPECT_EQ(cell.value, text);
            }
        }

        // Text: a line for the headings and one for each row, every line's
        // cells starting where the heading's do.
        const Outcome text = run({QStringLiteral("list"), name});
        ASSERT_EQ(text.code, 0) << show(text);
        // Blank lines are dropped, leaving one line for the headings and one per row.
        const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(list.rows.size()) + 1) << show(text);
        // Splitting at runs of two or more spaces must give back the headings.
        EXPECT_EQ(lines[0].split(QRegularExpression(QStringLiteral(" {2,}"))), headings);
    }
}

TEST_F(Cli, DuePrintsTheRemindersRowsOrNothing)
{
    // Nothing due: nothing printed, in either form.
    for (const QStringList& args :
         {QStringList{QStringLiteral("due")}, QStringList{QStringLiteral("due"), QStringLiteral("--json")}}) {
        // With nothing due, both the text and the --json form print no bytes at all and exit 0.
        const Outcome r = run(args);
        EXPECT_EQ(r.code, 0) << show(r);
        EXPECT_TRUE(r.outBytes.isEmpty()) << show(r);
    }

    // Unlike billCardB, due is not run beforehand, so this due run itself finds the 300 due.
    ledger.addSpending(cardB, today.addDays(-40).toString(Qt::ISODate) + QStringLiteral(" 12:00:00"), yuan("300"));
    const Outcome r = run({QStringLiteral("due"), QStringLiteral("--json")});
    ASSERT_EQ(r.code, 0) << show(r);
    const QJsonObject doc = QJsonDocument::fromJson(r.outBytes).object();
    QStringList columns;
    for (const QJsonValue& v : doc.value(QStringLiteral("columns")).toArray())
        columns << v.toString();
    EXPECT_EQ(columns, reminder::headings());
    // The engine's own reminder rows, read after the child run, are what the JSON must match cell
    // for cell.
    const std::vector<reminder::DueCard> due = reminder::dueCards(ledger.db(), today);
    ASSERT_EQ(due.size(), 1U);
    const QJsonArray rows = doc.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 1);
    for (int c = 0; c < static_cast<int>(due[0].size()); ++c)
        EXPECT_EQ(rows[0].toArray()[c].toString(), due[0][static_cast<std::size_t>(c)]);
    // Column 6 holds the 300 due.
    EXPECT_EQ(due[0][6], QStringLiteral("300"));
}

TEST_F(Cli, AFileThatCannotBeUsedEndsWithThree)
{
    billCardB();
    // A card without its statement row: the save meets a damaged ledger.
    ledger.db().execute(R"(INSERT INTO card ("卡号", "帐单日") VALUES ('6225880000007777', '5'))");
    const QString before = ledgerRows(ledger.db());

    Outcome r = run({QStringLiteral("spend"), QStringLiteral("7777"), QStringLiteral("5")});
    EXPECT_EQ(r.code, 3) << show(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("系统错误！错误号： XF_0_CM1_01  程序需要关闭！"))) << show(r);
    EXPECT_EQ(ledgerRows(ledger.db()), before);

    // Another key in the settings: the programs' own reason, the file untouched.
    QTemporaryDir otherConfig;
    // The child gets an empty config home, so it does not find this run's DatabaseKey.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), otherConfig.path());
    QString reason;
    try {
        // The expected reason is taken from opening the file in-process with a wrong key, not from
        // a fixed wording.
        openDatabaseFile(file(), settings::databaseKey() + "-other");
    } catch (const OpenError& e) {
        reason = e.message();
    }
    ASSERT_FALSE(reason.isEmpty());
    r = runProgram({QStringLiteral("list"), QStringLiteral("cards"), QStringLiteral("--data"), file()}, {}, env);
    EXPECT_EQ(r.code, 3) << show(r);
    EXPECT_TRUE(r.err.startsWith(reason)) << show(r);
    EXPECT_EQ(ledgerRows(ledger.db()), before);

    // No file of that name (a typing mistake makes no new ledger), and a file
    // that is no ledger at all.
    QTemporaryDir dir;
    // A path to no file exits 3, and the file is not created.
    r = runProgram({QStringLiteral("due"), QStringLiteral("--data"), dir.filePath(QStringLiteral("nothing.dat"))});
    EXPECT_EQ(r.code, 3) << show(r);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nothing.dat"))));
    QFile text(dir.filePath(QStringLiteral("notes.dat")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // 4096 bytes of x are not a ledger. Opening the file exits 3 with a message.
    text.write(QByteArray(4096, 'x'));
    text.close();
    r = runProgram({QStringLiteral("due"), QStringLiteral("--data"), text.fileName()});
    EXPECT_EQ(r.code, 3) << show(r);
    EXPECT_FALSE(r.err.isEmpty());
}

TEST_F(Cli, TheLoginPasswordGuardsAllButTheReminder)
{
    billCardB();
    // From here on, every command but due reads the password from standard input.
    password::store(ledger.db(), QStringLiteral("口令-1"));
    // A save to undo, made with the password.
    Outcome r = run({QStringLiteral("spend"), QStringLiteral("2468"), QStringLiteral("5")},
                    QStringLiteral("口令-1\n").toUtf8());
    ASSERT_EQ(r.code, 0) << show(r);
    const QString before = ledgerRows(ledger.db());

    // A wrong password or no input at all exits 2 with 密码错误，再试一次！ and writes nothing. Reading
    // commands such as list and history are refused as well.
    const std::vector<std::pair<QStringList, QByteArray>> refused = {
        {{QStringLiteral("spend"), QStringLiteral("2468"), QStringLiteral("5")}, "wrong\n"},
        {{QStringLiteral("list"), QStringLiteral("cards")}, {}},
        {{QStringLiteral("undo")}, "wrong\n"},
        {{QStringLiteral("history")}, {}},
    };
    for (const auto& [args, input] : refused) {
        r = run(args, input);
        EXPECT_EQ(r.code, 2) << show(r);
        EXPECT_TRUE(r.err.contains(QStringLiteral("密码错误，再试一次！"))) << show(r);
        EXPECT_TRUE(r.out.isEmpty()) << show(r);
    }
    EXPECT_EQ(ledgerRows(ledger.db()), before);

    // The right password unlocks list as well as the earlier spend.
    r = run({QStringLiteral("list"), QStringLiteral("cards")}, QStringLiteral("口令-1\n").toUtf8());
    EXPECT_EQ(r.code, 0) << show(r);
    EXPECT_TRUE(r.out.contains(kCardB));
    // start shows the amounts due at logon without a password; so does due.
    r = run({QStringLiteral("due")});
    EXPECT_EQ(r.code, 0) << show(r);
    EXPECT_TRUE(r.out.contains(kCardB));
}

// A question met part way through a save: the exception leaves the
// transaction, which rolls back what the save had written.
TEST(TerminalPrompter, AnUnansweredQuestionRollsBackTheSave)
{
    Ledger ledger;
    // false: ask throws Unanswered instead of answering.
    TerminalPrompter prompter(false);
    const auto save = [&] {
        Transaction tx(ledger.db());
        ledger.db().execute(R"(INSERT INTO bank ("名称") VALUES ('招商银行'))");
        // The CR inside the question becomes a newline in the exception's text.
        prompter.ask(QStringLiteral("确认？\r继续"), QStringLiteral("提示"), Buttons::YesNo);
        // Not reached: the throw leaves the Transaction uncommitted, and the bank row is gone
        // afterwards.
        tx.commit();
    };
    try {
        save();
        FAIL() << "the question was answered";
    } catch (const TerminalPrompter::Unanswered& question) {
        EXPECT_EQ(question.question, QStringLiteral("确认？\n继续"));
    }
    EXPECT_TRUE(cards::loadBankRows(ledger.db()).empty());

    // true: ask answers Yes to YesNo and Ok to OkCancel. Each question is recorded with a note
    // naming the answer given.
    TerminalPrompter yes(true);
    EXPECT_EQ(yes.ask(QStringLiteral("确认？"), QStringLiteral("提示"), Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(yes.ask(QStringLiteral("导出？"), QStringLiteral("提示"), Buttons::OkCancel), Answer::Ok);
    EXPECT_EQ(yes.messages(),
              QStringList({QStringLiteral("确认？\n（--yes：是）"), QStringLiteral("导出？\n（--yes：确定）")}));
}

TEST(CardSearch, ANumberOrFourDigitsThatEndOneCard)
{
    Ledger ledger;
    ledger.addCard(kCardA, QStringLiteral("5"));
    ledger.addCard(kCardB, QStringLiteral("5"));
    ledger.addCard(kCardC, QStringLiteral("5"));
    // A card whose whole number is 2468 is found as Number, ahead of kCardB's tail.
    ledger.addCard(QStringLiteral("2468"), QStringLiteral("5"));  // a card numbered as another's tail
    ledger.addCard(QStringLiteral("6225000011113579"), QStringLiteral("5"));
    // Two cards with one number still give Tail, not Several, for 3579.
    ledger.addCard(QStringLiteral("6225000011113579"), QStringLiteral("5"));  // one number, twice
    using F = CardSearch::Found;
    struct Case {
        QString typed;
        F found;
        QString number;
    };
    // Fewer than four digits, or a non-digit, gives None. In every case but Tail the number echoes
    // the typed text.
    const std::vector<Case> cases = {
        {kCardB, F::Number, kCardB},
        {QStringLiteral("2468"), F::Number, QStringLiteral("2468")},
        {QStringLiteral("3579"), F::Tail, QStringLiteral("6225000011113579")},
        {QStringLiteral("1111"), F::Several, QStringLiteral("1111")},
        {QStringLiteral("9999"), F::None, QStringLiteral("9999")},
        {QStringLiteral("111"), F::None, QStringLiteral("111")},
        {QStringLiteral("x111"), F::None, QStringLiteral("x111")},
    };
    for (const Case& c : cases) {
        const CardSearch found = searchCard(ledger.db(), c.typed);
        EXPECT_EQ(found.found, c.found) << c.typed.toStdString();
        EXPECT_EQ(found.number, c.number) << c.typed.toStdString();
    }
    // Several lists the matching full numbers, A before C.
    EXPECT_EQ(searchCard(ledger.db(), QStringLiteral("1111")).candidates, QStringList({kCardA, kCardC}));
}

}  // namespace

TEST_F(Cli, ImportListsTheRowsWritesThemAsOneOperationAndNothingTheSecondTime)
{
    const QString statement = ledger.folder() + QStringLiteral("/对账单.csv");
    {
        QFile csv(statement);
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        // A title line comes before the header, and a totals line (合计) ends the file. The planned
        // rows are numbered 3 to 5, their line numbers in the file. The negative amount becomes a
        // repayment of 100, and the unknown tail 9999 is marked 未知的卡.
        csv.write("招商银行信用卡对账单\n"
                  "交易日期,交易摘要,人民币金额,卡号末四位\n"
                  "2026-12-01,星巴克,28.00,2468\n"
                  "2026-12-02,网上还款,-100.00,2468\n"
                  "2026-12-03,面馆,18.00,9999\n"
                  "合计,,-54.00,\n");
    }
    const QString cardName = QStringLiteral("卡") + kCardB + QStringLiteral("（尾号2468）");
    const std::vector<QStringList> planned = {
        {"3", "2026-12-01", "28", "消费", cardName, "星巴克", "导入"},
        {"4", "2026-12-02", "100", "还款", cardName, "网上还款", "导入"},
        {"5", "2026-12-03", "18", "消费", "9999", "面馆", "未知的卡"},
    };

    // A dry run lists the rows and writes nothing.
    Outcome r = run({QStringLiteral("import"), statement, QStringLiteral("--dry-run"), QStringLiteral("--json")});
    // The dry run prints the plan with --json and writes no rows.
    ASSERT_EQ(r.code, 0) << show(r);
    EXPECT_EQ(jsonRows(r), planned);
    EXPECT_EQ(count("SELECT count(*) FROM cardliushui") + count("SELECT count(*) FROM cardhuan"), 0);

    r = run({QStringLiteral("import"), statement});
    ASSERT_EQ(r.code, 0) << show(r);
    // The real import writes the two rows of the known card and skips the unknown one. The two are
    // journalled as one operation named 导入 2 笔.
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("导入 2 笔\n"))) << show(r);
    EXPECT_TRUE(r.out.contains(QStringLiteral("未知的卡"))) << show(r);
    EXPECT_EQ(count("SELECT count(*) FROM cardliushui"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM cardhuan"), 1);
    ASSERT_EQ(journal::history(ledger.db()).size(), 1U);
    EXPECT_EQ(journal::history(ledger.db())[0].name, QStringLiteral("导入 2 笔"));

    // The second time every row is known: nothing to write, said on standard error.
    r = run({QStringLiteral("import"), statement, QStringLiteral("--json")});
    // On the second import both rows are recognised as 已记录, nothing is written, and the run exits
    // 2.
    EXPECT_EQ(r.code, 2) << show(r);
    EXPECT_EQ(jsonRows(r)[0].back(), QStringLiteral("已记录"));
    EXPECT_EQ(jsonRows(r)[1].back(), QStringLiteral("已记录"));
    EXPECT_EQ(r.err, QStringLiteral("没有要导入的行。\n"));
    EXPECT_EQ(count("SELECT count(*) FROM cardliushui"), 1);

    // One undo removes both imported rows together.
    r = run({QStringLiteral("undo")});
    ASSERT_EQ(r.code, 0) << show(r);
    EXPECT_EQ(r.out, QStringLiteral("已撤销：导入 2 笔\n"));
    EXPECT_EQ(count("SELECT count(*) FROM cardliushui") + count("SELECT count(*) FROM cardhuan"), 0);
}

TEST_F(Cli, AnOfxStatementSignsFromTheAccountsSide)
{
    // In OFX a purchase on the card is a debit, negative; a refund and a
    // payment are credits, positive.
    const QString statement = ledger.folder() + QStringLiteral("/statement.ofx");
    {
        QFile ofx(statement);
        ASSERT_TRUE(ofx.open(QIODevice::WriteOnly));
        // The statement names the card by its full number in ACCTID. Its tags follow the SGML form
        // without closing tags.
        ofx.write("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
                  "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
                  "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20261210120000"
                  "<LANGUAGE>CHI</SONRS></SIGNONMSGSRSV1>"
                  "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>"
                  "<CCSTMTRS><CURDEF>CNY<CCACCTFROM><ACCTID>6225880000002468</CCACCTFROM>"
                  "<BANKTRANLIST><DTSTART>20261101<DTEND>20261130"
                  "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261104<TRNAMT>-88.50<FITID>A1<NAME>Supermarket</STMTTRN>"
                  "<STMTTRN><TRNTYPE>PAYMENT<DTPOSTED>20261125<TRNAMT>50.00<FITID>A2<NAME>Payment</STMTTRN>"
                  "</BANKTRANLIST><LEDGERBAL><BALAMT>-38.50<DTASOF>20261130</LEDGERBAL></CCSTMTRS>"
                  "</CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>");
    }
    const QString cardName = QStringLiteral("卡") + kCardB + QStringLiteral("（尾号2468）");
    // The TRNAMT of -88.50 becomes a spending of 88.5, and 50.00 a repayment of 50. Rows are
    // numbered from 1 in statement order.
    const std::vector<QStringList> planned = {
        {"1", "2026-11-04", "88.5", "消费", cardName, "Supermarket", "导入"},
        {"2", "2026-11-25", "50", "还款", cardName, "Payment", "导入"},
    };
    const Outcome r = run({QStringLiteral("import"), statement, QStringLiteral("--json")});
    ASSERT_EQ(r.code, 0) << show(r);
    EXPECT_EQ(jsonRows(r), planned);
    EXPECT_EQ(count("SELECT count(*) FROM cardliushui"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM cardhuan"), 1);
}

TEST_F(Cli, ImportRefusesWhatItCannotUseAndWritesNothing)
{
    const QString notes = ledger.folder() + QStringLiteral("/notes.csv");
    {
        QFile csv(notes);
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("摘要,金额\n午餐,10\n");
    }
    const QString missing = ledger.folder() + QStringLiteral("/missing.csv");
    struct Case {
        QStringList args;
        int code;
    };
    // A missing file, a file without a date column, or a --card that two cards end in exits 2.
    // import without a file is a usage error and exits 1.
    const Case cases[] = {
        {{QStringLiteral("import"), missing}, 2},
        {{QStringLiteral("import"), notes}, 2},                                                    // no date column
        {{QStringLiteral("import"), notes, QStringLiteral("--card"), QStringLiteral("1111")}, 2},  // two cards end so
        {{QStringLiteral("import")}, 1},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        SCOPED_TRACE(show(r));
        EXPECT_EQ(r.code, c.code);
        EXPECT_FALSE(r.err.isEmpty());
    }
    // No refused import wrote a row or a journal entry.
    EXPECT_EQ(count("SELECT count(*) FROM cardliushui") + count("SELECT count(*) FROM cardhuan"), 0);
    EXPECT_TRUE(journal::history(ledger.db()).empty());
}
