#include "ErrorReport.h"
#include "TestSupport.h"
#include "protection/LedgerAccess.h"
#include "seams/AppExit.h"
#include "seams/Settings.h"
#include "store/DataFile.h"
#include "store/Database.h"
#include "store/Journal.h"
#include "store/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray kKey = QByteArrayLiteral("tevtevtevtevtevtev");

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QString readText(Db& db, const char* sql)
{
    Statement st = db.prepare(sql);
    return st.next() ? st.text(0) : QString();
}

TEST(Database, CreatesAnEncryptedFileThatReopensWithItsKey)
{
    QTemporaryDir dir;
    {
        auto db = openDatabase(dir.path(), kKey);
        // Linked to SQLCipher, not to plain SQLite.
        EXPECT_FALSE(readText(*db, "PRAGMA cipher_version").isEmpty());
        EXPECT_EQ(readText(*db, "PRAGMA journal_mode").toStdString(), "wal");
        EXPECT_EQ(readText(*db, "PRAGMA user_version").toInt(), schema::kVersion);
        const PwdRow pwd = readPwdRow(*db);
        EXPECT_TRUE(pwd.password.isEmpty());
        EXPECT_FALSE(pwd.autoUpdate);
        db->execute(R"(INSERT INTO bank ("名称", "简称") VALUES (?1, ?2))", QStringLiteral("招商银行"),
                    QStringLiteral("招行"));
    }
    const QByteArray head = fileBytes(databasePath(dir.path())).left(16);
    EXPECT_NE(head, QByteArray("SQLite format 3\0", 16));
    // Card numbers and CVVs: the owner's alone. Nothing is left from building it.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(databasePath(dir.path())) & others);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("mivra.dat")});

    auto db = openDatabase(dir.path(), kKey);
    EXPECT_EQ(readText(*db, R"(SELECT "名称" FROM bank)").toStdString(), "招商银行");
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
    EXPECT_EQ(readText(db, R"(SELECT "是否还款" || "是否费用" FROM cardliushui)").toStdString(), "00");
    db.execute(R"(INSERT INTO cardzhang ("卡号id") VALUES ('1'))");
    EXPECT_EQ(
        readText(db,
                 R"(SELECT "已消费金额" + "待还款金额" + "已还款金额" + "已消费总额" + "已还款总额" FROM cardzhang)")
            .toInt(),
        0);
    db.execute(R"(INSERT INTO card ("卡名称") VALUES ('x'))");
    EXPECT_EQ(readText(db, R"(SELECT count(*) FROM card WHERE "CVV" IS NULL OR "帐单卡" IS NULL)").toInt(), 0);
    // Ids are 64-bit autonumbers.
    db.execute(R"(INSERT INTO bank ("编号", "名称") VALUES (5000000000, 'big'))");
    db.execute(R"(INSERT INTO bank ("名称") VALUES ('next'))");
    EXPECT_EQ(db.lastInsertId(), 5000000001);
}

// Runs `work` in a child process and gives what it answered: a child may
// stop being root, limit the size of the files it writes, or end part way
// without ending the test.
QString inChild(const std::function<QString()>& work)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const QByteArray bytes = work().toUtf8();
        const bool written =
            ::write(ends[1], bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    QByteArray told;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, n);
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    return QString::fromUtf8(told);
}

constexpr uid_t kNobody = 65534;

