// The export of the card table to a text file: the text, the checks of the
// typed name, the two questions, and how the file is written.

#include "Export.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Register.h"
#include "TestSupport.h"
#include "cards/ExportOps.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kHeading =
    QStringLiteral("编号，卡片名称，卡号，发卡银行，卡片组织，CVV，持卡人，人民币额度，有效期，帐单日，最后还款日，"
                   "是否关联自动还款，自动还款卡号，是否独立额度，共享卡号，备注\r\n");
const QString kAskKept = QStringLiteral("为了避免泄露您的个人资料，导出资料后的文件是否能妥善保存？");
const QString kAskSure = QStringLiteral("为了避免泄露您的个人资料，请确认是否导出？");
const QString kDone = QStringLiteral("导出资料完成！");
const QString kNoName = QStringLiteral("请输入文件名！");

// Binds the fourteen texts of `v` in order to ?1–?6 and ?8–?15, with the limit as ?7 between the
// holder and the expiry date. So v[6] is the expiry date, v[12] the group-card text and v[13] the
// remark, and every call must pass at least fourteen texts.
void insertCard(Db& db, const QStringList& v, Money limit)
{
    db.execute(R"(INSERT INTO card ("卡名称", "卡号", "发卡行", "卡组织", "CVV", "持卡人", "人民币额度", "有效期", )"
               R"("帐单日", "最后还款日", "是否关联自动还款", "自动还款卡号", "是否独立帐单", "帐单卡", "备注") )"
               R"(VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15))",
               v[0], v[1], v[2], v[3], v[4], v[5], limit, v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13]);
}

// Two cards; the first shares its limit with a card of another number.
void insertTwoCards(Db& db)
{
    // The group-card text holds two numbers joined by commas, with a trailing comma. kTwoCards
    // expects it copied into the row exactly as typed, commas included, with no quoting around it.
    insertCard(db,
               {"招行白金", "6225880011112222", "招商银行", "VISA", "123", "张三", "12/28", "5", "23", "否", "无", "否",
                "6225880011112222,6225880033334444,", "主卡"},
               Money::fromYuan(10000));
    // 25005000 units appear in the exported text as 2500.5, so one yuan is 10000 units, and the
    // trailing zero is dropped.
    insertCard(db,
               {"工行牡丹", "6222020000001111", "工商银行", "银联", "456", "李四", "03/27", "15", "8", "是",
                "6222000011112222", "是", "", "无"},
               Money::fromUnits(25005000));
}

// The expected text: the heading, then one line per card numbered from 1. The CVV is replaced by
// ***, a whole limit prints without decimals (10000), and each line ends with CRLF, as the heading
// does.
const QString kTwoCards =
    kHeading
    + QStringLiteral("1,招行白金,6225880011112222,招商银行,VISA,***,张三,10000,12/28,5,23,否,无,否,"
                     "6225880011112222,6225880033334444,,主卡\r\n"
                     "2,工行牡丹,6222020000001111,工商银行,银联,***,李四,2500.5,03/27,15,8,是,"
                     "6222000011112222,是,,无\r\n");

// Gives an empty array when the file cannot be opened, so a file that was never written compares
// unequal to any non-empty expected text.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportTest : public ::testing::Test {
protected:
    QString folder() const { return ledger.folder(); }
    QString file(const char* name) const { return QDir(folder()).filePath(QString::fromUtf8(name)); }
    // Both questions answered with yes.
    void agree()
    {
        ledger.prompter().expect(kAskKept, Answer::Yes);
        ledger.prompter().expect(kAskSure, Answer::Ok);
    }
    // An empty `into` exports into the ledger's own folder, which is also the folder that
    // exported() inspects.
    cards::ExportResult exportAs(const QString& typed, const QString& into = {})
    {
        return cards::exportCards(ledger.ctx(), into.isEmpty() ? folder() : into, typed);
    }
    // The folder holds only mivra.dat and its companions besides `names`.
    QStringList exported() const
    {
        QStringList out;
        // Hidden entries and directories are listed too, so a temporary or half-written file left
        // by the export would show up in the result.
        const auto entries = QDir(folder()).entryList({QStringLiteral("*")},
                                                      QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& e : entries)
            if (!e.startsWith(QLatin1String("mivra.dat")))
                out << e;
        return out;
    }

    Ledger ledger;
};

}  // namespace

