// Every save that writes more than one row, killed part way through: a child
// process runs the save and is killed (SIGKILL) right after its N-th
// statement step, for every N the save reaches. Afterwards the file must pass
// integrity_check and hold either the whole save or nothing of it, the
// journal included: an operation is in it exactly when its rows are there.
// Undo and redo of a repayment allocated over several rows and of a plan
// are killed the same way: the rows are back exactly when the journal says
// the operation is undone.

#include "ReliabilitySupport.h"
#include "TestSupport.h"
#include "cards/CardOps.h"
#include "instalments/InstalmentOps.h"
#include "ledger/RepaymentOps.h"
#include "ledger/SpendingOps.h"
#include "store/Database.h"
#include "store/Journal.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Save {
    const char* name;
    // Writes the ledger the save starts from.
    std::function<void(Ledger&)> setUp;
    // The save, as the editor runs it.
    std::function<void(Context&)> run;
};

cards::CardForm cardForm(const char* number)
{
    cards::CardForm f;
    f.name = QStringLiteral("招行白金");
    f.number = QString::fromUtf8(number);
    f.bank = QStringLiteral("招商银行");
    f.scheme = QStringLiteral("银联/维萨");
    f.cvv = QStringLiteral("123");
    f.holder = QStringLiteral("张三");
    f.limit = QStringLiteral("20000");
    f.expiryYear = QStringLiteral("2028");
    f.expiryMonth = QStringLiteral("12");
    f.billingDay = QStringLiteral("5");
    f.dueDay = QStringLiteral("23");
    f.autoRepay = QStringLiteral("否");
    f.ownLimit = QStringLiteral("是");
    f.remark = QStringLiteral("主卡");
    return f;
}

// A card with three unpaid spendings and a repayment, spending and plan of its own.
void cardWithHistory(Ledger& l, const char* number)
{
    const std::int64_t id = l.addCard(QString::fromUtf8(number), QStringLiteral("5"));
    l.addSpending(id, QStringLiteral("2024-01-05 00:00:00"), yuan("100"));
    l.addSpending(id, QStringLiteral("2024-02-10 00:00:00"), yuan("80"));
    l.addSpending(id, QStringLiteral("2024-03-12 00:00:00"), yuan("45.5"));
    l.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1, "待还款金额" = ?2, "已消费金额" = ?3)", yuan("9774.5"),
                   yuan("180"), yuan("45.5"));
    l.db().execute(R"(INSERT INTO cardhuan ("卡号id", "还款日期", "还款金额") VALUES (?1, '2024-01-20 00:00:00', 10))",
                   QString::number(id));
    l.db().execute(R"(INSERT INTO cardfenqi ("卡号id", "分期金额") VALUES (?1, 100))", QString::number(id));
}

void repayWithPenalty(Context& ctx)
{
    ledger::RepaymentForm f;
    f.date = QDate(2024, 3, 18);
    f.card = QStringLiteral("6222");
    f.amount = QStringLiteral("300");
    f.interest = true;
    f.overflow = QStringLiteral("20");
    ledger::saveRepayment(ctx, f);
}

void planOfThreePeriods(Context& ctx)
{
    instalments::InstalmentForm f{QDate(2024, 3, 20),   QStringLiteral("150"),
                                  QStringLiteral("10"), QStringLiteral("6225880011112222"),
                                  QStringLiteral("3"),  QStringLiteral("无")};
    instalments::saveInstalment(ctx, f);
}

// Runs operations on the ledger as the program would, before the kills.
void runOn(Ledger& l, std::initializer_list<void (*)(Context&)> operations)
{
    AnswersYes prompter;
    FixedClock clock;
    Context ctx{l.db(), prompter, clock};
    for (const auto operation : operations)
        operation(ctx);
}

void undo(Context& ctx)
{
    journal::undo(ctx);
}
void redo(Context& ctx)
{
    journal::redo(ctx);
}