// Root writes whatever the permissions say: a child that is to meet them
// stops being root (it cannot come back).
bool becomeNobody()
{
    return ::geteuid() != 0 || (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

// How a bad-file case tries the file: in a child process, so that it can run
// as a user who may not write (root may write anything) or under a limit on
// the size of the files it writes (a full disk).
enum class Limit { None, NotOwner, FileSize };

// Opens the ledger in `folder` in a child process under `limit`; with `save`
// set, also stores a bank with a long remark. Gives what the user would be
// told, or "opened" / "saved".
QString openInChild(const QString& folder, Limit limit, bool save)
{
    return inChild([&] {
        if (limit == Limit::NotOwner && ::geteuid() == 0) {
            // Take the folder and file over as nobody, then stop being root.
            const QByteArray dir = QFile::encodeName(folder);
            const QByteArray file = QFile::encodeName(databasePath(folder));
            if (::chown(dir.constData(), kNobody, kNobody) != 0 || ::chown(file.constData(), kNobody, kNobody) != 0
                || !becomeNobody())
                ::_exit(2);
        }
        if (limit == Limit::FileSize) {
            // Writes beyond the size fail as on a full disk, instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        QString told;
        try {
            auto db = openDatabase(folder, kKey);
            told = QStringLiteral("opened");
            if (save) {
                try {
                    db->execute(R"(INSERT INTO bank ("名称", "备注") VALUES ('big', ?1))", QString(200000, u'备'));
                    told = QStringLiteral("saved");
                } catch (const DbError& e) {
                    told = databaseProblem(e);
                }
            }
        } catch (const OpenError& e) {
            told = e.message();
        } catch (const std::exception& e) {
            told = QString::fromUtf8(e.what());
        }
        return told;
    });
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x & 0xff);
    }
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A ledger of this build with a few rows, closed.
void makeLedger(const QString& folder)
{
    auto db = openDatabase(folder, kKey);
    for (int i = 0; i < 50; ++i)
        db->execute(R"(INSERT INTO bank ("名称", "备注") VALUES (?1, ?2))", QString::number(i), QString(300, u'x'));
}

// A file that cannot be used is refused with a clear message and left byte for byte.
TEST(Database, RefusesFilesItCannotUseAndLeavesThemUntouched)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> make;
        const char* messagePart;
        Limit limit = Limit::None;
        bool save = false;
    };
    const auto chmodFile = [](const QString& folder, QFileDevice::Permissions p) {
        ASSERT_TRUE(QFile::setPermissions(databasePath(folder), p));
    };
    const Case cases[] = {
        {"wrong key", [](const QString& folder) { openDatabase(folder, QByteArrayLiteral("another key")); },
         "不是 Paydove 的数据文件"},
        {"not a database", [](const QString& folder) { writeFile(databasePath(folder), QByteArray(4096, 'x')); },
         "不是 Paydove 的数据文件"},
        {"random bytes", [](const QString& folder) { writeFile(databasePath(folder), randomBytes(37 * 1024)); },
         "不是 Paydove 的数据文件"},
        {"truncated to a third",
         [](const QString& folder) {
             makeLedger(folder);
             QFile f(databasePath(folder));
             ASSERT_TRUE(f.resize(f.size() / 3));
         },
         "数据文件已损坏或不完整"},
        {"a plain SQLite file",
         [](const QString& folder) {
             sqlite3* plain = nullptr;
             sqlite3_open(QFile::encodeName(databasePath(folder)).constData(), &plain);
             sqlite3_exec(plain, "CREATE TABLE card (x); CREATE TABLE pwd (pwd, check1)", nullptr, nullptr, nullptr);
             sqlite3_close(plain);
         },
         "没有加密的 SQLite 数据库"},
        {"a table missing",
         [](const QString& folder) {
             auto db = openDatabase(folder, kKey);
             db->execScript("DROP TABLE cardfenqi");
         },
         "缺少表 cardfenqi"},
        {"a column missing",
         [](const QString& folder) {
             auto db = Db::open(databasePath(folder), kKey, true);
             db->execScript("CREATE TABLE pwd (pwd TEXT)");
         },
         "缺少表 pwd 的列 check1"},
        {"a newer file",
         [](const QString& folder) {
             auto db = openDatabase(folder, kKey);
             db->execScript("PRAGMA user_version = 99");
         },
         "更新版本"},
        {"a read-only file",
         [&](const QString& folder) {
             makeLedger(folder);
             chmodFile(folder, QFileDevice::ReadOwner);
         },
         "数据文件是只读的", Limit::NotOwner},
        {"a read-only folder",
         [](const QString& folder) {
             makeLedger(folder);
             ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
         },
         "请检查文件和文件夹的权限", Limit::NotOwner},
        {"a full disk, at a save", [](const QString& folder) { makeLedger(folder); }, "磁盘", Limit::FileSize, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        c.make(dir.path());
        const QString path = databasePath(dir.path());
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        const QByteArray bytes = fileBytes(path);
        const QString told = openInChild(dir.path(), c.limit, c.save);
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.messagePart))) << told.toStdString();
        std::printf("[ bad file ] %s: %s\n", c.name, qPrintable(told.section(QLatin1Char('\n'), 0, 0)));
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(fileBytes(path), bytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    }
}

// The file written by an earlier build must still open: a library with other
// cipher defaults would fail here first.
TEST(Database, OpensTheKeptFileOfAnEarlierBuild)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(PAYDOVE_TEST_DATA "/mivra-v1.dat"), databasePath(dir.path())));
    QFile::setPermissions(databasePath(dir.path()), QFile::ReadOwner | QFile::WriteOwner);
    auto db = openDatabase(dir.path(), kKey);
    EXPECT_EQ(readText(*db, R"(SELECT "卡号" FROM card WHERE "编号" = 1)").toStdString(), "6225880112345678");
    EXPECT_EQ(readText(*db, R"(SELECT "当前可用余额" FROM cardzhang)").toLongLong(), 50000000);

    // Upgraded, with a journal that records and undoes from the first save on.
    EXPECT_EQ(schema::version(*db), schema::kVersion);
    EXPECT_TRUE(journal::history(*db).empty());
    FixedClock clock;
    ScriptedPrompter prompter;
    Context ctx{*db, prompter, clock};
    {
        Transaction tx(*db);
        journal::Entry entry(ctx, QStringLiteral("改名"));
        db->execute(R"(UPDATE card SET "卡名称" = '新名字' WHERE "编号" = 1)");
        entry.finish();
        tx.commit();
    }
    EXPECT_EQ(journal::undo(ctx).outcome, journal::Outcome::Done);
    EXPECT_NE(readText(*db, R"(SELECT "卡名称" FROM card WHERE "编号" = 1)"), QStringLiteral("新名字"));
}

