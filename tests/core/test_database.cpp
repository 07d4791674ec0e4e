/*
 * Tests the encrypted ledger database, driving OpenDatabase, which creates or opens the data file
 * in a folder under a key and returns a Db. The tests then use its prepare/Statement, execute,
 * execScript, Transaction and lastInsertId calls directly. Several tests open a file under a
 * QTemporaryDir, end the connection by leaving a scope, then reopen it to see what reached the
 * disk; others work on the Ledger fixture's database. The refusal cases first spoil a file, then
 * check that a later open throws OpenError with a matching message and leaves the file's bytes and
 * the folder's file list unchanged. The error tests check DbError's code and text, and how
 * reportDatabaseError turns a caught exception into a prompt with separate details.
 */
#include "AppExit.h"
#include "Database.h"
#include "ErrorReport.h"
#include "Schema.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

namespace {

// Key for each database this file creates through OpenDatabase itself; the wrong-key case makes
// its file with a different key so that reopening with this one must fail.
const QByteArray kKey = QByteArrayLiteral("tevtevtevtevtevtev");

// Reads a whole file for byte-for-byte comparison; a failed open is recorded as a test failure,
// and the function still returns whatever readAll yields so the caller's check carries on.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Returns column 0 of the first row as text, or a null QString when the query gives no row;
// numeric results are read through this text and converted by the caller with toInt or toLongLong.
QString readText(Db& db, const char* sql)
{
    Statement st = db.prepare(sql);
    return st.next() ? st.text(0) : QString();
}

TEST(Database, CreatesAnEncryptedFileThatReopensWithItsKey)
{
    QTemporaryDir dir;
    {
        // This connection is closed at the end of the inner scope, so the header, permission and
        // folder checks below see what was written to disk, and the later open is a fresh
        // connection.
        auto db = OpenDatabase(dir.path(), kKey);
        // Linked to SQLCipher, not to plain SQLite.
        EXPECT_FALSE(readText(*db, "PRAGMA cipher_version").isEmpty());
        EXPECT_EQ(readText(*db, "PRAGMA journal_mode").toStdString(), "wal");
        EXPECT_EQ(readText(*db, "PRAGMA user_version").toInt(), schema::kVersion);
        // A new file starts with exactly one pwd row, whose password is empty and whose autoUpdate
        // flag is off.
        const PwdRow pwd = readPwdRow(*db);
        EXPECT_TRUE(pwd.password.isEmpty());
        EXPECT_FALSE(pwd.autoUpdate);
        db->execute(R"(INSERT INTO bank ("名称", "简称") VALUES (?1, ?2))", QStringLiteral("招商银行"),
                    QStringLiteral("招行"));
    }
    // A plain SQLite file begins with the 16 bytes "SQLite format 3" plus a NUL, so an encrypted
    // file's first 16 bytes must differ from them.
    const QByteArray head = fileBytes(databasePath(dir.path())).left(16);
    EXPECT_NE(head, QByteArray("SQLite format 3\0", 16));
    // Card numbers and CVVs: the owner's alone. Nothing is left from building it.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(databasePath(dir.path())) & others);
    // entryList counts only files, so this also pins the file name that databasePath produces.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("mivra.dat")});

    auto db = OpenDatabase(dir.path(), kKey);
    EXPECT_EQ(readText(*db, R"(SELECT "名称" FROM bank)").toStdString(), "招商银行");
    // Reopening must not seed the pwd table again: the single row made at creation is still the
    // only one.
    EXPECT_EQ(readText(*db, "SELECT count(*) FROM pwd").toInt(), 1);
}

TEST(Database, TablesHaveTheirExactColumnsAndDefaults)
{
    Ledger ledger;
    Db& db = ledger.db();
    for (const schema::Table& table : schema::tables()) {
        Statement st = db.prepare(std::string("PRAGMA table_info(\"") + table.name + "\")");
        std::vector<std::string> columns;
        while (st.next())
            columns.push_back(st.text(1).toStdString());
        EXPECT_EQ(columns, std::vector<std::string>(table.columns.begin(), table.columns.end())) << table.name;
    }
    // New rows that set neither yes/no column read as not repaid and not a fee;
    // a new statement row's sums are 0; a new card's columns are never missing.
    db.execute(R"(INSERT INTO cardliushui ("卡号id", "消费金额") VALUES ('1', 5))");
    // The || operator joins the two values as text, so "00" means both columns took a default of
    // 0.
    EXPECT_EQ(readText(db, R"(SELECT "是否还款" || "是否费用" FROM cardliushui)").toStdString(), "00");
    db.execute(R"(INSERT INTO cardzhang ("卡号id") VALUES ('1'))");
    // The five sums added together must give 0, which holds only if each of them defaults to 0.
    EXPECT_EQ(readText(db, R"(SELECT "已消费金额" + "待还款金额" + "已还款金额" + "已消费总额" + "已还款总额" FROM cardzhang)")
                  .toInt(),
              0);
    db.execute(R"(INSERT INTO card ("卡名称") VALUES ('x'))");
    EXPECT_EQ(readText(db, R"(SELECT count(*) FROM card WHERE "CVV" IS NULL OR "帐单卡" IS NULL)").toInt(), 0);
    // Ids are 64-bit autonumbers.
    db.execute(R"(INSERT INTO bank ("编号", "名称") VALUES (5000000000, 'big'))");
    db.execute(R"(INSERT INTO bank ("名称") VALUES ('next'))");
    // An explicit id of 5000000000 lies above the 32-bit range, and the next automatic id
    // continues from it as 5000000001.
    EXPECT_EQ(db.lastInsertId(), 5000000001);
}

// A file that cannot be used is refused with a message and left byte for byte.
TEST(Database, RefusesFilesItCannotUseAndLeavesThemUntouched)
{
    // make builds a bad file in an empty folder; messagePart is a fragment that the OpenError
    // message must contain.
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* messagePart;
    };
    const Case cases[] = {
        {"wrong key",
         [](const QString& folder) { OpenDatabase(folder, QByteArrayLiteral("another key")); },
         "不是 Paydove 的数据文件"},
        {"not a database",
         [](const QString& folder) {
             QFile f(databasePath(folder));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // A file filled with 'x' bytes decrypts under no key, so it is refused with the same
             // message as a wrong key.
             f.write(QByteArray(4096, 'x'));
         },
         "不是 Paydove 的数据文件"},
        {"a table missing",
         [](const QString& folder) {
             auto db = OpenDatabase(folder, kKey);
             db->execScript("DROP TABLE cardfenqi");
         },
         "缺少表 cardfenqi"},
        {"a column missing",
         [](const QString& folder) {
             // The file holds a pwd table that has only a pwd column, so the schema check must
             // name the missing column check1.
             auto db = Db::open(databasePath(folder), kKey, true);
             db->execScript("CREATE TABLE pwd (pwd TEXT)");
         },
         "缺少表 pwd 的列 check1"},
        {"a newer file",
         [](const QString& folder) {
             auto db = OpenDatabase(folder, kKey);
             // A user_version above schema::kVersion marks a file made by a newer build.
             db->execScript("PRAGMA user_version = 99");
         },
         "更新版本"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so no case sees another case's files.
        QTemporaryDir dir;
        c.make(dir.path());
        const QString path = databasePath(dir.path());
        // The listing and the bytes are taken after make's connection has closed, so any extra
        // file or changed byte after the refused open shows up as a difference.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        const QByteArray bytes = fileBytes(path);
        try {
            OpenDatabase(dir.path(), kKey);
            // Reaching this line means the open succeeded, which fails the case.
            ADD_FAILURE() << "opened";
        } catch (const OpenError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart))) << e.message().toStdString();
        }
        EXPECT_EQ(fileBytes(path), bytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    }
}