TEST_F(ExportTest, TextOfTwoCardsIncludingAGroupCard)
{
    // The same two rows give the same text, whether built directly or written through the whole
    // export.
    insertTwoCards(ledger.db());
    EXPECT_EQ(cards::buildExportText(ledger.db()), kTwoCards);

    agree();
    ledger.prompter().expect(kDone);
    // The typed name has its surrounding spaces trimmed and gets .txt appended, giving cards.txt.
    EXPECT_EQ(exportAs(QStringLiteral(" cards ")), cards::ExportResult::Written);
    EXPECT_EQ(exported(), QStringList{QStringLiteral("cards.txt")});  // trimmed, no half-written leftovers
    EXPECT_EQ(readFile(file("cards.txt")), kTwoCards.toUtf8());
}

TEST_F(ExportTest, EmptyTableGivesOnlyWu)
{
    agree();
    ledger.prompter().expect(kDone);
    // With no card rows the file holds just the text 无, without even the heading row.
    EXPECT_EQ(exportAs(QStringLiteral("MIVRA")), cards::ExportResult::Written);
    EXPECT_EQ(readFile(file("MIVRA.txt")), QStringLiteral("无").toUtf8());
}

TEST_F(ExportTest, RefusedNamesAskNothingAndWriteNothing)
{
    // The message for a name with a separator, a dot name or a control character. An empty or
    // all-space name gets kNoName instead.
    const QString invalid = QStringLiteral("文件名无效：请只输入文件名，不要含有路径分隔符（/ 或 \\）或其他特殊字符！");
    const struct {
        QString typed;
        QString message;
    } cases[] = {
        {QString(), kNoName},
        {QStringLiteral("   "), kNoName},
        {QStringLiteral("sub/cards"), invalid},
        {QStringLiteral("../cards"), invalid},
        {QStringLiteral("..\\cards"), invalid},
        {QStringLiteral("/etc/cards"), invalid},
        {QStringLiteral("."), invalid},
        {QStringLiteral(".."), invalid},
        {QStringLiteral("a\tb"), invalid},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), invalid},
        {QStringLiteral("a\nb"), invalid},
    };
    // Every refused name gets one message titled 提示 and the result Stopped. Only that message is
    // queued, with no answers to the two questions.
    for (const auto& c : cases) {
        ledger.prompter().expect(c.message);
        EXPECT_EQ(exportAs(c.typed), cards::ExportResult::Stopped) << c.typed.toStdString();
        EXPECT_EQ(ledger.prompter().prompts().back().title, QStringLiteral("提示"));
    }
    // None of the refused names, ../cards and /etc/cards included, left a file in the folder.
    EXPECT_TRUE(exported().isEmpty());
}

