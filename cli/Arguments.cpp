/*
 * Parses command-line words into an Invocation checked against a fixed table of nine commands,
 * each with its operand count and its allowed options; it also supplies the help text and the date
 * parser. parseArguments walks the words once: the first word that is not an option picks the
 * command, the words after it are operands, and each option is looked up in that command's table,
 * so command options must follow the command. --help, --version and --data are accepted anywhere.
 * After the walk it checks the operand count, the list name, the output formats and --date, sets
 * error at the first failure and returns no value.
 */
#include "Arguments.h"

#include <array>

namespace cli {

namespace {

// One allowed option; takesValue says whether it needs a value, given after '=' or as the next
// word.
struct OptionRule {
    const char* name;
    bool takesValue;
};

struct CommandRule {
    const char* name;
    int operands;        // how many words follow the command
    const char* wanted;  // what they are, for the message when some are missing
    std::initializer_list<OptionRule> options;
};

// A function-local static, built once on first use; findCommand returns pointers into it that stay
// valid for the rest of the run.
const std::array<CommandRule, 9>& commands()
{
    static const std::array<CommandRule, 9> table = {{
        {"due", 0, "", {{"--json", false}}},
        {"list",
         1,
         "要列出什么（cards、banks、spending、repayments、plans 或 statements）",
         {{"--csv", false}, {"--json", false}, {"--xlsx", true}}},
        {"spend", 2, "卡号和金额", {{"--date", true}, {"--remark", true}, {"--fee", false}, {"--yes", false}}},
        {"repay",
         2,
         "卡号和金额",
         {{"--date", true}, {"--remark", true}, {"--deposit", false}, {"--penalty", true}, {"--yes", false}}},
        {"plan", 3, "卡号、金额和期数", {{"--date", true}, {"--remark", true}, {"--fee", true}, {"--yes", false}}},
        {"import", 1, "要导入的账单文件", {{"--card", true}, {"--dry-run", false}, {"--json", false}}},
        {"undo", 0, "", {}},
        {"redo", 0, "", {}},
        {"history", 0, "", {{"--csv", false}, {"--json", false}}},
    }};
    return table;
}

// The match is exact and case-sensitive: "List" finds no command.
const CommandRule* findCommand(const QString& name)
{
    for (const CommandRule& rule : commands()) {
        if (name == QLatin1String(rule.name))
            return &rule;
    }
    return nullptr;
}

const OptionRule* findOption(const CommandRule& command, const QString& name)
{
    for (const OptionRule& option : command.options) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// "-5" and "-.5" are amounts, not options.
bool isOption(const QString& word)
{
    // Words that do not start with '-', and a lone "-", are operands or the command.
    if (!word.startsWith(u'-') || word.size() < 2)
        return false;
    const QChar second = word[1];
    return !(second.isDigit() || second == u'.');
}

const QStringList& listNames()
{
    static const QStringList names = {QStringLiteral("cards"),    QStringLiteral("banks"),
                                      QStringLiteral("spending"), QStringLiteral("repayments"),
                                      QStringLiteral("plans"),    QStringLiteral("statements")};
    return names;
}

}  // namespace

std::optional<Invocation> parseArguments(const QStringList& words, QString& error)
{
    Invocation out;
    const CommandRule* command = nullptr;
    // After "--" every word, even "--json", is taken as the command or an operand.
    bool operandsOnly = false;  // after "--"
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        // Only the first "--" switches modes; a later "--" is kept as an operand.
        if (!operandsOnly && word == QLatin1String("--")) {
            operandsOnly = true;
            continue;
        }
        if (operandsOnly || !isOption(word)) {
            // The first such word must name a command, so "paydove 1234 spend" fails at "1234".
            if (!command) {
                command = findCommand(word);
                if (!command) {
                    error = QStringLiteral("没有“%1”这个命令。").arg(word);
                    return std::nullopt;
                }
                out.command = word;
            } else {
                out.operands << word;
            }
            continue;
        }

        // --name=value or --name value.
        QString name = word;
        std::optional<QString> attached;
        // Only the first '=' splits the word: "--remark=a=b" gives the name "--remark" and the
        // value "a=b".
        if (const qsizetype eq = word.indexOf(u'='); eq > 0) {
            name = word.left(eq);
            attached = word.mid(eq + 1);
        }
        // The check runs after the split, so "--help=x" also sets help and ignores "x".
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            out.help = true;
            continue;
        }
        if (name == QLatin1String("--version")) {
            out.version = true;
            continue;
        }
        bool takesValue = false;
        // --data belongs to no command, so it may come before the command; when given twice, the
        // later value wins.
        if (name == QLatin1String("--data")) {
            takesValue = true;
        } else {
            // Before a command is seen every other option is unknown: "paydove --json due" fails
            // with the second message.
            const OptionRule* option = command ? findOption(*command, name) : nullptr;
            if (!option) {
                error = command ? QStringLiteral("命令 %1 没有选项 %2。").arg(out.command, name)
                                : QStringLiteral("没有选项 %1（命令的选项写在命令之后）。").arg(name);
                return std::nullopt;
            }
            takesValue = option->takesValue;
        }
        QString value;
        if (takesValue) {
            if (attached) {
                value = *attached;
            } else if (i + 1 < words.size()) {
                value = words[++i];
            } else {
                error = QStringLiteral("选项 %1 后面缺少它的值。").arg(name);
                return std::nullopt;
            }
        } else if (attached) {
            error = QStringLiteral("选项 %1 不带值。").arg(name);
            return std::nullopt;
        }
        if (name == QLatin1String("--data"))
            out.dataFile = value;
        else
            out.options.insert(name, value);
    }