// The file written by an earlier build must still open: a library with other
// cipher defaults would fail here first.
TEST(Database, OpensTheKeptFileOfAnEarlierBuild)
{
    QTemporaryDir dir;
    // The copied file keeps the cipher settings it was written with, so opening it shows that the
    // current settings still read it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PAYDOVE_TEST_DATA "/mivra-v1.dat"), databasePath(dir.path())));
    QFile::setPermissions(databasePath(dir.path()), QFile::ReadOwner | QFile::WriteOwner);
    auto db = OpenDatabase(dir.path(), kKey);
    // The expected values are the contents stored in the kept file.
    EXPECT_EQ(readText(*db, R"(SELECT "卡号" FROM card WHERE "编号" = 1)").toStdString(), "6225880112345678");
    EXPECT_EQ(readText(*db, R"(SELECT "当前可用余额" FROM cardzhang)").toLongLong(), 50000000);
}

TEST(Database, ValuesTravelAsParametersNotAsSqlText)
{
    Ledger ledger;
    // The text would close a quoted literal and append a DROP if spliced into SQL; bound as ?1 it
    // is stored verbatim, and the card table still exists and counts 0 rows.
    const QString hostile = QStringLiteral("x'); DROP TABLE card; --");
    ledger.db().execute(R"(INSERT INTO bank ("名称") VALUES (?1))", hostile);
    EXPECT_EQ(readText(ledger.db(), R"(SELECT "名称" FROM bank)"), hostile);
    EXPECT_EQ(readText(ledger.db(), "SELECT count(*) FROM card").toInt(), 0);
}