TEST(Database, ValuesTravelAsParametersNotAsSqlText)
{
    Ledger ledger;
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
            Transaction inner(db);
            db.execute(R"(INSERT INTO bank ("名称") VALUES ('dropped'))");
        }
        outer.commit();
    }
    {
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
        auto db = openDatabase(dir.path(), kKey);
        Transaction tx(*db);
        db->execute(R"(INSERT INTO bank ("名称") VALUES ('half saved'))");
        EXPECT_THROW(exitProgram(1), ProgramExited);
        EXPECT_FALSE(db->inTransaction());
    }
    auto db = openDatabase(dir.path(), kKey);
    EXPECT_EQ(readText(*db, "SELECT count(*) FROM bank").toInt(), 0);
}

TEST(Database, TwoConnectionsSeeTheSameData)
{
    Ledger ledger;
    auto second = openDatabase(ledger.folder(), QByteArrayLiteral("test-key"));
    const std::int64_t id = ledger.addCard(QStringLiteral("6225"), QStringLiteral("5"));
    EXPECT_EQ(readText(*second, R"(SELECT "卡号id" FROM cardzhang)").toLongLong(), id);
    second->execute(R"(UPDATE card SET "备注" = 'from start')");
    EXPECT_EQ(readText(ledger.db(), R"(SELECT "备注" FROM card)").toStdString(), "from start");

    // The data version moves with the other connection's commits alone: a
    // window reads the file anew only when another program wrote to it.
    const std::int64_t seen = ledger.db().dataVersion();
    ledger.db().execute(R"(UPDATE card SET "备注" = 'own')");
    EXPECT_EQ(ledger.db().dataVersion(), seen);
    second->execute(R"(UPDATE card SET "备注" = 'other')");
    EXPECT_NE(ledger.db().dataVersion(), seen);
}

TEST(Database, ErrorsSaySqlitesMessage)
{
    Ledger ledger;
    try {
        ledger.db().execute("INSERT INTO nowhere VALUES (1)");
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), SQLITE_ERROR);
        EXPECT_TRUE(e.text().contains(QStringLiteral("no such table"))) << e.what();
    }
}

// Answers nothing; keeps what it was told.
class Recorder final : public Prompter {
public:
    Answer ask(const QString& text, const QString&, Buttons) override
    {
        told += text;
        return Answer::Ok;
    }
    QString told;
};

// The setting a trial runs in: a program folder and a user's data folder,
// both under a folder the child's user may walk into.
struct Place {
    QTemporaryDir root;
    QString programs = root.filePath(QStringLiteral("programs"));
    QString user = root.filePath(QStringLiteral("home/.local/share/Paydove"));