    // Help and version skip every later check: "paydove spend --help" returns with its missing
    // operands unreported.
    if (out.help || out.version)
        return out;
    if (!command) {
        error = QStringLiteral("请给出一个命令：due、list、spend、repay、plan、import、undo、redo 或 history。");
        return std::nullopt;
    }
    // The count must match exactly: "spend 1234" lacks the amount, and "spend 1234 5 6" reports
    // "6" as extra.
    if (out.operands.size() < command->operands) {
        error = QStringLiteral("命令 %1 缺少参数：%2。").arg(out.command, QString::fromUtf8(command->wanted));
        return std::nullopt;
    }
    if (out.operands.size() > command->operands) {
        error = QStringLiteral("多余的参数：%1。").arg(out.operands.mid(command->operands).join(u' '));
        return std::nullopt;
    }
    // operands[0] exists here because list takes one operand and the count has already been
    // checked.
    if (out.command == QLatin1String("list") && !listNames().contains(out.operands[0])) {
        error =
            QStringLiteral("不能列出“%1”：请写 %2 之一。").arg(out.operands[0], listNames().join(QStringLiteral("、")));
        return std::nullopt;
    }
    // The bools add up as integers; two or more formats fail, and the message names --xlsx only
    // when that is one of them, so "--csv --json" gets the shorter message.
    if (out.has(QStringLiteral("--csv")) + out.has(QStringLiteral("--json")) + out.has(QStringLiteral("--xlsx")) > 1) {
        error = out.has(QStringLiteral("--xlsx")) ? QStringLiteral("--csv、--json 和 --xlsx 只能选一个。")
                                                  : QStringLiteral("--csv 和 --json 只能选一个。");
        return std::nullopt;
    }
    // Only commands whose table allows --date can reach this, since any other command has already
    // refused the option.
    if (out.has(QStringLiteral("--date")) && !parseDay(out.value(QStringLiteral("--date")))) {
        error = QStringLiteral("日期“%1”无效：请写成 YYYY-MM-DD，例如 2024-06-05。")
                    .arg(out.value(QStringLiteral("--date")));
        return std::nullopt;
    }
    return out;
}

std::optional<QDate> parseDay(const QString& text)
{
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The range of the editors' date boxes (Qt's date edit).
    if (!day.isValid() || day < QDate(1752, 9, 14) || day > QDate(9999, 12, 31))
        return std::nullopt;
    return day;
}