const std::vector<Save>& saves()
{
    static const std::vector<Save> all = {
        {"new card with its statement row", [](Ledger&) {},
         [](Context& ctx) {
             cards::CardForm f = cardForm("6225880011112222");
             cards::saveCard(ctx, f);
         }},
        {"card joining a shared-limit group, its limit lowered",
         [](Ledger& l) {
             l.addCard(QStringLiteral("1111"), QStringLiteral("5"));
             l.addCard(QStringLiteral("2222"), QStringLiteral("5"));
             l.addCard(QStringLiteral("3333"), QStringLiteral("5"));
         },
         [](Context& ctx) {
             cards::CardForm f = cardForm("1111");
             f.opened = cards::readCard(ctx.db, 1);
             f.limit = QStringLiteral("8000");
             f.ownLimit = QStringLiteral("否");
             f.group = QStringLiteral("1111,2222,3333,");
             cards::saveCard(ctx, f);
         }},
        {"spending with its credit", [](Ledger& l) { cardWithHistory(l, "4392"); },
         [](Context& ctx) {
             ledger::SpendingForm f;
             f.date = QDate(2024, 3, 18);
             f.card = QStringLiteral("4392");
             f.amount = QStringLiteral("120.35");
             f.remark = QStringLiteral("午餐");
             ledger::saveSpending(ctx, f);
         }},
        {"repayment with penalty and allocation", [](Ledger& l) { cardWithHistory(l, "6222"); }, repayWithPenalty},
        {"instalment plan", [](Ledger& l) { cardWithHistory(l, "6225880011112222"); }, planOfThreePeriods},
        {"card delete with all its rows", [](Ledger& l) { cardWithHistory(l, "5555"); },
         [](Context& ctx) { cards::deleteCard(ctx, *cards::readCard(ctx.db, 1)); }},
        // The repayment books its penalty and marks the spendings it pays;
        // the plan writes its record, its repayment, six period rows and
        // the spendings it marks repaid.
        {"undo of a repayment allocated over four rows",
         [](Ledger& l) {
             cardWithHistory(l, "6222");
             runOn(l, {repayWithPenalty});
         },
         undo},
        {"redo of that repayment",
         [](Ledger& l) {
             cardWithHistory(l, "6222");
             runOn(l, {repayWithPenalty, undo});
         },
         redo},
        {"undo of an instalment plan",
         [](Ledger& l) {
             cardWithHistory(l, "6225880011112222");
             runOn(l, {planOfThreePeriods});
         },
         undo},
        {"redo of that plan",
         [](Ledger& l) {
             cardWithHistory(l, "6225880011112222");
             runOn(l, {planOfThreePeriods, undo});
         },
         redo},
    };
    return all;
}

// Runs `save` on the ledger in `folder` in this process, counting its steps.
int stepsOf(const QString& folder, const QByteArray& key, const Save& save)
{
    auto db = openDatabase(folder, key);
    AnswersYes prompter;
    FixedClock clock;
    Context ctx{*db, prompter, clock};
    reliability::countSteps();
    save.run(ctx);
    return reliability::stopCounting();
}

// Runs `save` in a child process that is killed after its `killAt`-th step.
// True when the child died of the kill.
bool killedAt(const QString& folder, const QByteArray& key, const Save& save, int killAt)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            auto db = openDatabase(folder, key);
            AnswersYes prompter;
            FixedClock clock;
            Context ctx{*db, prompter, clock};
            reliability::countSteps(killAt);
            save.run(ctx);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(CrashSafety, ASaveKilledAtAnyStepLeavesAllOrNothing)
{
    int killPoints = 0;
    int halfSaved = 0;
    for (const Save& save : saves()) {
        SCOPED_TRACE(save.name);
        QTemporaryDir start;
        {
            Ledger l;
            save.setUp(l);
            reliability::copyLedger(l, start.path());
        }
        const QByteArray key = reliability::rawKey(start.path());
        // The rows and the journal, held together: a file whose rows are
        // one state and its journal the other is half saved too.
        const auto seen = [](const reliability::State& state) { return state.contents + "journal:\n" + state.journal; };
        const reliability::State first = reliability::inspect(start.path(), key);
        const std::string before = seen(first);

        QTemporaryDir whole;
        reliability::copyFile(start.path(), whole.path());
        const int steps = stepsOf(whole.path(), key, save);
        const reliability::State last = reliability::inspect(whole.path(), key);
        const std::string after = seen(last);
        ASSERT_NE(first.contents, last.contents) << "the save wrote nothing";
        ASSERT_NE(first.journal, last.journal) << "the journal did not keep it";
        ASSERT_GT(steps, 3);

        int none = 0;
        int all = 0;
        for (int n = 1; n <= steps; ++n) {
            SCOPED_TRACE(n);
            QTemporaryDir dir;
            reliability::copyFile(start.path(), dir.path());
            ASSERT_TRUE(killedAt(dir.path(), key, save, n));
            ++killPoints;
            const reliability::State state = reliability::inspect(dir.path(), key);
            EXPECT_EQ(state.integrity, "ok");
            const std::string now = seen(state);
            if (now == before) {
                ++none;
            } else if (now == after) {
                ++all;
            } else {
                ++halfSaved;
                ADD_FAILURE() << "half saved after step " << n << " of " << steps;
            }
        }
        // Killed after the last step, the save is whole; killed early, nothing is there.
        EXPECT_GT(none, 0);
        EXPECT_GT(all, 0);
        std::printf("[ crash ] %s: %d kill points, %d left nothing, %d left the whole save\n", save.name, steps, none,
                    all);
    }
    std::printf("[ crash ] %d kill points in all, %d half-saved files\n", killPoints, halfSaved);
}

}  // namespace