    Place()
    {
        QDir().mkpath(programs);
        QDir().mkpath(QFileInfo(user).path());
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                         | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                         | QFileDevice::ExeOther;
        QFile::setPermissions(root.path(), all);
        if (::geteuid() == 0) {
            // The home and the programs' folder are the child user's own.
            for (const QString& folder :
                 {root.filePath(QStringLiteral("home")), root.filePath(QStringLiteral("home/.local")),
                  root.filePath(QStringLiteral("home/.local/share")), programs}) {
                EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
            }
        }
        QFile::setPermissions(programs, all);
    }
    void makeLedger(const QString& folder) const
    {
        QDir().mkpath(folder);
        openDatabase(folder, kKey);
        if (::geteuid() == 0) {
            QStringList paths{folder};
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                paths << QDir(folder).filePath(name);
            for (const QString& path : paths) {
                EXPECT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
            }
        }
    }
    // The programs' folder as an installed system has it: the user may read
    // it and not write it.
    void lockPrograms() const
    {
        QFile::setPermissions(programs, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
};

TEST(DataFile, AnExistingLedgerWinsOverMakingOne)
{
    struct Case {
        const char* name;
        bool ledgerBesidePrograms;
        bool ledgerInUserFolder;
        bool programsReadOnly;
        bool expectUserFolder;
    };
    const Case cases[] = {
        {"a portable copy", true, false, false, false},
        {"an installed copy whose folder the user cannot write, with the ledger beside it", true, false, true, false},
        {"a ledger in the user's folder, the programs' folder writable", false, true, false, true},
        {"a ledger in both: the one beside the programs", true, true, true, false},
        {"no ledger, programs' folder writable", false, false, false, false},
        {"no ledger, programs' folder read-only", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Place place;
        if (c.ledgerBesidePrograms)
            place.makeLedger(place.programs);
        if (c.ledgerInUserFolder)
            place.makeLedger(place.user);
        if (c.programsReadOnly)
            place.lockPrograms();
        const QString chosen =
            inChild([&] { return becomeNobody() ? dataFolder(place.programs, place.user) : QString(); });
        EXPECT_EQ(chosen, c.expectUserFolder ? place.user : place.programs) << chosen.toStdString();
        // Nothing is made where a ledger was found, nor in the other place.
        if (c.ledgerBesidePrograms || c.ledgerInUserFolder || !c.expectUserFolder) {
            EXPECT_EQ(QFileInfo::exists(place.user), c.ledgerInUserFolder);
        }
    }
}

// The ledger beside the programs in a folder the user may not write: not a
// second, empty ledger in the user's folder, but the one message that says
// what is wrong, and the file as it was.
TEST(DataFile, ALedgerThatCannotBeWrittenIsToldAndNotReplaced)
{
    struct Case {
        const char* name;
        bool fileReadOnly;
    };
    for (const Case c : {Case{"a read-only folder", false}, Case{"a read-only folder and file", true}}) {
        SCOPED_TRACE(c.name);
        const Place place;
        place.makeLedger(place.programs);
        const QString path = databasePath(place.programs);
        if (c.fileReadOnly)
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        place.lockPrograms();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        const QString told = inChild([&] {
            if (!becomeNobody())
                return QStringLiteral("still root");
            Recorder prompter;
            NoKeyring keyring;
            auto access = openProgramLedger(databasePath(dataFolder(place.programs, place.user)), prompter,
                                            {keyring, {}, true, false});
            return access.db ? QStringLiteral("opened") : prompter.told;
        });
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("请检查文件和文件夹的权限"))) << told.toStdString();
        EXPECT_FALSE(QFileInfo::exists(place.user));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        EXPECT_EQ(QDir(place.programs).entryList(QDir::Files), QStringList{QStringLiteral("mivra.dat")});
    }
}

// A ledger, its backups and the settings file that others may read (copied
// in by hand, written under the usual umask) are made the owner's alone at
// start; a file of another user's is left to them.
TEST(DataFile, FilesOthersCouldReadAreMadeTheOwnersAtStart)
{
    QTemporaryDir dir;
    makeLedger(dir.path());
    const QString data = databasePath(dir.path());
    const QString folder = dir.filePath(QStringLiteral("backup"));
    const QString copy = folder + QStringLiteral("/mivra-2024-03-19.dat");
    const QString others = folder + QStringLiteral("/mivra-2024-03-18.dat");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::copy(data, copy));
    ASSERT_TRUE(QFile::copy(data, others));
    settings::setValue(QStringLiteral("WindowState"), 1);
    const QString settingsFile = QSettings(QStringLiteral("Paydove"), QStringLiteral("Paydove")).fileName();
    ASSERT_TRUE(QFileInfo::exists(settingsFile));

    const auto open =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;  // 0644
    const auto openFolder = open | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    for (const QString& path : {data, copy, others, settingsFile})
        ASSERT_TRUE(QFile::setPermissions(path, open));
    ASSERT_TRUE(QFile::setPermissions(folder, openFolder));
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), kNobody, kNobody), 0);
    }

    Recorder prompter;
    NoKeyring keyring;
    EXPECT_TRUE(openProgramLedger(data, prompter, {keyring, {}, true, false}).db);
    EXPECT_EQ(prompter.told, QString());
    const auto mode = [](const QString& path) { return QFileInfo(path).permissions() & 0x7077; };
    for (const QString& path : {data, copy, settingsFile}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(mode(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    EXPECT_EQ(mode(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (root) {
        EXPECT_EQ(mode(others), open);
    }
}

}  // namespace

// What the user reads is a Chinese sentence that says what to do; the
// library's English words go only into the message's details.
TEST(Database, FailuresAreToldInChineseWithTheCauseInTheDetails)
{
    QTemporaryDir dir;
    try {
        openDatabase(dir.filePath(QStringLiteral("no/such/folder")), kKey);
        ADD_FAILURE() << "opened";
    } catch (const OpenError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法创建数据文件"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("请确认程序所在的文件夹可以写入，并且磁盘还有空间。")));
        EXPECT_FALSE(e.details().isEmpty());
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