QString helpText()
{
    // The commands and options listed here restate the table in commands(); a change to one needs
    // the same change in the other.
    return QStringLiteral(
        "用法 / Usage: paydove [--data 文件] 命令 [参数] [选项]\n"
        "\n"
        "Paydove 的命令行：与 mivra、start 使用同一个数据文件、同样的操作和检查。\n"
        "The command line of Paydove: the same data file, operations and checks as mivra and start.\n"
        "\n"
        "命令 / Commands:\n"
        "  due [--json]\n"
        "      更新帐单后列出有应还金额的信用卡（与登录时的还款提醒相同）；没有应还款时什么也不输出。\n"
        "      Brings the statements up to date and lists the cards with an amount due, as the logon\n"
        "      reminder does; prints nothing when nothing is due.\n"
        "  list cards|banks|spending|repayments|plans|statements [--csv|--json|--xlsx 文件]\n"
        "      列出与窗口相同的行和列；--csv 与“导出当前列表…”写出的字节相同；--xlsx 写成 Excel 工作簿。\n"
        "      The rows and columns of the list window; --csv writes what 导出当前列表… writes;\n"
        "      --xlsx writes them as an Excel workbook to the file named.\n"
        "  spend 卡号 金额 [--date YYYY-MM-DD] [--remark 备注] [--fee]\n"
        "      新增一笔消费（--fee：费用、罚息、额度以外的消费）。Records a spending.\n"
        "  repay 卡号 金额 [--date YYYY-MM-DD] [--remark 备注] [--deposit] [--penalty 金额] [--yes]\n"
        "      新增一笔还款（--deposit：存款；--penalty：利息/手续费及其溢出金额）。Records a repayment.\n"
        "  plan 卡号 金额 期数 [--fee 金额] [--date YYYY-MM-DD] [--remark 备注]\n"
        "      新增一笔分期（分期费用默认为 0）。Records an instalment plan (fee 0 unless given).\n"
        "  import 文件 [--card 卡号] [--dry-run] [--json]\n"
        "      导入银行或支付钱包的账单（CSV、TXT、Excel .xlsx、OFX/QFX）：列出每一行将如何导入，\n"
        "      然后把勾选的行作为一次操作写入（“导入 N 笔”，可以撤销）；--dry-run 只列出不写入；\n"
        "      --card：没有写明卡号的行记到这张卡。\n"
        "      Imports a bank statement or a wallet bill: lists what becomes of each row, then writes\n"
        "      the rows it takes as one operation (导入 N 笔, undone as one); --dry-run only lists;\n"
        "      --card: the card of the rows that name none.\n"
        "  undo\n"
        "      撤销最近一次尚未撤销的操作，与 mivra 的“编辑 → 撤销”相同。\n"
        "      Takes back the latest operation not yet undone, as mivra's 编辑 → 撤销 does.\n"
        "  redo\n"
        "      重做最近一次撤销的操作。Puts back the operation undone last.\n"
        "  history [--csv|--json]\n"
        "      列出文件中记下的操作（撤销和重做按此进行），最新的在前：时间、操作、是否撤销。\n"
        "      The operations kept for undo and redo, newest first: time, name, whether undone.\n"
        "\n"
        "卡号可以是完整的卡号，也可以是只属于一张卡的后四位。\n"
        "CARD is a card number, or its last four digits when they belong to one card only.\n"
        "\n"
        "选项 / Options:\n"
        "  --data 文件   使用另一个数据文件（或含有 mivra.dat 的文件夹）。Another data file (or its folder).\n"
        "  --yes         对程序提出的问题回答“是”；没有它时，程序显示问题后停止，不保存任何内容。\n"
        "                Answers Yes to a question; without it the question is printed and nothing is saved.\n"
        "  --help, -h    显示此帮助。Shows this help.\n"
        "  --version     显示版本。Shows the version.\n"
        "\n"
        "数据文件设有登录密码时，除 due 之外的命令都要先输入密码（从终端输入，或从标准输入读第一行）。\n"
        "When the ledger has a login password, every command but due asks for it first (from the\n"
        "terminal, or the first line of standard input).\n"
        "\n"
        "退出码 / Exit codes:\n"
        "  0  完成 / done\n"
        "  1  用法错误 / bad usage\n"
        "  2  被检查拒绝、问题未回答、密码错误或没有可以撤销（重做）的操作，没有保存任何内容 /\n"
        "     refused by a check, a question left unanswered, a wrong password or nothing to undo\n"
        "     (redo); nothing written\n"
        "  3  数据文件无法打开、已损坏或数据库出错，没有保存任何内容 / the data file cannot be opened,\n"
        "     is damaged, or the database failed; nothing written\n");
}

}  // namespace cli
