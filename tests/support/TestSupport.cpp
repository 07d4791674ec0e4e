/*
 * Implements the shared test pieces. The scripted prompter matches each prompt against a queue of
 * expected texts and records it. The ledger opens a fresh database in its temporary folder and
 * writes cards, statement rows and spendings straight through SQL. Read-back helpers turn tables
 * into values or text, and the process setup runs before every test main builds its application.
 */
#include "TestSupport.h"

#include "seams/AppExit.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <gtest/gtest.h>

ScriptedPrompter::~ScriptedPrompter()
{
    // Checking here means an expectation the test set but never saw shown still fails the test,
    // even when the test never calls verifyAllShown.
    verifyAllShown();
}

void ScriptedPrompter::expect(const QString& text, Answer answer)
{
    m_expected.push_back({text, answer});
}

Answer ScriptedPrompter::ask(const QString& text, const QString& title, Buttons buttons)
{
    m_prompts.push_back({text, title, buttons});
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << text.toStdString();
        // An unexpected prompt still gets an answer so the code under test goes on: No for YesNo,
        // Cancel for OkCancel, Ok otherwise.
        return buttons == Buttons::YesNo ? Answer::No : buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok;
    }
    const Expectation next = m_expected.front();
    m_expected.pop_front();
    // An expectation with an empty text matches any prompt; only its answer counts.
    if (!next.text.isEmpty()) {
        EXPECT_EQ(text.toStdString(), next.text.toStdString());
    }
    return next.answer;
}

void ScriptedPrompter::tellWithDetails(const QString& text, const QString& details)
{
    tell(text);
    m_prompts.back().details = details;
}

void ScriptedPrompter::verifyAllShown()
{
    for (const Expectation& e : m_expected)
        ADD_FAILURE() << "expected prompt never shown: " << e.text.toStdString();
    // Clearing the queue keeps the destructor from reporting the same leftovers a second time.
    m_expected.clear();
}

// The database is opened inside m_ctx's initializer, so the context binds to an open Db; this
// relies on m_dir and m_db being declared before m_ctx.
Ledger::Ledger() : m_ctx{*(m_db = openDatabase(m_dir.path(), QByteArrayLiteral("test-key"))), m_prompter, m_clock} {}

std::int64_t Ledger::addCard(const QString& number, const QString& billingDay, Money limit)
{
    m_db->execute(R"(INSERT INTO card ("卡名称", "卡号", "持卡人", "人民币额度", "帐单日", "最后还款日") )"
                  R"(VALUES (?1, ?2, ?3, ?4, ?5, ?6))",
                  QStringLiteral("卡") + number, number, QStringLiteral("张三"), limit, billingDay,
                  QStringLiteral("25"));
    const std::int64_t id = m_db->lastInsertId();
    // The statement row is keyed by the card id as text and starts with available credit equal to
    // the limit, e.g. 10000 yuan by default.
    m_db->execute(R"(INSERT INTO cardzhang ("卡号id", "当前可用余额", "备注") VALUES (?1, ?2, ?3))",
                  QString::number(id), limit, QStringLiteral("无"));
    return id;
}

std::int64_t Ledger::addSpending(std::int64_t cardId, const QString& when, Money amount, bool repaid)
{
    m_db->execute(R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "是否还款", "备注") )"
                  R"(VALUES (?1, ?2, ?3, ?4, ?5))",
                  QString::number(cardId), when, amount, repaid, QStringLiteral("无"));
    return m_db->lastInsertId();
}

Ledger::StatementRow Ledger::statement(std::int64_t cardId)
{
    Statement st = m_db->prepare(R"(SELECT "当前可用余额", "已消费金额", "待还款金额", "已还款金额", "已消费总额",)"
                                 R"( "已还款总额", "备注" FROM cardzhang WHERE "卡号id" = ?1)");
    st.bind(1, QString::number(cardId));
    StatementRow row;
    // A missing row fails the test and gives a default-constructed row rather than throwing.
    if (!st.next()) {
        ADD_FAILURE() << "no statement row for card " << cardId;
        return row;
    }
    row = {st.money(0), st.money(1), st.money(2), st.money(3), st.money(4), st.money(5), st.text(6)};
    return row;
}

Money Ledger::cardLimit(std::int64_t cardId)
{
    Statement st = m_db->prepare(R"(SELECT "人民币额度" FROM card WHERE "编号" = ?1)");
    st.bind(1, cardId);
    // A missing card gives an empty Money without failing.
    return st.next() ? st.money(0) : Money();
}

QString banks(Db& db)
{
    Statement st = db.prepare(R"(SELECT group_concat("名称", ',') FROM (SELECT "名称" FROM bank ORDER BY "编号"))");
    return st.next() ? st.text(0) : QString();
}

void addBank(Db& db, const QString& name)
{
    Transaction tx(db);
    db.execute(R"(INSERT INTO bank ("名称") VALUES (?1))", name);
    tx.commit();
}

Money yuan(const char* text)
{
    const auto m = Money::parse(QString::fromUtf8(text));
    if (!m)
        ADD_FAILURE() << "not an amount: " << text;
    // Unparsable text fails the test but still returns an empty Money, so the test goes on.
    return m.value_or(Money());
}

QString ledgerRows(Db& db)
{
    QString rows;
    for (const schema::Table& table : schema::tables()) {
        rows += QString::fromUtf8(table.name) + u'\n';
        // Ordering by rowid keeps two dumps of an unchanged ledger identical, and writing NULL as
        // "NULL" tells it apart from an empty text.
        Statement st = db.prepare(std::string(R"(SELECT * FROM ")") + table.name + R"(" ORDER BY rowid)");
        while (st.next()) {
            for (int c = 0; c < st.columnCount(); ++c)
                rows += (st.isNull(c) ? QStringLiteral("NULL") : st.text(c)) + u'|';
            rows += u'\n';
        }
    }
    return rows;
}

void prepareTestProcess(const QTemporaryDir& config)
{
    QByteArray locale = qgetenv("PAYDOVE_TEST_LOCALE");
    if (locale.isEmpty())
        locale = "zh_CN.UTF-8";
    qputenv("LC_ALL", locale);
    qputenv("LANG", locale);
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
}

void catchProgramExit()
{
    setExitHandler([](int code) { throw ProgramExited{code}; });
}
