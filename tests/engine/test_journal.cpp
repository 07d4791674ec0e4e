// Undo and redo through the journal: each kind of operation taken back
// leaves every row of the file as it was, byte for byte and ids included,
// and put back as the operation left it; a chain of operations undone and
// redone in full; a refusal when a row was changed since by another
// connection; the redo chain dropped by a new operation.

#include "TestSupport.h"
#include "cards/BankOps.h"
#include "cards/CardGroups.h"
#include "cards/CardOps.h"
#include "instalments/InstalmentOps.h"
#include "ledger/RepaymentOps.h"
#include "ledger/SpendingOps.h"
#include "ledger/Statements.h"
#include "store/Backup.h"
#include "store/Database.h"
#include "store/Journal.h"
#include "store/Schema.h"
#include "values/Dates.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The same key opens the file from a second connection and protects the copies that backup::take
// writes and backup::restore reads back.
const QByteArray kKey = QByteArrayLiteral("test-key");

// Every row of the ledger's tables, each value with its stored kind, so
// that 5 and '5' differ; the statement sums as the last recomputation left
// them.
std::string everyRow(Db& db)
{
    std::string out;
    for (const schema::Table& table : schema::tables()) {
        out += std::string(table.name) + "\n";
        // Ordering by rowid makes two dumps of unchanged tables identical text, so
        // before-and-after snapshots can be compared as whole strings.
        Statement st = db.prepare(std::string(R"(SELECT * FROM ")") + table.name + R"(" ORDER BY rowid)");
        while (st.next()) {
            for (int c = 0; c < st.columnCount(); ++c)
                out += std::to_string(static_cast<int>(st.kind(c))) + ":" + st.text(c).toStdString() + "|";
            out += "\n";
        }
    }
    return out;
}

// Every test starts from two cards saved through cards::saveCard, so the journal already holds two
// entries before the test's own operations; the chain test counts them and undoing everything
// removes both cards.
class JournalTest : public ::testing::Test {
protected:
    // ctx binds to ledger and prompter, which are declared before it among the members and so are
    // built first; moving ctx above them would hand it unbuilt objects.
    JournalTest() : ctx{ledger.db(), prompter, ledger.clock()}
    {
        // The journal names operations by the card number's last four digits, which is why the
        // expected names read 尾号2222 and 尾号4444.
        card = newCard(QStringLiteral("6225880011112222"), QStringLiteral("5000"));
        other = newCard(QStringLiteral("6225880033334444"), QStringLiteral("800"));
    }

    Db& db() { return ledger.db(); }

    // Every field gets a fixed value, so a card differs only by number and limit; the name is 卡
    // followed by the last four digits.
    cards::CardForm cardForm(const QString& number, const QString& limit)
    {
        cards::CardForm f;
        f.name = QStringLiteral("卡") + number.right(4);
        f.number = number;
        f.bank = QStringLiteral("招商银行");
        f.scheme = QStringLiteral("银联/维萨");
        f.cvv = QStringLiteral("123");
        f.holder = QStringLiteral("张三");
        f.limit = limit;
        f.expiryYear = QStringLiteral("2030");
        f.expiryMonth = QStringLiteral("12");
        f.billingDay = QStringLiteral("5");
        f.dueDay = QStringLiteral("20");
        f.autoRepay = QStringLiteral("否");
        f.ownLimit = QStringLiteral("是");
        f.remark = QStringLiteral("无");
        return f;
    }

    // EXPECT_EQ rather than ASSERT_EQ because gtest's fatal assertions can only be used in
    // functions returning void; the id is then found by the unique card number.
    std::int64_t newCard(const QString& number, const QString& limit)
    {
        cards::CardForm f = cardForm(number, limit);
        EXPECT_EQ(cards::saveCard(ctx, f), cards::SaveResult::Saved);
        Statement st = db().prepare(R"(SELECT "编号" FROM card WHERE "卡号" = ?1)");
        st.bind(1, number);
        st.next();
        return st.int64(0);
    }

    // The form is built with an empty number, so the name is just 卡; setting opened makes saveCard
    // edit the stored card, and its number is copied back from it.
    cards::CardForm openCard(std::int64_t id, const QString& limit)
    {
        cards::CardForm f = cardForm({}, limit);
        f.opened = cards::readCard(db(), id);
        f.number = f.opened->card.number;
        return f;
    }

    // The card is chosen by number, as the form takes it; ASSERT_EQ stops the test if the save is
    // refused.
    void spend(const char* amount, const char* date, std::int64_t on, bool fee = false)
    {
        ledger::SpendingForm f;
        f.date = QDate::fromString(QString::fromUtf8(date), Qt::ISODate);
        f.card = numberOf(on);
        f.amount = QString::fromUtf8(amount);
        f.fee = fee;
        ASSERT_EQ(ledger::saveSpending(ctx, f), ledger::SaveResult::Saved);
    }

    // Repayments always go to the first card and are dated by the ledger's clock; an empty penalty
    // text adds no overflow amount.
    void repay(const char* amount, bool interest = false, const char* penalty = "")
    {
        ledger::RepaymentForm f;
        f.date = ledger.clock().today();
        f.card = numberOf(card);
        f.amount = QString::fromUtf8(amount);
        f.interest = interest;
        f.overflow = QString::fromUtf8(penalty);
        ASSERT_EQ(ledger::saveRepayment(ctx, f), ledger::RepaymentResult::Saved);
    }

    QString numberOf(std::int64_t id)
    {
        Statement st = db().prepare(R"(SELECT "卡号" FROM card WHERE "编号" = ?1)");
        st.bind(1, id);
        st.next();
        return st.text(0);
    }

    // The row with the highest id, which these tests take as the spending saved last.
    std::int64_t lastSpending()
    {
        Statement st = db().prepare(R"(SELECT max("编号") FROM cardliushui)");
        st.next();
        return st.int64(0);
    }

    // The file as the windows would show it: statements up to date.
    std::string state()
    {
        // The snapshot is taken after recomputing, so undo must bring the statement sums back as
        // well: the comparison after undo uses everyRow alone, with no recomputation.
        recomputeStatements(ctx);
        return everyRow(db());
    }

    Ledger ledger;
    AnswersYes prompter;
    Context ctx;
    std::int64_t card = 0;
    std::int64_t other = 0;
};

TEST_F(JournalTest, EveryKindOfOperationIsUndoneAndRedoneRowForRow)
{
    // setUp runs before the before snapshot, so its rows belong to the starting state and are
    // never undone by the case.
    struct Case {
        const char* name;  // what the journal calls it
        std::function<void()> setUp;
        std::function<void()> operation;
    };
    const std::vector<Case> cases = {
        {"新增消费 120.5元（尾号2222）", [] {}, [&] { spend("120.5", "2024-03-01", card); }},
        {"新增消费 6000元（尾号2222）", [] {}, [&] { spend("6000", "2024-03-01", card); }},  // raises the limit
        {"新增消费 30元（尾号4444）", [] {}, [&] { spend("30", "2024-03-01", other, true); }},
        {"修改消费 70元（尾号2222）", [&] { spend("50", "2024-03-01", card); },
         [&] {
             ledger::SpendingForm f;
             f.opened = ledger::readSpending(db(), lastSpending());
             f.date = QDate(2024, 3, 2);
             f.card = numberOf(card);
             f.amount = QStringLiteral("70");
             f.remark = QStringLiteral("改过");
             ASSERT_EQ(ledger::saveSpending(ctx, f), ledger::SaveResult::Saved);
         }},
        {"删除消费 50元（尾号2222）", [&] { spend("50", "2024-03-01", card); },
         [&] {
             ASSERT_EQ(ledger::deleteSpending(ctx, *ledger::readSpending(db(), lastSpending())),
                       ledger::DeleteResult::Deleted);
         }},
        {"新增还款 300元（尾号2222）",
         [&] {
             spend("100", "2024-01-10", card);
             spend("80", "2024-02-01", card, true);
             spend("150", "2024-02-10", card);
         },
         [&] { repay("300"); }},  // allocated over three rows, one of them lowered
        {"新增还款 500元（尾号2222）", [&] { spend("100", "2024-01-10", card); },
         [&] { repay("500", true, "50"); }},  // a penalty row and a deposit
        {"新增分期 90元 3期（尾号2222）", [&] { spend("100", "2024-01-10", card); },
         [&] {
             instalments::InstalmentForm f{QDate(2024, 3, 20), QStringLiteral("90"), QStringLiteral("9"),
                                           numberOf(card),     QStringLiteral("3"),  QString()};
             ASSERT_EQ(instalments::saveInstalment(ctx, f), instalments::SaveResult::Saved);
         }},
        {"新增信用卡（尾号6666）", [] {}, [&] { newCard(QStringLiteral("6225880055556666"), QStringLiteral("3000")); }},
        {"修改信用卡（尾号2222）", [&] { spend("100", "2024-01-10", card); },
         [&] {
             cards::CardForm f = openCard(card, QStringLiteral("4000"));  // a lower limit: less available
             ASSERT_EQ(cards::saveCard(ctx, f), cards::SaveResult::Saved);
         }},
        {"修改信用卡（尾号2222）", [] {},
         [&] {
             cards::CardForm f = openCard(card, QStringLiteral("5000"));
             f.ownLimit = QStringLiteral("否");
             // Both members are listed, each number followed by a comma, the same shape the group
             // setUp below writes by hand.
             f.group = numberOf(card) + u',' + numberOf(other) + u',';  // a shared limit, both members written
             ASSERT_EQ(cards::saveCard(ctx, f), cards::SaveResult::Saved);
         }},
        {"更改共用额度（尾号2222）",
         [&] {
             // Written with plain SQL, so no journal entry appears and the only entry checked
             // afterwards is the one the operation makes.
             db().execute(R"(UPDATE card SET "是否独立帐单" = '否', "帐单卡" = ?1)",
                          numberOf(card) + u',' + numberOf(other) + u',');
         },
         [&] {
             cards::GroupState group = cards::openGroup(numberOf(card) + u',' + numberOf(other) + u',');
             const cards::OwnLimitChoice choice{QStringLiteral("更改"), numberOf(card), QStringLiteral("张三"), true};
             cards::chooseOwnLimit(ctx, group, choice);  // dissolves the group in both cards at once
         }},
        {"修改银行 招商银行（总行）",
         [&] { db().execute(R"(INSERT INTO bank ("名称", "简称") VALUES ('招商银行', '招行'))"); },
         [&] {
             cards::BankInput input;
             // The bank just inserted by setUp is the one with the highest id, since the loop
             // empties the bank table first.
             Statement st = db().prepare(R"(SELECT max("编号") FROM bank)");
             st.next();
             input.opened = cards::readBank(db(), st.int64(0));
             // The boxes start as the stored columns and only the first, the name, changes; the
             // journal name carries the new name.
             input.boxes = input.opened->columns;
             input.boxes[0] = QStringLiteral("招商银行（总行）");
             ASSERT_EQ(cards::saveBank(ctx, input), cards::SaveBankResult::Saved);
         }},
        {"删除信用卡（尾号2222）",
         [&] {
             spend("100", "2024-01-10", card);
             repay("40");
         },
         [&] { ASSERT_EQ(cards::deleteCard(ctx, *cards::readCard(db(), card)), cards::DeleteResult::Deleted); }},
        {"新增银行 招商银行", [] {},
         [&] {
             cards::BankInput input;
             // Seven boxes, two left empty; the first is the name the journal shows.
             input.boxes = {QStringLiteral("招商银行"),
                            QStringLiteral("招行"),
                            QStringLiteral("CMB"),
                            QStringLiteral("95555"),
                            QString(),
                            QString(),
                            QStringLiteral("www.cmbchina.com")};
             ASSERT_EQ(cards::saveBank(ctx, input), cards::SaveBankResult::Saved);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, and each redo leaves its rows behind, so each case starts
        // by emptying spendings, repayments, instalments and banks and putting the first card's
        // limit and available balance back to 5000 (the 6000 spending raised them). These writes
        // bypass the journal.
        db().execScript("DELETE FROM cardliushui; DELETE FROM cardhuan; DELETE FROM cardfenqi; DELETE FROM bank;"
                        "UPDATE card SET \"人民币额度\" = 5000 WHERE \"卡号\" = '6225880011112222';"
                        "UPDATE cardzhang SET \"当前可用余额\" = 5000 WHERE \"卡号id\" = '1';");
        c.setUp();
        const std::string before = state();
        c.operation();
        const std::string after = state();
        // Without a visible change the undo and redo checks would pass even if nothing had been
        // recorded.
        ASSERT_NE(before, after);
        // value_or turns a missing entry into an empty name, so the comparison fails instead of
        // reading an empty optional.
        EXPECT_EQ(journal::nextUndo(db()).value_or(QString()).toStdString(), c.name);

        const journal::Result undone = journal::undo(ctx);
        EXPECT_EQ(undone.outcome, journal::Outcome::Done);
        EXPECT_EQ(undone.name.toStdString(), c.name);
        EXPECT_EQ(everyRow(db()), before);
        EXPECT_EQ(journal::nextRedo(db()).value_or(QString()).toStdString(), c.name);

        EXPECT_EQ(journal::redo(ctx).outcome, journal::Outcome::Done);
        EXPECT_EQ(everyRow(db()), after);
        // After a redo nothing is left to redo, since each case records exactly one operation.
        EXPECT_FALSE(journal::nextRedo(db()));
    }
}

TEST_F(JournalTest, ATenOperationChainIsUndoneAndRedoneInFull)
{
    // states[0] is the file with only the two fixture cards; states[k] is the file after the k-th
    // operation.
    std::vector<std::string> states{state()};
    const std::vector<std::function<void()>> operations = {
        [&] { spend("100", "2024-01-10", card); },
        [&] { spend("80", "2024-02-01", card, true); },
        [&] { spend("60", "2024-02-15", other); },
        [&] { repay("120"); },
        [&] { spend("900", "2024-03-01", other); },  // beyond the credit: the limit rises
        [&] {
            instalments::InstalmentForm f{QDate(2024, 3, 20), QStringLiteral("50"), QStringLiteral("5"),
                                          numberOf(card),     QStringLiteral("2"),  QString()};
            ASSERT_EQ(instalments::saveInstalment(ctx, f), instalments::SaveResult::Saved);
        },
        [&] { ASSERT_EQ(ledger::deleteSpending(ctx, *ledger::readSpending(db(), 3)), ledger::DeleteResult::Deleted); },
        [&] { repay("1000", true, "20"); },
        [&] {
            cards::CardForm f = openCard(other, QStringLiteral("2000"));
            ASSERT_EQ(cards::saveCard(ctx, f), cards::SaveResult::Saved);
        },
        [&] { spend("10", "2024-03-19", card); },
    };
    for (const auto& operation : operations) {
        operation();
        states.push_back(state());
    }
    // history holds one entry per recorded operation: 2 + 10 = 12.
    EXPECT_EQ(journal::history(db()).size(), 2 + operations.size());  // the two cards, then the ten
    // Counts i down from 9 to 0: undoing the last spending leaves states[9], and the tenth undo
    // leaves states[0].
    for (std::size_t i = operations.size(); i-- > 0;) {
        ASSERT_EQ(journal::undo(ctx).outcome, journal::Outcome::Done) << i;
        EXPECT_EQ(everyRow(db()), states[i]) << i;
    }
    // Redo walks forward from states[1] to states[10], in the order the operations were made.
    for (std::size_t i = 1; i <= operations.size(); ++i) {
        ASSERT_EQ(journal::redo(ctx).outcome, journal::Outcome::Done) << i;
        EXPECT_EQ(everyRow(db()), states[i]) << i;
    }
}

TEST_F(JournalTest, UndoRefusesWhenARowWasChangedSinceAndWritesNothing)
{
    spend("100", "2024-01-10", card);
    repay("60");
    // Kept so the row can later be put back exactly as the repayment left it.
    const QString remark = [&] {
        Statement st = db().prepare(R"(SELECT "备注" FROM cardliushui WHERE "编号" = ?1)");
        st.bind(1, lastSpending());
        st.next();
        return st.text(0);
    }();
    // The other program changes the spending the repayment lowered, and
    // recomputes the statements (which is no change that counts).
    {
        // A second connection to the same folder stands for another program; the block closes it
        // before this connection goes on.
        auto second = openDatabase(ledger.folder(), kKey);
        second->execute(R"(UPDATE cardliushui SET "备注" = '另一个程序' WHERE "编号" = ?1)", lastSpending());
        FixedClock clock;
        AnswersYes quiet;
        Context elsewhere{*second, quiet, clock};
        recomputeStatements(elsewhere);
    }
    // Captured so the refusal can be shown to write nothing: neither rows nor the entry's undone
    // flag may change.
    const std::string before = everyRow(db());
    const auto history = journal::history(db());
    const journal::Result refused = journal::undo(ctx);
    EXPECT_EQ(refused.outcome, journal::Outcome::Refused);
    // The refusal is reported through the prompter, naming the operation and stating that nothing
    // was changed.
    ASSERT_FALSE(prompter.told.empty());
    EXPECT_EQ(prompter.told.back(),
              QStringLiteral("无法撤销“新增还款 60元（尾号2222）”：它改过的记录此后又被更改过。没有做任何更改。"));
    EXPECT_EQ(everyRow(db()), before);
    EXPECT_EQ(journal::history(db()).front().undone, history.front().undone);

    // Once the row is as the repayment left it, a recomputation alone does
    // not stand in the way.
    db().execute(R"(UPDATE cardliushui SET "备注" = ?1 WHERE "编号" = ?2)", remark, lastSpending());
    {
        auto second = openDatabase(ledger.folder(), kKey);
        FixedClock clock;
        // A different day can give different statement sums, yet undo still succeeds, so statement
        // rows never count as a conflicting change.
        clock.setToday(QDate(2024, 4, 30));
        AnswersYes quiet;
        Context elsewhere{*second, quiet, clock};
        recomputeStatements(elsewhere);
    }
    EXPECT_EQ(journal::undo(ctx).outcome, journal::Outcome::Done);
}

TEST_F(JournalTest, ANewOperationDropsWhatCouldBeRedoneAndNothingIsToldWhenNothingIsLeft)
{
    spend("10", "2024-01-10", card);
    spend("20", "2024-01-11", card);
    // Undoes the 20 spending only, which makes it the one redo would put back.
    ASSERT_EQ(journal::undo(ctx).outcome, journal::Outcome::Done);
    EXPECT_EQ(journal::nextRedo(db()), QStringLiteral("新增消费 20元（尾号2222）"));
    // Recording a new operation drops the undone entry, so redo has nothing left.
    spend("30", "2024-01-12", card);
    EXPECT_FALSE(journal::nextRedo(db()));
    EXPECT_EQ(journal::redo(ctx).outcome, journal::Outcome::Nothing);
    EXPECT_EQ(prompter.told.back(), QStringLiteral("没有可以重做的操作。"));

    // A refused save keeps no entry.
    ledger::SpendingForm f;
    // No card has this number, so the save is refused and must leave the journal as it was.
    f.card = QStringLiteral("999");
    f.amount = QStringLiteral("5");
    f.date = QDate(2024, 1, 1);
    EXPECT_EQ(ledger::saveSpending(ctx, f), ledger::SaveResult::Refused);
    EXPECT_EQ(journal::nextUndo(db()), QStringLiteral("新增消费 30元（尾号2222）"));

    // Undoes until the outcome is no longer Done; the last attempt finds nothing and reports that
    // no undo is left.
    while (journal::undo(ctx).outcome == journal::Outcome::Done) {}
    EXPECT_EQ(prompter.told.back(), QStringLiteral("没有可以撤销的操作。"));
    Statement st = db().prepare("SELECT count(*) FROM card");
    st.next();
    // Zero cards shows the loop also took back the fixture's two card saves.
    EXPECT_EQ(st.int64(0), 0);  // the two cards' saves were undone too
}

TEST_F(JournalTest, ARestoredCopyBringsItsOwnJournal)
{
    spend("10", "2024-01-10", card);
    // The copy is taken after the 10 spending, so its journal ends with that entry.
    const QString copy =
        backup::take(db(), kKey, db().path(), backup::Kind::Daily, QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
    spend("20", "2024-01-11", card);
    // Restoring replaces the whole file, journal table included, so the 20 spending's entry
    // disappears with its row.
    backup::restore(db(), kKey, copy, QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    EXPECT_EQ(journal::nextUndo(db()), QStringLiteral("新增消费 10元（尾号2222）"));
    EXPECT_EQ(journal::undo(ctx).outcome, journal::Outcome::Done);
    // And it goes on recording.
    spend("30", "2024-01-12", card);
    EXPECT_EQ(journal::nextUndo(db()), QStringLiteral("新增消费 30元（尾号2222）"));
}

TEST_F(JournalTest, KeepsTheNewestOperationsUpToItsBound)
{
    // Written straight into the table: a thousand saves would take long.
    for (int i = 0; i < journal::kMaxEntries + 5; ++i)
        db().execute(R"(INSERT INTO journal ("时间", "名称") VALUES ('2024-01-01 00:00:00', ?1))",
                     QStringLiteral("操作%1").arg(i));
    // After this save the table would hold N + 6 entries; keeping the newest N drops six, 操作0 to
    // 操作5.
    spend("10", "2024-01-10", card);
    const auto kept = journal::history(db());
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(journal::kMaxEntries));
    EXPECT_EQ(kept.front().name, QStringLiteral("新增消费 10元（尾号2222）"));
    // history lists the newest first, so the last kept entry is the oldest survivor, 操作6.
    EXPECT_EQ(kept.back().name, QStringLiteral("操作6"));
}

}  // namespace