TEST(Database, ATransactionThatIsNotCommittedLeavesNothing)
{
    Ledger ledger;
    Db& db = ledger.db();
    {
        Transaction outer(db);
        db.execute(R"(INSERT INTO bank ("名称") VALUES ('kept'))");
        {
            // inner is destroyed without commit, so its insert is undone while outer stays open;
            // outer's commit then keeps only "kept".
            Transaction inner(db);
            db.execute(R"(INSERT INTO bank ("名称") VALUES ('dropped'))");
        }
        outer.commit();
    }
    {
        // A transaction that ends its scope uncommitted rolls back, and no transaction is left
        // open afterwards.
        Transaction tx(db);
        db.execute(R"(INSERT INTO bank ("名称") VALUES ('never'))");
    }
    EXPECT_EQ(readText(db, R"(SELECT group_concat("名称") FROM bank)").toStdString(), "kept");
    EXPECT_FALSE(db.inTransaction());
}

TEST(Database, AFatalEndRollsBackTheOpenTransaction)
{
    QTemporaryDir dir;
    {
        auto db = OpenDatabase(dir.path(), kKey);
        Transaction tx(*db);
        db->execute(R"(INSERT INTO bank ("名称") VALUES ('half saved'))");
        // exitProgram(1) throws ProgramExited, and by the time it does the open transaction has
        // already been rolled back, so the reopened file's bank table is empty.
        EXPECT_THROW(exitProgram(1), ProgramExited);
        EXPECT_FALSE(db->inTransaction());
    }
    auto db = OpenDatabase(dir.path(), kKey);
    EXPECT_EQ(readText(*db, "SELECT count(*) FROM bank").toInt(), 0);
}

TEST(Database, TwoConnectionsSeeTheSameData)
{
    Ledger ledger;
    // The second connection opens the fixture's folder with "test-key", which must be the key the
    // Ledger fixture used, or this open would be refused.
    auto second = OpenDatabase(ledger.folder(), QByteArrayLiteral("test-key"));
    const std::int64_t id = ledger.addCard(QStringLiteral("6225"), QStringLiteral("5"));
    // addCard also makes a cardzhang row for the new card, and the second connection sees it; the
    // update made through the second connection shows in the first.
    EXPECT_EQ(readText(*second, R"(SELECT "卡号id" FROM cardzhang)").toLongLong(), id);
    second->execute(R"(UPDATE card SET "备注" = 'from start')");
    EXPECT_EQ(readText(ledger.db(), R"(SELECT "备注" FROM card)").toStdString(), "from start");
}

TEST(Database, ErrorsSaySqlitesMessage)
{
    Ledger ledger;
    try {
        ledger.db().execute("INSERT INTO nowhere VALUES (1)");
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        // DbError carries SQLite's result code (SQLITE_ERROR for a missing table) along with
        // SQLite's message text.
        EXPECT_EQ(e.code(), SQLITE_ERROR);
        EXPECT_TRUE(e.text().contains(QStringLiteral("no such table"))) << e.what();
    }
}

}  // namespace

// What the user reads is a Chinese sentence that says what to do; the
// library's English words go only into the message's details.
TEST(Database, FailuresAreToldInChineseWithTheCauseInTheDetails)
{
    QTemporaryDir dir;
    try {
        // A file path under folders that don't exist makes creating the file fail, so this open is
        // refused.
        OpenDatabase(dir.filePath(QStringLiteral("no/such/folder")), kKey);
        ADD_FAILURE() << "opened";
    } catch (const OpenError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法创建数据文件"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("请确认程序所在的文件夹可以写入，并且磁盘还有空间。")));
        EXPECT_FALSE(e.details().isEmpty());
        // The library's cause is kept in details only; the message shown to the user must not
        // repeat it.
        EXPECT_FALSE(e.message().contains(e.details()));
    }

    Ledger ledger;
    struct Case {
        const char* what;
        std::function<void()> fail;
        const char* text;
        const char* detailPart;
    };
    const Case cases[] = {
        {"a statement the database refuses",
         [&] { ledger.db().execute(R"(INSERT INTO card ("编号") VALUES (1), (1))"); },
         "数据库操作失败，本次操作没有保存任何内容。请确认磁盘还有空间、数据文件没有被其他程序占用，然后再试一次。",
         "UNIQUE"},
        {"an amount out of range", [] { (void)(Money::fromUnits(INT64_MAX) + Money::fromUnits(1)); },
         "金额超出了可以记帐的范围，本次操作没有保存任何内容。请检查帐目中的金额。", "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // expect queues the exact text that the next prompt must show; reportDatabaseError then
        // turns the caught exception into that prompt, with the exception's text in details.
        ledger.prompter().expect(QString::fromUtf8(c.text));
        try {
            c.fail();
            ADD_FAILURE() << "did not fail";
        } catch (const std::exception& e) {
            reportDatabaseError(ledger.prompter(), e);
        }
        ASSERT_FALSE(ledger.prompter().prompts().empty());
        EXPECT_TRUE(ledger.prompter().prompts().back().details.contains(QString::fromUtf8(c.detailPart)))
            << ledger.prompter().prompts().back().details.toStdString();
    }
}