// The second argument selects the Windows rules. Both rule sets refuse separators, .. and control
// characters such as ESC. Windows also refuses : * ? < > | and ", and device names like CON, LPT1,
// COM9 and NUL with an extension. It still accepts console and COM0.
TEST(ExportNames, PlainFileNames)
{
    const struct {
        const char* name;
        bool linux_, windows;
    } cases[] = {
        {"MIVRA", true, true}, {"我的卡片 2024", true, true}, {"cards.backup", true, true}, {".hidden", true, true},
        {"a:b", true, false},  {"a*b", true, false},          {"what?", true, false},       {"<x>", true, false},
        {"a|b", true, false},  {"say\"hi\"", true, false},    {"CON", true, false},         {"nul.old", true, false},
        {"lpt1", true, false}, {"COM9", true, false},         {"console", true, true},      {"COM0", true, true},
        {"a/b", false, false}, {"a\\b", false, false},        {"..", false, false},         {"\x1b[31m", false, false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(cards::isPlainFileName(name, false), c.linux_) << c.name;
        EXPECT_EQ(cards::isPlainFileName(name, true), c.windows) << c.name;
    }
}

// A No to the first question ends the export before the second one. The two runs therefore leave
// three prompts: YesNo, then YesNo again followed by OkCancel.
TEST_F(ExportTest, NoOrCancelWritesNothing)
{
    insertTwoCards(ledger.db());
    ledger.prompter().expect(kAskKept, Answer::No);
    EXPECT_EQ(exportAs(QStringLiteral("cards")), cards::ExportResult::Stopped);
    ledger.prompter().expect(kAskKept, Answer::Yes);
    ledger.prompter().expect(kAskSure, Answer::Cancel);
    EXPECT_EQ(exportAs(QStringLiteral("cards")), cards::ExportResult::Stopped);
    const auto& prompts = ledger.prompter().prompts();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].buttons, Buttons::YesNo);
    EXPECT_EQ(prompts[2].buttons, Buttons::OkCancel);
    for (const auto& p : prompts)
        EXPECT_EQ(p.title, QStringLiteral("提示"));
    // Neither a No nor a Cancel wrote a file, even though two cards are in the table.
    EXPECT_TRUE(exported().isEmpty());
}

