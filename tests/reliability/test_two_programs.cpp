// The reminder and the ledger on one file at once: a child process brings
// every statement up to date in a loop, as `start` does at logon, while this
// process saves spendings and repayments through the ledger's operations.
// No "database is locked" may reach the user, and every save must be there.

#include "ReliabilitySupport.h"
#include "TestSupport.h"
#include "ledger/RepaymentOps.h"
#include "ledger/SpendingOps.h"
#include "ledger/Statements.h"
#include "reminder/DueCards.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRunMs = 2500;
const char* const kCards[] = {"6222", "4392", "5555"};

struct Counts {
    int runs = 0;
    int lockErrors = 0;
    int otherErrors = 0;
};

bool isLock(const DbError& e)
{
    return e.code() == 5 /* SQLITE_BUSY */ || e.code() == 6 /* SQLITE_LOCKED */;
}

// What `start` does, over and over: recompute, then read the cards due.
Counts reminderLoop(const QString& folder)
{
    Counts counts;
    auto db = openDatabase(folder, reliability::kKey);
    AnswersYes prompter;
    FixedClock clock;
    Context ctx{*db, prompter, clock};
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kRunMs) {
        try {
            if (reminder::reminderNeeded(ctx))
                reminder::dueCards(*db, clock.today());
            ++counts.runs;
            // As often as it can while leaving the ledger its turns: sqlite's
            // busy wait is not fair, and two loops that never pause starve
            // each other for a while (without an error; only slowly).
            QThread::msleep(10);
        } catch (const DbError& e) {
            ++(isLock(e) ? counts.lockErrors : counts.otherErrors);
        }
    }
    return counts;
}

TEST(TwoPrograms, TheReminderRecomputingBesideTheLedgersSavesLosesNothing)
{
    QTemporaryDir dir;
    {
        Ledger l;
        for (const char* card : kCards) {
            const std::int64_t id = l.addCard(QString::fromUtf8(card), QStringLiteral("5"));
            for (int i = 1; i <= 20; ++i)
                l.addSpending(id, QStringLiteral("2024-02-%1 00:00:00").arg(i, 2, 10, QLatin1Char('0')), yuan("10"));
        }
        reliability::copyLedger(l, dir.path());
    }

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        Counts counts;
        try {
            counts = reminderLoop(dir.path());
        } catch (...) {
            counts.otherErrors = -1;
        }
        const bool written = ::write(pipeEnds[1], &counts, sizeof counts) == static_cast<ssize_t>(sizeof counts);
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);

    // The ledger: a spending of 10 and a repayment of 4 on each card in turn.
    Counts ledger;
    int spendings = 0;
    int repayments = 0;
    Money taken;
    {
        auto db = openDatabase(dir.path(), reliability::kKey);
        AnswersYes prompter;
        FixedClock clock;
        Context ctx{*db, prompter, clock};
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; timer.elapsed() < kRunMs; ++i) {
            const QString card = QString::fromUtf8(kCards[i % 3]);
            try {
                if (i % 2 == 0) {
                    ledger::SpendingForm f;
                    f.date = QDate(2024, 3, 18);
                    f.card = card;
                    f.amount = QStringLiteral("10");
                    f.remark = QStringLiteral("并发%1").arg(i);
                    if (ledger::saveSpending(ctx, f) == ledger::SaveResult::Saved) {
                        ++spendings;
                        taken += yuan("10");
                    }
                } else {
                    ledger::RepaymentForm f;
                    f.date = QDate(2024, 3, 18);
                    f.card = card;
                    f.amount = QStringLiteral("4");
                    f.remark = QStringLiteral("并发%1").arg(i);
                    if (ledger::saveRepayment(ctx, f) == ledger::RepaymentResult::Saved) {
                        ++repayments;
                        taken -= yuan("4");
                    }
                }
                ++ledger.runs;
                QThread::msleep(10);
            } catch (const DbError& e) {
                ++(isLock(e) ? ledger.lockErrors : ledger.otherErrors);
            }
        }
    }

    Counts reminder;
    ASSERT_EQ(::read(pipeEnds[0], &reminder, sizeof reminder), static_cast<ssize_t>(sizeof reminder));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Every save is in the file, and the available credit moved by each once.
    auto db = openDatabase(dir.path(), reliability::kKey);
    const auto count = [&](const char* sql) {
        Statement st = db->prepare(sql);
        st.next();
        return static_cast<int>(st.int64(0));
    };
    const int spendingsFound = count(R"(SELECT count(*) FROM cardliushui WHERE "备注" LIKE '并发%')");
    const int repaymentsFound = count(R"(SELECT count(*) FROM cardhuan WHERE "备注" LIKE '并发%')");
    Statement st = db->prepare(R"(SELECT sum("当前可用余额") FROM cardzhang)");
    st.next();
    const Money available = st.money(0);

    const int lost = (spendings - spendingsFound) + (repayments - repaymentsFound);
    std::printf("[ two programs ] %d ms: reminder %d runs, ledger %d saves (%d spendings, %d repayments); "
                "lock errors %d + %d, other errors %d + %d, saves lost %d\n",
                kRunMs, reminder.runs, ledger.runs, spendings, repayments, reminder.lockErrors, ledger.lockErrors,
                reminder.otherErrors, ledger.otherErrors, lost);
    EXPECT_EQ(reminder.lockErrors + ledger.lockErrors, 0);
    EXPECT_EQ(reminder.otherErrors + ledger.otherErrors, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(spendingsFound, spendings);
    EXPECT_EQ(repaymentsFound, repayments);
    EXPECT_EQ(available, Money::fromYuan(30000) - taken);
    // Both sides really ran side by side.
    EXPECT_GT(reminder.runs, 5);
    EXPECT_GT(ledger.runs, 5);
    EXPECT_EQ(reliability::inspect(dir.path()).integrity, "ok");
}

