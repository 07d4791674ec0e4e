#pragma once
// Shared pieces of the test binaries: a fixed clock, a scripted prompter,
// a catchable program end, and a ledger in a temporary folder.

#include "ErrorReport.h"
#include "protection/Keyring.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"
#include "values/Money.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Thrown by the test exit handler in place of ending the process.
struct ProgramExited {
    int code;
};

// What every test binary's main does before it makes its application object:
// a Chinese desktop, unless PAYDOVE_TEST_LOCALE names another desktop locale
// (to show that the texts do not change with it), and the settings in
// `config`, a folder of the run's own.
void prepareTestProcess(const QTemporaryDir& config);
// Ending the program throws ProgramExited instead, so that a test sees it.
void catchProgramExit();

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2024, 3, 20), QTime(9, 30))) : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }
    void setToday(const QDate& day) { m_now = QDateTime(day, QTime(9, 30)); }

private:
    QDateTime m_now;
};

// Answers prompts from a queue of expectations, records every prompt, and
// fails the test on a prompt it was not told to expect (or one left unshown).
class ScriptedPrompter final : public Prompter {
public:
    struct Prompt {
        QString text;
        QString title;
        Buttons buttons;
        QString details = {};  // what tellWithDetails put behind the message
    };
    ~ScriptedPrompter() override;

    // Expect `text` next (an empty text accepts any) and answer `answer`.
    void expect(const QString& text, Answer answer = Answer::Ok);
    Answer ask(const QString& text, const QString& title, Buttons buttons) override;
    void tellWithDetails(const QString& text, const QString& details) override;

    const std::vector<Prompt>& prompts() const { return m_prompts; }
    void verifyAllShown();

private:
    struct Expectation {
        QString text;
        Answer answer;
    };
    std::deque<Expectation> m_expected;
    std::vector<Prompt> m_prompts;
};

// Answers Yes (OK to a message) to every prompt and keeps the texts: for
// tests that run many operations without scripting each prompt.
class AnswersYes final : public Prompter {
public:
    Answer ask(const QString& text, const QString&, Buttons buttons) override
    {
        told.push_back(text);
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::vector<QString> told;
};

// A fresh mivra.dat in a temporary folder, with the seams set up.
// A session where no keyring answers: a bare desktop, a server. (The tests'
// own session has a real keyring running; one process cannot also be
// without it.)
class NoKeyring final : public Keyring {
public:
    Lookup read(const QString&) override { return {Status::Unavailable, {}, QStringLiteral("none here")}; }
    QString write(const QString&, const QByteArray&) override { return QStringLiteral("none here"); }
    QString remove(const QString&) override { return {}; }
};

class Ledger {
public:
    Ledger();
    QString folder() const { return m_dir.path(); }
    Db& db() { return *m_db; }
    Context& ctx() { return m_ctx; }
    ScriptedPrompter& prompter() { return m_prompter; }
    FixedClock& clock() { return m_clock; }

    // A card with its statement row (available credit = limit); gives its id.
    std::int64_t addCard(const QString& number, const QString& billingDay, Money limit = Money::fromYuan(10000));
    std::int64_t addSpending(std::int64_t cardId, const QString& when, Money amount, bool repaid = false);

    struct StatementRow {
        Money available, spent, due, repaid, totalSpent, totalRepaid;
        QString remark;
    };
    StatementRow statement(std::int64_t cardId);
    Money cardLimit(std::int64_t cardId);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Db> m_db;
    ScriptedPrompter m_prompter;
    FixedClock m_clock;
    Context m_ctx;
};

Money yuan(const char* text);

// The banks' names in table order, joined by ","; and one more bank, in a
// transaction of its own.
QString banks(Db& db);
void addBank(Db& db, const QString& name);

// Every row of the ledger's tables as one text: two calls give the same text
// exactly when nothing was written in between.
QString ledgerRows(Db& db);

// Runs `operation`, which must throw a FatalError whose report is `text`,
// showing nothing itself: the program shows the report.
template <class Operation>
void expectFatal(Operation&& operation, const QString& text)
{
    try {
        operation();
        ADD_FAILURE() << "no fatal report";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.text(), text);
    }
}
