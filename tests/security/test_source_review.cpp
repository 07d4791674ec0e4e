// The security review, kept as tests so that it holds for code written later:
// no SQL text joined with a value, no secret in a message or a log, the export
// readable by its owner only, web addresses limited to http and https, and no
// program started from a path a user typed.

#include "Platform.h"
#include "TestSupport.h"
#include "cards/ExportOps.h"
#include "protection/Password.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The folders of the program's own code.
const char* const kSourceFolders[] = {"engine",      "gui",      "shell",   "cards", "ledger", "instalments",
                                      "calculators", "reminder", "reports", "app",   "cli"};

struct SourceFile {
    QString path;  // relative to the source tree
    QString code;  // comments replaced by blanks, string literals kept
};

// Comments become blanks, so that a comment quoting a query is not code.
QString withoutComments(const QString& text)
{
    QString out = text;
    qsizetype i = 0;
    const qsizetype n = out.size();
    while (i < n) {
        const QChar c = out[i];
        if (c == u'R' && i + 1 < n && out[i + 1] == u'"') {  // raw literal R"delim( ... )delim"
            const qsizetype open = out.indexOf(u'(', i + 2);
            if (open < 0)
                break;
            const QString close = u')' + out.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = out.indexOf(close, open);
            i = end < 0 ? n : end + close.size();
        } else if (c == u'"' || c == u'\'') {
            ++i;
            while (i < n && out[i] != c) {
                if (out[i] == u'\\')
                    ++i;
                ++i;
            }
            ++i;
        } else if (c == u'/' && i + 1 < n && out[i + 1] == u'/') {
            while (i < n && out[i] != u'\n')
                out[i++] = u' ';
        } else if (c == u'/' && i + 1 < n && out[i + 1] == u'*') {
            while (i < n && !(out[i] == u'*' && i + 1 < n && out[i + 1] == u'/')) {
                if (out[i] != u'\n')
                    out[i] = u' ';
                ++i;
            }
            if (i < n)
                out[i++] = u' ';
            if (i < n)
                out[i++] = u' ';
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<SourceFile> sources()
{
    std::vector<SourceFile> files;
    const QDir root(QStringLiteral(PAYDOVE_SOURCE_DIR));
    for (const char* folder : kSourceFolders) {
        QDirIterator it(root.filePath(QString::fromUtf8(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            files.push_back(
                {root.relativeFilePath(file.fileName()), withoutComments(QString::fromUtf8(file.readAll()))});
        }
    }
    return files;
}

// A string literal with its place in the code.
struct Literal {
    qsizetype begin;  // at the prefix (R, u8, ...) or the opening quote
    qsizetype end;    // just past the closing quote
    QString text;
};

std::vector<Literal> literals(const QString& code)
{
    std::vector<Literal> out;
    qsizetype i = 0;
    const qsizetype n = code.size();
    while (i < n) {
        if (code[i] == u'\'') {  // a character literal such as '"'
            i = code.indexOf(u'\'', i + (i + 1 < n && code[i + 1] == u'\\' ? 3 : 2)) + 1;
            if (i <= 0)
                break;
            continue;
        }
        if (code[i] == u'R' && i + 1 < n && code[i + 1] == u'"' && (i == 0 || !code[i - 1].isLetterOrNumber())) {
            const qsizetype open = code.indexOf(u'(', i + 2);
            const QString close = u')' + code.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = code.indexOf(close, open);
            if (open < 0 || end < 0)
                break;
            out.push_back({i, end + close.size(), code.mid(open + 1, end - open - 1)});
            i = end + close.size();
            continue;
        }
        if (code[i] == u'"') {
            qsizetype j = i + 1;
            while (j < n && code[j] != u'"') {
                if (code[j] == u'\\')
                    ++j;
                ++j;
            }
            out.push_back({i, j + 1, code.mid(i + 1, j - i - 1)});
            i = j + 1;
            continue;
        }
        ++i;
    }
    return out;
}

bool isSqlText(const QString& text)
{
    static const QRegularExpression keyword(QStringLiteral(
        R"(\b(SELECT|INSERT|UPDATE|DELETE|WHERE|VALUES|PRAGMA|CREATE|DROP|ALTER|ATTACH|SAVEPOINT|RELEASE|FROM|JOIN)"
        R"(|SET|INTO|LIMIT|ORDER BY|GROUP BY|AND|OR|LIKE)\b)"));
    return keyword.match(text).hasMatch();
}

// The expression that starts at `pos`: names, member access, calls and
// subscripts with their balanced brackets.
QString operandAt(const QString& code, qsizetype pos)
{
    qsizetype i = pos;
    int depth = 0;
    while (i < code.size()) {
        const QChar c = code[i];
        if (c == u'(' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u']') {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0
                   && !(c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'.'
                        || (c == u'-' && i + 1 < code.size() && code[i + 1] == u'>')
                        || (c == u'>' && i > 0 && code[i - 1] == u'-'))) {
            break;
        }
        ++i;
    }
    return code.mid(pos, i - pos);
}

// The expression that ends just before `pos` (blanks before it skipped).
QString operandBefore(const QString& code, qsizetype pos)
{
    qsizetype i = pos;
    while (i > 0 && code[i - 1].isSpace())
        --i;
    const qsizetype end = i;
    int depth = 0;
    while (i > 0) {
        const QChar c = code[i - 1];
        if (c == u')' || c == u']') {
            ++depth;
        } else if (c == u'(' || c == u'[') {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0 && !(c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'.' || c == u'"')) {
            break;
        }
        --i;
    }
    return code.mid(i, end - i);
}

// What an SQL literal is joined with: the operand on the other side of a +,
// %, << or .arg(, when that operand is not itself a literal. One entry per
// join: "<file>: <operand>".
std::vector<std::string> sqlJoins(const QString& path, const QString& code)
{
    // After a literal: closing brackets of QStringLiteral( or std::string(, then the join.
    static const QRegularExpression after(QStringLiteral(R"(^[\s)]*(\+|%|<<|\.arg\s*\()\s*)"));
    // Before a literal: the join, then an opening QStringLiteral( or std::string(.
    static const QRegularExpression before(
        QStringLiteral(R"((\+|%|<<)\s*((QStringLiteral|QLatin1String|QString|std::string)\s*\()?\s*$)"));
    // A constant initialised with SQL text.
    static const QRegularExpression constant(QStringLiteral(R"((\w+)\s*(\[\s*\])?\s*=\s*(QStringLiteral\s*\()?\s*$)"));

    std::vector<std::string> joins;
    std::set<QString> sqlConstants;
    const std::vector<Literal> all = literals(code);
    std::set<qsizetype> literalStarts;
    for (const Literal& l : all)
        literalStarts.insert(l.begin);
    const auto note = [&](const QString& operand) {
        joins.push_back(path.toStdString() + ": " + operand.toStdString());
    };

    for (const Literal& l : all) {
        if (!isSqlText(l.text))
            continue;
        const qsizetype from = std::max<qsizetype>(0, l.begin - 200);
        const QString head = code.mid(from, l.begin - from);
        if (const auto m = constant.match(head); m.hasMatch())
            sqlConstants.insert(m.captured(1));
        if (const auto m = after.match(code.mid(l.end, 300)); m.hasMatch()) {
            const qsizetype at = l.end + m.capturedLength(0);
            if (m.captured(1).startsWith(u'.')) {
                const qsizetype close = code.indexOf(u')', at);
                note(code.mid(at, close - at).trimmed());
            } else if (!literalStarts.contains(at)) {
                note(operandAt(code, at));
            }
        }
        if (const auto m = before.match(head); m.hasMatch()) {
            const QString operand = operandBefore(code, from + m.capturedStart(0));
            if (!operand.endsWith(u'"'))
                note(operand);
        }
    }
    // A constant holding SQL text, joined with anything.
    for (const QString& name : sqlConstants) {
        const QRegularExpression use(QStringLiteral(R"((\+|%|<<)\s*\b%1\b|\b%1\b\s*\)?\s*(\+|%|<<))").arg(name));
        for (auto it = use.globalMatch(code); it.hasNext(); it.next())
            note(name);
    }
    return joins;
}

// The layers of the program, lowest first. A file may include the headers of
// its own layer and of those below it, never of one above: the engine knows
// no window, the shared widgets no program.
int layerOf(const QString& path)
{
    const QString top = path.section(u'/', 0, 0);
    if (top == u"engine")
        return 0;
    if (top == u"gui")
        return 1;
    if (top == u"shell")
        return 2;
    if (top == u"app" || top == u"reminder" || top == u"cli")
        return 4;
    return 3;  // the windows of each subsystem
}

// Every include that runs against the layers, as "file: header": a header of
// a higher layer, or under engine/ any header of Qt's Gui or Widgets modules
// (`qtGuiHeaders`: the names in those modules' include folders).
std::vector<std::string> layerBreaches(const std::vector<SourceFile>& files, const std::set<QString>& qtGuiHeaders)
{
    // Where each header of the tree lives; a bare name is looked for beside
    // the including file first, as the compiler does.
    std::map<QString, std::vector<QString>> byName;
    for (const SourceFile& file : files)
        byName[file.path.section(u'/', -1)].push_back(file.path);
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"),
                                            QRegularExpression::MultilineOption);
    std::vector<std::string> breaches;
    for (const SourceFile& file : files) {
        const int layer = layerOf(file.path);
        const QString folder = file.path.section(u'/', 0, -2);
        auto it = include.globalMatch(file.code);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString header = m.captured(2);
            bool breach = false;
            if (m.captured(1) == u"<") {
                const QString module = header.section(u'/', 0, 0);
                breach = layer == 0 && (module == u"QtGui" || module == u"QtWidgets" || qtGuiHeaders.contains(header));
            } else {
                const QString name = header.section(u'/', -1);
                const auto found = byName.find(name);
                if (found == byName.end())
                    continue;
                QString target;
                std::vector<QString> matches;
                for (const QString& candidate : found->second) {
                    if (candidate == folder + u'/' + header) {
                        target = candidate;
                        break;
                    }
                    if (candidate == header || candidate.endsWith(u'/' + header))
                        matches.push_back(candidate);
                }
                if (target.isEmpty() && matches.size() == 1)
                    target = matches.front();
                if (!target.isEmpty())
                    breach = layerOf(target) > layer;
            }
            if (breach)
                breaches.push_back(file.path.toStdString() + ": " + header.toStdString());
        }
    }
    return breaches;
}

// The header names of Qt's Gui and Widgets modules, from their include
// folders as the build found them.
std::set<QString> qtGuiHeaders()
{
    std::set<QString> names;
    for (const QString& dir : QStringLiteral(PAYDOVE_QT_GUI_INCLUDES).split(u'|', Qt::SkipEmptyParts)) {
        const QString module = QDir(dir).dirName();
        if (module != u"QtGui" && module != u"QtWidgets")
            continue;
        for (const QString& name : QDir(dir).entryList(QDir::Files))
            names.insert(name);
    }
    return names;
}

}  // namespace

TEST(SourceReview, TheScannerFindsSqlJoinedWithAValue)
{
    const QString bad = withoutComments(
        QStringLiteral("void f(Db& db, const QString& name) {\n"
                       "  db.prepare(\"SELECT * FROM card WHERE x = '\" + name + \"'\");\n"
                       "  db.execute(QStringLiteral(R\"(DELETE FROM bank WHERE \"名称\" = '%1')\").arg(name));\n"
                       "  const char* kFind = \"SELECT 1 FROM pwd WHERE pwd = \";\n"
                       "  db.prepare(std::string(kFind) + name.toStdString());\n"
                       "  // db.prepare(\"SELECT \" + commentedOut);\n"
                       "  db.prepare(\"SELECT 1 \" \"FROM card\");\n"
                       "}\n"));
    const auto joins = sqlJoins(QStringLiteral("bad.cpp"), bad);
    const std::vector<std::string> expected = {"bad.cpp: name", "bad.cpp: name", "bad.cpp: kFind"};
    EXPECT_EQ(joins, expected);
}

TEST(SourceReview, NoSqlTextIsJoinedWithAValue)
{
    // Every join of SQL text in the program, each with the reason it holds no
    // value: only the program's own names and numbers go into SQL text.
    const std::set<std::string> allowed = {
        // The column list of a card, a constant of the same file.
        "engine/cards/CardLookup.cpp: kCardColumns",
        // The column list of a bank, a constant of the same file.
        "engine/cards/BankOps.cpp: kBankColumns",
        // Table and column names, checked against the schema before use.
        "engine/cards/CardLookup.cpp: table, column",
        // The table names of the schema, read from its own list.
        "engine/store/Schema.cpp: table.name",
        // The depth of a savepoint, a counter of the database layer.
        "engine/store/Db.cpp: std::to_string(m_depth)",
        // The shared FROM clause of two queries, a constant of the same file.
        "engine/reminder/DueCards.cpp: kDueRows",
        // The journal's statements and triggers, made once (makeStatements)
        // from the schema's own table and column names and the journal's
        // own texts; every value goes in as a parameter.
        "engine/store/Journal.cpp: t.name",
        "engine/store/Journal.cpp: names",
        "engine/store/Journal.cpp: values",
        "engine/store/Journal.cpp: column",
        "engine/store/Journal.cpp: table",
        "engine/store/Journal.cpp: same",
        "engine/store/Journal.cpp: set",
        "engine/store/Journal.cpp: setValues",
        "engine/store/Journal.cpp: all",
        "engine/store/Journal.cpp: allValues",
        "engine/store/Journal.cpp: on",
        "engine/store/Journal.cpp: prefix",
        "engine/store/Journal.cpp: updateOf",
        "engine/store/Journal.cpp: when",
        // The comparison of a ledger rewritten under its own key with the
        // original: the schema's own table names and SQLite's.
        "engine/protection/Protection.cpp: table",
    };
    std::vector<std::string> found;
    std::set<std::string> seen;
    for (const SourceFile& file : sources()) {
        for (const std::string& join : sqlJoins(file.path, file.code)) {
            seen.insert(join);
            if (!allowed.contains(join))
                found.push_back(join);
        }
    }
    // Each known join is still found: the scan reads the tree, and a join
    // that is gone leaves the list.
    EXPECT_EQ(seen.size() - found.size(), allowed.size());
    for (const std::string& a : allowed)
        EXPECT_TRUE(seen.contains(a)) << "no longer joined: " << a;
    EXPECT_TRUE(found.empty()) << "SQL text joined with a value:\n"
                               << [&] {
                                      std::string all;
                                      for (const auto& f : found)
                                          all += "  " + f + "\n";
                                      return all;
                                  }();
}

TEST(SourceReview, NoSecretReachesALogOrAMessage)
{
    // No log output names the key, a password or its hash.
    static const QRegularExpression logCall(QStringLiteral(
        R"((qDebug|qInfo|qWarning|qCritical|qFatal|std::cerr|std::clog|std::cout|fprintf|printf|syslog|puts)\b[^;]*;)"));
    static const QRegularExpression secret(QStringLiteral(R"(key|pwd|password|hash|secret)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const SourceFile& file : sources()) {
        auto it = logCall.globalMatch(file.code);
        while (it.hasNext()) {
            const QString call = it.next().captured(0);
            EXPECT_FALSE(secret.match(call).hasMatch()) << file.path.toStdString() << ": " << call.toStdString();
        }
    }

    // A wrong key: the message says what is wrong without the key itself.
    Ledger ledger;  // a file under the default key
    const QByteArray key = "Key-4f1c9a-do-not-show";
    try {
        openDatabase(ledger.folder(), key);
        FAIL() << "a file under another key opened";
    } catch (const OpenError& e) {
        EXPECT_FALSE(e.message().contains(QString::fromLatin1(key)));
        EXPECT_FALSE(e.message().contains(QStringLiteral("tevtev")));
    }
    // A failing statement names the statement, never the values bound to it.
    const QString typed = QStringLiteral("Pa55word-9e3b");
    password::store(ledger.db(), typed);
    const QString hash = password::stored(ledger.db());
    ASSERT_FALSE(hash.isEmpty());
    try {
        ledger.db().execute(R"(INSERT INTO pwd ("编号", "pwd") VALUES (?1, ?2), (?1, ?2))", 1, hash);
        FAIL() << "a duplicate id was taken";
    } catch (const DbError& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_FALSE(text.contains(hash)) << e.what();
        EXPECT_FALSE(text.contains(typed));
    }
}

TEST(SourceReview, TheExportIsReadableByItsOwnerOnlyEvenOverAnOlderFile)
{
    Ledger ledger;
    const QString path = QDir(ledger.folder()).filePath(QStringLiteral("cards.txt"));
    QFile older(path);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("old");
    older.close();
    older.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                         | QFileDevice::ReadOther | QFileDevice::WriteOther);
    ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"));
    ledger.prompter().expect(QString(), Answer::Yes);
    ledger.prompter().expect(QString(), Answer::Ok);
    ledger.prompter().expect(QStringLiteral("导出资料完成！"));
    ASSERT_EQ(cards::exportCards(ledger.ctx(), ledger.folder(), QStringLiteral("cards")), cards::ExportResult::Written);
    const auto mode = QFileInfo(path).permissions();
    EXPECT_EQ(mode
                  & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                     | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(mode & QFileDevice::ReadOwner);
}

TEST(SourceReview, OnlyHttpAndHttpsAddressesAreOpened)
{
    struct Case {
        const char* text;
        const char* opened;  // nullptr: nothing is opened
    };
    const Case cases[] = {
        {"https://bank.example/card", "https://bank.example/card"},
        {"HTTP://Bank.Example", "http://bank.example"},
        {"  www.bank.example  ", "http://www.bank.example"},
        {"file:///etc/passwd", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"javascript:alert(1)", nullptr},
        {"data:text/html,<script>", nullptr},
        {"ftp://bank.example", nullptr},
        {"smb://server/share", nullptr},
        {"mailto:a@b.example", nullptr},
        {"\\\\server\\share\\x.exe", nullptr},
        {"C:\\Windows\\System32\\calc.exe", nullptr},
        {"http://", nullptr},
        {"https:/bank.example", nullptr},
        {"", nullptr},
    };
    std::vector<QUrl> opened;
    const Platform platform({QStringLiteral("/opt/paydove"), QString(), QString()},
                            {[&](const QUrl& url) {
                                 opened.push_back(url);
                                 return true;
                             },
                             [](const QString&) { return true; }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        opened.clear();
        EXPECT_EQ(platform.openWebAddress(QString::fromUtf8(c.text)), c.opened != nullptr);
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].toString(), QString::fromUtf8(c.opened));
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST(SourceReview, NoProgramIsStartedFromATypedPath)
{
    // Only the platform layer opens files and addresses or starts programs,
    // and only the program's own two programs by their fixed names.
    static const QRegularExpression launch(QStringLiteral(
        R"(\b(QProcess|QDesktopServices|startDetached|ShellExecute\w*|CreateProcess\w*|(?<![\w:.>])system\s*\(|popen\s*\(|exec[lv]p?e?\s*\(|posix_spawn\w*))"));
    static const QRegularExpression startCall(
        QStringLiteral(R"(\bstartProgram\s*\(\s*(QStringLiteral\s*\("[^"]*"\)|[^)]*))"));
    for (const SourceFile& file : sources()) {
        if (file.path == QLatin1String("shell/Platform.cpp") || file.path == QLatin1String("shell/Platform.h"))
            continue;
        EXPECT_FALSE(launch.match(file.code).hasMatch())
            << file.path.toStdString() << ": " << launch.match(file.code).captured(0).toStdString();
        auto it = startCall.globalMatch(file.code);
        while (it.hasNext()) {
            const QString argument = it.next().captured(1).trimmed();
            EXPECT_TRUE(argument == QLatin1String(R"(QStringLiteral("start"))")
                        || argument == QLatin1String(R"(QStringLiteral("mivra"))"))
                << file.path.toStdString() << ": startProgram(" << argument.toStdString() << ")";
        }
    }

    // The platform layer starts nothing but a program beside this one.
    std::vector<QString> started;
    const Platform platform({QStringLiteral("/opt/paydove"), QString(), QString()}, {[](const QUrl&) { return true; },
                                                                                     [&](const QString& path) {
                                                                                         started.push_back(path);
                                                                                         return true;
                                                                                     }});
    for (const char* name : {"../../bin/sh", "/bin/sh", "..", ".", "", "a\\b", "sub/start"})
        EXPECT_FALSE(platform.startProgram(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(platform.startProgram(QStringLiteral("start")));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], QStringLiteral("/opt/paydove/start"));
}

TEST(SourceReview, TheLayerScannerFindsAnIncludeThatRunsBackUp)
{
    const std::vector<SourceFile> planted = {
        {QStringLiteral("engine/Bad.cpp"),
         QStringLiteral("#include \"Bad.h\"\n#include \"Db.h\"\n#include \"FlexGrid.h\"\n#include <QWidget>\n"
                        "#include <QtGui/QColor>\n#include <QString>\n#include <vector>\n")},
        {QStringLiteral("engine/Bad.h"), QString()},
        {QStringLiteral("engine/store/Db.h"), QString()},
        {QStringLiteral("gui/FlexGrid.h"), QStringLiteral("#include \"Db.h\"\n#include <QTableView>\n")},
        {QStringLiteral("shell/MainWindow.cpp"),
         QStringLiteral("#include \"cards/Register.h\"\n#include \"FlexGrid.h\"\n")},
        {QStringLiteral("cards/Register.h"), QStringLiteral("#include \"MainWindow.h\"\n")},
        {QStringLiteral("shell/MainWindow.h"), QString()},
    };
    const std::vector<std::string> expected = {"engine/Bad.cpp: FlexGrid.h", "engine/Bad.cpp: QWidget",
                                               "engine/Bad.cpp: QtGui/QColor",
                                               "shell/MainWindow.cpp: cards/Register.h"};
    EXPECT_EQ(layerBreaches(planted, {QStringLiteral("QWidget"), QStringLiteral("QTableView")}), expected);
    // The build's own list of Qt's Gui and Widgets headers is read.
    const std::set<QString> gui = qtGuiHeaders();
    EXPECT_TRUE(gui.contains(QStringLiteral("QWidget")) && gui.contains(QStringLiteral("QColor")));
    EXPECT_FALSE(gui.contains(QStringLiteral("QString")));
}

TEST(SourceReview, EveryIncludeKeepsToTheLayers)
{
    const std::vector<SourceFile> files = sources();
    ASSERT_GT(files.size(), 100u);
    const std::vector<std::string> breaches = layerBreaches(files, qtGuiHeaders());
    EXPECT_TRUE(breaches.empty()) << "includes that run against the layers:\n"
                                  << [&] {
                                         std::string all;
                                         for (const auto& b : breaches)
                                             all += "  " + b + "\n";
                                         return all;
                                     }();
}