#ifdef Q_OS_UNIX
// The older export is longer and group- and world-readable. Afterwards its whole text is gone, and
// the file has no group or other bits. The export neither keeps the old file's tail nor takes over
// its permissions.
TEST_F(ExportTest, ReplacesAnOlderExportAndOnlyItsOwnerCanReadIt)
{
    const QString path = file("cards.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older and much longer export that must disappear entirely");
        old.setPermissions(old.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    insertTwoCards(ledger.db());
    agree();
    ledger.prompter().expect(kDone);
    EXPECT_EQ(exportAs(QStringLiteral("cards")), cards::ExportResult::Written);
    EXPECT_EQ(readFile(path), kTwoCards.toUtf8());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions perms = QFile::permissions(path);
    EXPECT_EQ(perms & others, QFileDevice::Permissions());
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The replacement left no temporary file beside cards.txt.
    EXPECT_EQ(exported(), QStringList{QStringLiteral("cards.txt")});
}
#endif

// Three ways writing can fail after both questions are answered: the target folder does not exist,
// the target is a plain file, or a directory already has the file's name.
TEST_F(ExportTest, AFailedWriteIsReportedAndLeavesNothingBehind)
{
    insertTwoCards(ledger.db());
    const QString missing = file("no such folder");
    const QString plainFile = file("notes");
    ASSERT_TRUE(QFile(plainFile).open(QIODevice::WriteOnly));
    // A directory called taken.txt sits where typing taken would put the export.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("taken.txt")));
    const struct {
        QString into, typed;
    } cases[] = {
        {missing, QStringLiteral("cards")},    // the export folder is missing
        {plainFile, QStringLiteral("cards")},  // ... or is a file
        {folder(), QStringLiteral("taken")},   // a folder holds the file's name
    };
    for (const auto& c : cases) {
        agree();
        ledger.prompter().expect(QString());  // any text: checked below
        // Failed is distinct from Stopped: the questions were answered, but the file could not be
        // written.
        EXPECT_EQ(exportAs(c.typed, c.into), cards::ExportResult::Failed) << c.into.toStdString();
        EXPECT_TRUE(ledger.prompter().prompts().back().text.startsWith(QStringLiteral("导出失败")))
            << ledger.prompter().prompts().back().text.toStdString();
    }
    // Only what the test made remains: no partial cards.txt, no taken.txt file, and no missing
    // folder created on the way.
    EXPECT_EQ(exported(), (QStringList{QStringLiteral("notes"), QStringLiteral("taken.txt")}));
    EXPECT_TRUE(QFileInfo(file("taken.txt")).isDir());
}

// A drive root, written with either separator and either letter case, becomes an upper-case
// letter, a full-width colon and a backslash. Any other folder is shown with native separators.
TEST(ExportHint, NamesTheExportFolder)
{
    const QString head = QStringLiteral("此功能可以将您的卡片资料以文本文件的形式\r\n保存在“");
    EXPECT_EQ(cards::exportHint(QStringLiteral("C:/")), head + QStringLiteral("C：\\”下"));
    EXPECT_EQ(cards::exportHint(QStringLiteral("c:\\")), head + QStringLiteral("C：\\”下"));
    EXPECT_EQ(cards::exportHint(QStringLiteral("/home/zhang")),
              head + QDir::toNativeSeparators(QStringLiteral("/home/zhang")) + QStringLiteral("”下"));
}

namespace {

// Opens the export window as the program does: a MainWindow over the fixture's ledger, with the
// export window registered and opened by its name frmdaochu. The Platform is built from the test
// folder, an autostart subfolder of it, and the test folder again.
class ExportWindowTest : public ExportTest {
protected:
    ExportWindowTest() : platform({folder(), folder() + QStringLiteral("/autostart"), folder()}, {})
    {
        main = std::make_unique<MainWindow>(ledger.ctx(), platform);
        cards::registerExportWindow(*main);
        // A QPointer, so it reads null once the window has been deleted.
        window = main->openWindow(QStringLiteral("frmdaochu"));
    }
    QLineEdit* name() const { return window->findChild<QLineEdit*>(QStringLiteral("Text1")); }
    void press(const char* button)
    {
        QTest::mouseClick(window->findChild<QPushButton*>(QString::fromUtf8(button)), Qt::LeftButton);
        // Closing the window deletes it later. Delivering the pending DeferredDelete events here
        // lets the QPointer become null before the test looks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Platform platform;
    std::unique_ptr<MainWindow> main;
    QPointer<QWidget> window;
};

}  // namespace

TEST_F(ExportWindowTest, UntouchedNameExportsToMivraAndCloses)
{
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("导出到文本文件"));
    // The hint's CRLF shows as a plain newline in the text box. The folder is the test folder in
    // native separators.
    EXPECT_EQ(window->findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->toPlainText(),
              QStringLiteral("此功能可以将您的卡片资料以文本文件的形式\n保存在“") + QDir::toNativeSeparators(folder())
                  + QStringLiteral("”下"));
    EXPECT_EQ(name()->text(), QStringLiteral("MIVRA"));
    agree();
    ledger.prompter().expect(kDone);
    // Command1 exports under the proposed name MIVRA; after a written export the window closes.
    press("Command1");
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(readFile(file("MIVRA.txt")), QStringLiteral("无").toUtf8());
}

TEST_F(ExportWindowTest, ClickClearsOnlyTheProposedNameAndAStoppedExportKeepsTheWindow)
{
    // The first click clears the proposed name MIVRA. After typing, a second click leaves the
    // typed text alone, so only the proposal is cleared.
    QTest::mouseClick(name(), Qt::LeftButton);
    EXPECT_EQ(name()->text(), QString());
    QTest::keyClicks(name(), QStringLiteral(" cards "));
    QTest::mouseClick(name(), Qt::LeftButton);
    EXPECT_EQ(name()->text(), QStringLiteral(" cards "));

    // A No to the first question stops the export, but the window stays open and visible for
    // another try.
    ledger.prompter().expect(kAskKept, Answer::No);
    press("Command1");
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(exported().isEmpty());

    // Command2 closes the window without exporting.
    press("Command2");
    EXPECT_TRUE(window.isNull());
}