// Both programs opening and closing the file at once, as at logon when the
// reminder ends while the ledger starts: the one closing last tidies the
// write-ahead log under a lock the other's first read meets. Every open must
// wait for it, never fail with "database is locked".
TEST(TwoPrograms, OpeningWhileTheOtherClosesNeverFails)
{
    QTemporaryDir dir;
    {
        Ledger l;
        l.addCard(QStringLiteral("6222"), QStringLiteral("5"));
        reliability::copyLedger(l, dir.path());
    }
    // The raw key skips the key derivation: many more opens in the time.
    const QByteArray key = reliability::rawKey(dir.path());
    constexpr int kOpenMs = 3000;
    const auto openLoop = [&] {
        Counts counts;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kOpenMs) {
            try {
                auto db = openDatabase(dir.path(), key);
                readPwdRow(*db);
                ++counts.runs;
            } catch (const OpenError& e) {
                ++(e.details().contains(QStringLiteral("locked")) ? counts.lockErrors : counts.otherErrors);
            } catch (const DbError& e) {
                ++(isLock(e) ? counts.lockErrors : counts.otherErrors);
            }
        }
        return counts;
    };

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const Counts counts = openLoop();
        const bool written = ::write(pipeEnds[1], &counts, sizeof counts) == static_cast<ssize_t>(sizeof counts);
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    const Counts here = openLoop();
    Counts there;
    ASSERT_EQ(::read(pipeEnds[0], &there, sizeof there), static_cast<ssize_t>(sizeof there));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::printf("[ open and close ] %d ms: %d + %d opens; lock errors %d + %d, other errors %d + %d\n", kOpenMs,
                here.runs, there.runs, here.lockErrors, there.lockErrors, here.otherErrors, there.otherErrors);
    EXPECT_EQ(here.lockErrors + there.lockErrors, 0);
    EXPECT_EQ(here.otherErrors + there.otherErrors, 0);
    EXPECT_GT(here.runs, 20);
    EXPECT_GT(there.runs, 20);
}

}  // namespace
