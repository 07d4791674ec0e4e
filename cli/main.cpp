// paydove, the command line: the ledger's lists, the reminder's rows, the
// three everyday entries (a spending, a repayment, an instalment plan), the
// import of a statement, and undo and redo of any save, run through the same
// engine operations as the windows, on the same data file.
// It links the engine alone: no window system is loaded, ever.

#include "Arguments.h"
#include "ErrorReport.h"
#include "Tables.h"
#include "TerminalPrompter.h"
#include "cards/CardLookup.h"
#include "cards/CardSearch.h"
#include "cards/Credit.h"
#include "import/StatementImport.h"
#include "instalments/InstalmentOps.h"
#include "ledger/RepaymentOps.h"
#include "ledger/SpendingOps.h"
#include "protection/Keyring.h"
#include "protection/Password.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Settings.h"
#include "store/Backup.h"
#include "store/DataFile.h"
#include "store/Database.h"
#include "store/Db.h"
#include "store/Journal.h"
#include "values/Locale.h"
#include "values/Money.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

using namespace cli;

namespace {

void write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

void writeLines(std::FILE* stream, const QStringList& lines)
{
    for (const QString& line : lines)
        write(stream, (line + u'\n').toUtf8());
}

// The data file: --data (a file, or a folder holding mivra.dat), else the one
// the programs use.
QString dataFilePath(const Invocation& invocation, int& argc, char** argv)
{
    if (invocation.dataFile.isEmpty())
        return databasePath(dataFolder(programFolder(argc, argv)));
    const QFileInfo given(invocation.dataFile);
    return given.isDir() ? databasePath(given.absoluteFilePath()) : given.absoluteFilePath();
}

// One line typed on the terminal without showing it, or the first line of
// standard input when that is not a terminal.
QString typedLine(const char* promptText)
{
#ifdef Q_OS_UNIX
    const bool terminal = isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal) {
        std::fputs(promptText, stderr);
        std::fflush(stderr);
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
#else
    (void)promptText;
#endif
    QByteArray line;
    for (int c = std::fgetc(stdin); c != EOF && c != '\n'; c = std::fgetc(stdin))
        line += static_cast<char>(c);
    if (line.endsWith('\r'))
        line.chop(1);
#ifdef Q_OS_UNIX
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
#endif
    return QString::fromUtf8(line);
}

// The ledger's login: the lists and the entries are behind it in mivra, and
// so they are here. The reminder's rows are not (start shows them at logon
// without asking).
bool loggedIn(Db& db, TerminalPrompter& prompter)
{
    if (!password::loginNeeded(db))
        return true;
    if (password::checkLogin(db, typedLine("密码：")))
        return true;
    prompter.tell(QStringLiteral("密码错误，再试一次！"), QStringLiteral("登录"));
    return false;
}

Format formatOf(const Invocation& invocation)
{
    if (invocation.has(QStringLiteral("--csv")))
        return Format::Csv;
    if (invocation.has(QStringLiteral("--json")))
        return Format::Json;
    return Format::Text;
}

// The card the operation is given: a stored number, or the one card whose
// number ends in the four digits typed. Nothing when four digits end several.
std::optional<QString> cardFor(Context& ctx, const QString& typed)
{
    const CardSearch search = searchCard(ctx.db, typed);
    if (search.found == CardSearch::Found::Several) {
        ctx.prompter.tell(severalCardsMessage(search, typed));
        return std::nullopt;
    }
    return search.number;
}

QDate dayOr(const Invocation& invocation, const QDate& today)
{
    return invocation.has(QStringLiteral("--date")) ? *parseDay(invocation.value(QStringLiteral("--date"))) : today;
}

int spend(Context& ctx, const Invocation& invocation)
{
    const auto card = cardFor(ctx, invocation.operands[0]);
    if (!card)
        return Refused;
    // The form as the spending editor fills it for a new spending.
    ledger::SpendingForm form;
    form.date = dayOr(invocation, ctx.clock.today());
    form.card = *card;
    form.amount = invocation.operands[1];
    form.remark = invocation.value(QStringLiteral("--remark"));
    form.fee = invocation.has(QStringLiteral("--fee"));
    return ledger::saveSpending(ctx, form) == ledger::SaveResult::Saved ? Done : Refused;
}

int repay(Context& ctx, const Invocation& invocation)
{
    const auto card = cardFor(ctx, invocation.operands[0]);
    if (!card)
        return Refused;
    ledger::RepaymentForm form;
    form.date = dayOr(invocation, ctx.clock.today());
    form.card = *card;
    form.amount = invocation.operands[1];
    form.remark = invocation.value(QStringLiteral("--remark"));
    form.deposit = invocation.has(QStringLiteral("--deposit"));
    form.interest = invocation.has(QStringLiteral("--penalty"));
    form.overflow = invocation.value(QStringLiteral("--penalty"));
    // The editor offers the two boxes only for an amount above the amount due.
    if (!ledger::extraBoxesAllowed(ctx, form))
        return Refused;
    return ledger::saveRepayment(ctx, form) == ledger::RepaymentResult::Saved ? Done : Refused;
}

int plan(Context& ctx, const Invocation& invocation)
{
    const auto card = cardFor(ctx, invocation.operands[0]);
    if (!card)
        return Refused;
    instalments::InstalmentForm form;
    form.date = dayOr(invocation, ctx.clock.today());
    form.card = *card;
    form.amount = invocation.operands[1];
    form.periods = invocation.operands[2];
    form.fee = invocation.value(QStringLiteral("--fee"), QStringLiteral("0"));
    form.remark = invocation.value(QStringLiteral("--remark"));
    return instalments::saveInstalment(ctx, form) == instalments::SaveResult::Saved ? Done : Refused;
}

// A statement or bill read, its rows planned and, unless --dry-run, the rows
// it takes written as one operation. The planned rows go to standard output
// first, whatever becomes of them.
int importFile(Context& ctx, TerminalPrompter& prompter, const Invocation& invocation, QByteArray& data)
{
    std::optional<std::int64_t> fileCard;
    if (invocation.has(QStringLiteral("--card"))) {
        const QString typed = invocation.value(QStringLiteral("--card"));
        const auto number = cardFor(ctx, typed);
        if (!number)
            return Refused;
        const std::optional<Card> card = loadCard(ctx.db, *number);
        if (!card) {
            prompter.tell(QStringLiteral("没有卡号为“%1”的信用卡。").arg(typed));
            return Refused;
        }
        fileCard = card->id;
    }
    const import::ReadResult read = import::readStatementFile(invocation.operands[0]);
    if (const auto* error = std::get_if<import::ReadError>(&read)) {
        prompter.tell(error->message);
        return Refused;
    }
    const import::SourceTable& table = std::get<import::SourceTable>(read);
    // A layout whose columns the user once chose in the window goes as chosen.
    const import::ColumnMap columns = import::rememberedColumns(table).value_or(import::findColumns(table));
    if (!columns.usable()) {
        prompter.tell(QStringLiteral("无法导入“%1”：找不到日期和金额所在的列。").arg(table.fileName));
        return Refused;
    }
    const import::Plan plan = import::planImport(ctx.db, table, columns, fileCard);
    data = render(planTable(plan), formatOf(invocation));
    if (invocation.has(QStringLiteral("--dry-run")))
        return Done;
    const import::ImportOutcome outcome = import::importPlan(ctx, plan);
    if (!outcome.written) {
        prompter.tell(outcome.refusal);
        return Refused;
    }
    if (outcome.limitRaised > Money())
        tellLimitRaises(prompter, {outcome.limitRaised});
    prompter.note(QStringLiteral("导入 %1 笔").arg(outcome.spendings + outcome.repayments));
    return Done;
}

// Undo and redo, as the edit menu runs them. The engine says why when there
// is nothing to take back or put back, or when it refuses; what went through
// is said here, as the window's status bar says it.
int undoOrRedo(Context& ctx, TerminalPrompter& prompter, bool undo)
{
    const journal::Result result = undo ? journal::undo(ctx) : journal::redo(ctx);
    if (result.outcome != journal::Outcome::Done)
        return Refused;
    prompter.note((undo ? QStringLiteral("已撤销：") : QStringLiteral("已重做：")) + result.name);
    return Done;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Paydove"));
    QCoreApplication::setOrganizationName(QStringLiteral("Paydove"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PAYDOVE_VERSION));
    QLocale::setDefault(chinaLocale());

    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    QString usageError;
    const std::optional<Invocation> invocation = parseArguments(words, usageError);
    if (!invocation) {
        const QString text =
            QStringLiteral("paydove：") + usageError + QStringLiteral("\n运行 paydove --help 查看用法。\n");
        write(stderr, text.toUtf8());
        return BadUsage;
    }
    if (invocation->help) {
        write(stdout, helpText().toUtf8());
        return Done;
    }
    if (invocation->version) {
        write(stdout, QByteArrayLiteral("paydove " PAYDOVE_VERSION "\n"));
        return Done;
    }

    const QString& command = invocation->command;
    // Lists, the reminder's rows and the history put their data on standard
    // output, and every message beside it on standard error.
    // An import's rows are data too; its messages join them on standard
    // output as text, and stay apart from them as JSON.
    const bool printsData = command == QLatin1String("due") || command == QLatin1String("list")
                            || command == QLatin1String("history")
                            || (command == QLatin1String("import") && invocation->has(QStringLiteral("--json")));
    TerminalPrompter prompter(invocation->has(QStringLiteral("--yes")));
    SystemClock clock;
    // Today's copy of the file after the first change of the day, as the
    // ledger makes it: an entry made here is the user's own work too. Made
    // before the database, so that it outlives the connection it follows;
    // under the ledger's key, once it is known.
    // A failure comes from the copy's thread and is told at the end, once
    // the copy's thread has ended.
    QString copyFailed;
    std::optional<backup::Daily> daily;

    const auto finish = [&](int code, const QByteArray& data = {}) {
        if (daily)
            daily->finish();
        if (!copyFailed.isEmpty())
            prompter.note(copyFailed);
        write(stdout, data);
        writeLines(code == Done && !printsData ? stdout : stderr, prompter.messages());
        return code;
    };

    const QString path = dataFilePath(*invocation, argc, argv);
    // A folder given with --data is a ledger's folder, as the programs' own
    // is: a new ledger is made there. A file name that names nothing is a
    // mistake, not a new ledger.
    if (!invocation->dataFile.isEmpty() && !QFileInfo(invocation->dataFile).isDir() && !QFileInfo::exists(path)) {
        prompter.note(QStringLiteral("找不到数据文件“%1”。").arg(QDir::toNativeSeparators(path)));
        return finish(Unusable);
    }
    // The keyring answers through an event loop.
    const QCoreApplication keyringLoop(argc, argv);
    SystemKeyring keyring;
    protection::Questions questions;
    // Where only the login password unlocks the ledger's key, it is asked
    // here as the ledger asks it; the recovery code is the ledger's to ask.
    questions.password = [](const protection::Questions::Unlocks& unlocks) -> std::optional<QString> {
        while (true) {
            const QString typed = typedLine("密码：");
            if (typed.isEmpty())
                return std::nullopt;
            if (unlocks(typed))
                return typed;
            std::fputs("密码错误，再试一次！\n", stderr);
        }
    };
    protection::Access access = openProgramLedger(path, prompter, {keyring, questions, true, false});
    if (!access.db) {
        if (access.gaveUp)
            return finish(Refused);
        return finish(Unusable);
    }
    std::unique_ptr<Db> db = std::move(access.db);
    daily.emplace(access.key.sqlcipher, clock, [&copyFailed](const QString& message) { copyFailed = message; });
    // A password that unwrapped the ledger's key was the login.
    const bool passwordGiven = access.key.password.has_value();

    Context ctx{*db, prompter, clock};
    try {
        if (command == QLatin1String("due")) {
            const Table due = readDue(ctx);
            // Nothing due: nothing at all, as start ends without a window.
            return finish(Done, due.rows.empty() ? QByteArray() : render(due, formatOf(*invocation)));
        }
        if (!passwordGiven && !loggedIn(*db, prompter))
            return finish(Refused);
        if (command == QLatin1String("list") && invocation->has(QStringLiteral("--xlsx"))) {
            const QString file = invocation->value(QStringLiteral("--xlsx"));
            if (const auto failure =
                    writeWorkbook(readList(ctx, invocation->operands[0]), invocation->operands[0], file)) {
                prompter.note(QStringLiteral("文件“%1”没有保存：%2").arg(QDir::toNativeSeparators(file), *failure));
                return finish(Refused);
            }
            return finish(Done);
        }
        if (command == QLatin1String("list"))
            return finish(Done, render(readList(ctx, invocation->operands[0]), formatOf(*invocation)));
        if (command == QLatin1String("history"))
            return finish(Done, render(readHistory(*db), formatOf(*invocation)));

        daily->attach(*db);
        int code = Refused;
        QByteArray data;
        if (command == QLatin1String("spend"))
            code = spend(ctx, *invocation);
        else if (command == QLatin1String("repay"))
            code = repay(ctx, *invocation);
        else if (command == QLatin1String("plan"))
            code = plan(ctx, *invocation);
        else if (command == QLatin1String("import"))
            code = importFile(ctx, prompter, *invocation, data);
        else
            code = undoOrRedo(ctx, prompter, command == QLatin1String("undo"));
        return finish(code, data);
    } catch (const TerminalPrompter::Unanswered& question) {
        prompter.note(question.question);
        prompter.note(QStringLiteral("（没有保存任何内容。要回答“是”，请加上 --yes 再运行一次。）"));
        return finish(Refused);
    } catch (const FatalError& fatal) {
        // The ledger is damaged: what the operation began was rolled back as
        // the error left it.
        prompter.note(fatal.text());
        return finish(Unusable);
    } catch (const std::exception& e) {
        reportDatabaseError(prompter, e);
        return finish(Unusable);
    }
}
