// Random sequences of everything a user does to a few cards over a few years,
// run through the operations the windows and paydove call, with the ledger
// checked after every step against what must always hold (see "What every
// card keeps true" in docs/ARCHITECTURE.md and engine/cards/Credit.h):
// - the available credit and the limit are never negative;
// - the user's net position on a card, available credit − limit − fees owed,
//   moves only as the rules say: down by each spending and fee booked and by
//   a plan's fee, up by each repayment, less its penalty, and by the part of
//   a lowered limit the available credit could not take;
// - what is owed against the limit never exceeds limit − available credit
//   (that difference beyond it is the deposit, never negative);
// - a limit rises only by a spending's shortfall;
// - the statement sums equal a plain count of the rows;
// - a plan's period rows add up to its amount and its fee to the fen;
// - no amount is stored negative but a plan's balancing row;
// - a repaid spending opened from a list not yet brought up to date can be
//   neither saved nor deleted, and the refusal writes nothing;
// - undo brings every card's available credit, limit and net position back
//   to what they were before the step it takes back, redo to after it.
//
// Seeded and reproducible. A failing sequence is cut down to the shortest one
// that still fails and printed step by step. PAYDOVE_LEDGER_SEQUENCES and
// PAYDOVE_LEDGER_SEED change the run (`make soak` runs a long one).

#include "TestSupport.h"
#include "cards/CardOps.h"
#include "instalments/InstalmentOps.h"
#include "ledger/RepaymentOps.h"
#include "ledger/SpendingOps.h"
#include "ledger/Statements.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "store/Db.h"
#include "store/Journal.h"
#include "values/Dates.h"

#include <QDate>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Kind { Spend, Edit, Delete, Repay, Plan, Limit, Group, Recompute, Undo, Redo };

// One step as drawn: what it does to the ledger is worked out when it runs,
// from the ledger as it then stands, so that a sequence with steps left out
// still runs.
struct Step {
    Kind kind;
    int card;
    int pick;
    int days;  // the clock moves on by this many days first
    double u1, u2, u3;
    bool flag1, flag2;
};

std::int64_t envNumber(const char* name, std::int64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoll(text, nullptr, 10) : fallback;
}

// A whole number of fen from a fraction of an amount, never below one fen.
Money fen(double yuan)
{
    const auto fens = static_cast<std::int64_t>(yuan * 100.0);
    return Money::fromUnits(std::max<std::int64_t>(fens, 1) * 100);
}

Money fraction(Money amount, double u)
{
    return fen(static_cast<double>(amount.units()) / 10000.0 * u);
}

struct Row {
    std::int64_t id;
    QString date;
    Money amount;
    bool repaid, fee;
    QString remark;
};

struct CardModel {
    std::int64_t id = 0;
    cards::CardForm form;
    Money net;  // what the rules say available − limit − fees owed must be
    int billingDay = 1;
};

class Sequence {
public:
    explicit Sequence(Ledger& ledger) : m_ledger(ledger), m_ctx{ledger.db(), m_prompter, m_clock}
    {
        // Thousands of saves: a crash of the test loses nothing worth a
        // wait for the disk after each.
        ledger.db().execute("PRAGMA synchronous = OFF");
    }

    // Runs the steps on an empty ledger; the first broken rule, or nothing.
    std::optional<std::string> play(const std::vector<Step>& steps)
    {
        reset();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            m_said.clear();
            try {
                doStep(steps[i]);
            } catch (const std::exception& e) {
                m_said += std::string(" threw: ") + e.what();
                return failure(i, "an operation failed");
            }
            if (auto broken = check())
                return failure(i, *broken);
        }
        return std::nullopt;
    }

    const std::vector<std::string>& log() const { return m_log; }

private:
    Db& db() { return m_ledger.db(); }

    std::string failure(std::size_t step, const std::string& what)
    {
        m_log.back() += m_said;
        return "step " + std::to_string(step + 1) + ": " + what;
    }

    void reset()
    {
        db().execScript("DELETE FROM cardliushui; DELETE FROM cardhuan; DELETE FROM cardfenqi; "
                        "DELETE FROM cardzhang; DELETE FROM card; DELETE FROM journal; DELETE FROM journal_rows;");
        m_undo.clear();
        m_redo.clear();
        m_clock.setToday(QDate(2023, 1, 10));
        m_log.clear();
        m_cards.clear();
        const int days[] = {5, 31, 28};
        const char* limits[] = {"5000", "20000", "800"};
        for (int i = 0; i < 3; ++i) {
            cards::CardForm f;
            f.name = QStringLiteral("卡%1").arg(i + 1);
            f.number = QStringLiteral("62258800%1").arg(1111 * (i + 1));
            f.bank = QStringLiteral("招商银行");
            f.scheme = QStringLiteral("银联/维萨");
            f.cvv = QStringLiteral("123");
            f.holder = QStringLiteral("张三");
            f.limit = QString::fromUtf8(limits[i]);
            f.expiryYear = QStringLiteral("2030");
            f.expiryMonth = QStringLiteral("12");
            f.billingDay = QString::number(days[i]);
            f.dueDay = QStringLiteral("20");
            f.autoRepay = QStringLiteral("否");
            f.ownLimit = QStringLiteral("是");
            f.remark = QStringLiteral("无");
            if (cards::saveCard(m_ctx, f) != cards::SaveResult::Saved)
                throw std::runtime_error("card not saved");
            CardModel card;
            card.id = db().lastInsertId();
            {
                Statement st = db().prepare(R"(SELECT "编号" FROM card WHERE "卡号" = ?1)");
                st.bind(1, f.number);
                st.next();
                card.id = st.int64(0);
            }
            card.form = f;
            card.billingDay = days[i];
            m_cards.push_back(card);
        }
    }

    QString cardId(const CardModel& c) const { return QString::number(c.id); }

    Money available(const CardModel& c)
    {
        Statement st = db().prepare(R"(SELECT "当前可用余额" FROM cardzhang WHERE "卡号id" = ?1)");
        st.bind(1, cardId(c));
        return st.next() ? st.money(0) : Money();
    }
    Money limit(const CardModel& c) { return m_ledger.cardLimit(c.id); }

    std::vector<Row> rows(const CardModel& c)
    {
        std::vector<Row> out;
        Statement st = db().prepare(R"(SELECT "编号", "消费日期", "消费金额", "是否还款", "是否费用", "备注")"
                                    R"( FROM cardliushui WHERE "卡号id" = ?1 ORDER BY "编号")");
        st.bind(1, cardId(c));
        while (st.next())
            out.push_back({st.int64(0), st.text(1), st.money(2), st.flag(3), st.flag(4), st.text(5)});
        return out;
    }

    struct Owed {
        Money limitDebt, fees;
    };
    Owed owed(const CardModel& c)
    {
        Owed o;
        for (const Row& r : rows(c))
            if (!r.repaid)
                (r.fee ? o.fees : o.limitDebt) += r.amount;
        return o;
    }

    // The net position as the file has it.
    Money net(const CardModel& c) { return available(c) - limit(c) - owed(c).fees; }

    void say(const std::string& text) { m_log.push_back(text); }
    static std::string str(Money m) { return m.toString().toStdString(); }
    static std::string str(const QString& s) { return s.toStdString(); }

    std::optional<std::string> expectLimit(const CardModel& c, Money expected, const char* why)
    {
        const Money now = limit(c);
        if (now != expected)
            return std::string(why) + ": limit " + str(now) + ", expected " + str(expected);
        return std::nullopt;
    }

    // What undo and redo must bring back: each card's net position as the
    // rules have it, its available credit and its limit.
    struct CardState {
        Money net, available, limit;
    };
    struct Done {
        std::vector<CardState> before, after;
    };
    std::vector<CardState> states()
    {
        std::vector<CardState> out;
        for (const CardModel& c : m_cards)
            out.push_back({c.net, available(c), limit(c)});
        return out;
    }
    std::int64_t newestEntry()
    {
        Statement st = db().prepare(R"(SELECT COALESCE(max("编号"), 0) FROM journal)");
        st.next();
        return st.int64(0);
    }

    // Undo (`back`) or redo of the newest step of this sequence that can be:
    // the rows come back exactly, so every card's figures are those before
    // (after) that step.
    void undoOrRedo(bool back, const std::string& on)
    {
        std::vector<Done>& from = back ? m_undo : m_redo;
        if (from.empty()) {
            say(std::string("(nothing of this sequence to ") + (back ? "undo" : "redo") + ")" + on);
            return;
        }
        const Done done = from.back();
        from.pop_back();
        const journal::Result r = back ? journal::undo(m_ctx) : journal::redo(m_ctx);
        say(std::string(back ? "undo " : "redo ") + str(r.name) + on);
        if (r.outcome != journal::Outcome::Done)
            throw std::runtime_error(back ? "undo refused" : "redo refused");
        (back ? m_redo : m_undo).push_back(done);
        const std::vector<CardState>& want = back ? done.before : done.after;
        for (std::size_t i = 0; i < m_cards.size(); ++i) {
            m_cards[i].net = want[i].net;
            if (available(m_cards[i]) != want[i].available || limit(m_cards[i]) != want[i].limit)
                m_limitError = std::string(back ? "undo" : "redo") + " did not bring card " + std::to_string(i + 1)
                               + "'s available credit and limit back";
        }
    }

    void doStep(const Step& s)
    {
        m_clock.setToday(m_clock.today().addDays(s.days));
        const std::string when = " (" + m_clock.today().toString(Qt::ISODate).toStdString() + ")";
        if (s.kind == Kind::Undo || s.kind == Kind::Redo)
            return undoOrRedo(s.kind == Kind::Undo, when);
        const std::vector<CardState> before = states();
        const std::int64_t entry = newestEntry();
        doOperation(s);
        if (newestEntry() != entry) {
            m_undo.push_back({before, states()});
            m_redo.clear();
        }
    }

    void doOperation(const Step& s)
    {
        CardModel& c = m_cards[static_cast<std::size_t>(s.card) % m_cards.size()];
        const std::string on = " on card " + std::to_string(&c - m_cards.data() + 1) + " ("
                               + m_clock.today().toString(Qt::ISODate).toStdString() + ")";
        switch (s.kind) {
        case Kind::Spend:
            return spend(c, s, on);
        case Kind::Edit:
        case Kind::Delete:
            return change(c, s, on);
        case Kind::Repay:
            return repay(c, s, on);
        case Kind::Plan:
            return plan(c, s, on);
        case Kind::Limit:
            return changeLimit(c, s, on);
        case Kind::Group:
            return group(c, s, on);
        case Kind::Recompute:
            say("recompute" + on);
            if (!recomputeStatements(m_ctx))
                throw std::runtime_error("recomputation failed");
            m_checkSums = true;
            return;
        case Kind::Undo:
        case Kind::Redo:
            return;
        }
    }

    void spend(CardModel& c, const Step& s, const std::string& on)
    {
        const Money a = available(c);
        const Money l = limit(c);
        // Now and then more than is available, to meet the shortfall.
        const Money x = s.u2 < 0.15 ? fraction(a + l, 0.5 + s.u1) : fraction(l, 0.4 * s.u1);
        ledger::SpendingForm f;
        f.date = m_clock.today().addDays(s.u3 < 0.1 ? s.pick % 40 : -(s.pick % 700));
        f.card = c.form.number;
        f.amount = x.toString();
        f.fee = s.flag1;
        say("spend " + str(x) + (f.fee ? " as a fee" : "") + " dated " + str(dates::toDbText(f.date)) + on);
        if (ledger::saveSpending(m_ctx, f) != ledger::SaveResult::Saved)
            throw std::runtime_error("spending refused");
        c.net -= x;
        m_limitError = expectLimit(c, f.fee ? l : l + std::max(Money(), x - a), "spending");
    }

    void change(CardModel& c, const Step& s, const std::string& on)
    {
        std::vector<Row> unpaid, repaid;
        for (const Row& r : rows(c))
            if (r.repaid)
                repaid.push_back(r);
            else if (r.amount > Money())
                unpaid.push_back(r);
        if (s.u3 < 0.25 && !repaid.empty())
            return changeRepaid(c, s, repaid[static_cast<std::size_t>(s.pick) % repaid.size()], on);
        if (unpaid.empty()) {
            say("(nothing unpaid to change)" + on);
            return;
        }
        const Row r = unpaid[static_cast<std::size_t>(s.pick) % unpaid.size()];
        const Money a = available(c);
        const Money l = limit(c);
        const Money back = r.fee ? Money() : r.amount;
        if (s.kind == Kind::Delete) {
            say("delete spending " + std::to_string(r.id) + " of " + str(r.amount) + on);
            if (ledger::deleteSpending(m_ctx, *ledger::readSpending(db(), r.id)) != ledger::DeleteResult::Deleted)
                throw std::runtime_error("delete refused");
            c.net += r.amount;
            m_limitError = expectLimit(c, l, "delete");
            return;
        }
        ledger::SpendingForm f;
        f.opened = ledger::readSpending(db(), r.id);
        f.date = dates::dayFromDbText(r.date).value_or(QDate());
        f.card = c.form.number;
        const Money x = fraction(l, 0.3 * s.u1);
        f.amount = x.toString();
        f.remark = r.remark;
        f.fee = s.flag1 ? !r.fee : r.fee;
        say("edit spending " + std::to_string(r.id) + " from " + str(r.amount) + (r.fee ? " (fee)" : "") + " to "
            + str(x) + (f.fee ? " (fee)" : "") + on);
        if (ledger::saveSpending(m_ctx, f) != ledger::SaveResult::Saved)
            throw std::runtime_error("edit refused");
        c.net += r.amount - x;
        m_limitError = expectLimit(c, f.fee ? l : l + std::max(Money(), x - (a + back)), "edit");
    }

    // An editor opened on the spending before a repayment settled it, as a
    // list not yet brought up to date showed it: its save and its delete
    // are refused and write nothing.
    void changeRepaid(CardModel& c, const Step& s, const Row& r, const std::string& on)
    {
        std::optional<ledger::StoredSpending> opened = ledger::readSpending(db(), r.id);
        opened->repaid = false;
        const std::vector<Row> before = rows(c);
        const Money a = available(c);
        const Money l = limit(c);
        bool refused = false;
        if (s.kind == Kind::Delete) {
            say("delete repaid spending " + std::to_string(r.id) + " of " + str(r.amount) + " from a stale list" + on);
            refused = ledger::deleteSpending(m_ctx, *opened) == ledger::DeleteResult::Stale;
        } else {
            ledger::SpendingForm f;
            f.opened = opened;
            f.date = dates::dayFromDbText(r.date).value_or(QDate());
            f.card = c.form.number;
            f.amount = (r.amount + fen(50 * s.u1)).toString();
            f.remark = r.remark;
            f.fee = r.fee;
            say("edit repaid spending " + std::to_string(r.id) + " from " + str(r.amount) + " to " + str(f.amount)
                + " from a stale list" + on);
            refused = ledger::saveSpending(m_ctx, f) == ledger::SaveResult::Stale;
        }
        const std::vector<Row> after = rows(c);
        const bool same = before.size() == after.size()
                          && std::equal(before.begin(), before.end(), after.begin(), [](const Row& x, const Row& y) {
                                 return x.id == y.id && x.amount == y.amount && x.repaid == y.repaid && x.fee == y.fee
                                        && x.remark == y.remark && x.date == y.date;
                             });
        if (!refused || !same || available(c) != a || limit(c) != l)
            m_limitError = "a repaid spending was changed through a stale editor";
    }

    void repay(CardModel& c, const Step& s, const std::string& on)
    {
        const Money a = available(c);
        const Money l = limit(c);
        const Money feesBefore = owed(c).fees;
        const Money due = ledger::amountDue(db(), c.form.number).value_or(Money());
        Money x;
        if (s.u1 < 0.3)
            x = fraction(due, s.u2);
        else if (s.u1 < 0.5)
            x = due > Money() ? due : fen(1);
        else if (s.u1 < 0.8)
            x = due + fen(500 * s.u2);
        else
            x = fraction(l, s.u2);
        ledger::RepaymentForm f;
        f.date = m_clock.today();
        f.card = c.form.number;
        f.amount = x.toString();
        const bool over = x > due;
        f.interest = over && s.flag1;
        f.deposit = over && s.flag2;
        Money penalty;
        if (f.interest) {
            penalty = x - due;
            if (s.u3 < 0.1)  // a penalty typed over the one offered
                penalty += fen(2000 * s.u3 + 0.01);
            f.overflow = penalty.toString();
        }
        say("repay " + str(x) + " (due " + str(due) + ")" + (f.deposit ? " 存款" : "")
            + (f.interest ? " 利息/手续费 " + str(penalty) : "") + on);
        if (!ledger::extraBoxesAllowed(m_ctx, f))
            throw std::runtime_error("boxes refused");
        if (ledger::saveRepayment(m_ctx, f) != ledger::RepaymentResult::Saved)
            throw std::runtime_error("repayment refused");
        c.net += x - penalty;
        // Only a penalty beyond the credit the repayment leaves may raise the limit.
        if (!f.interest || penalty + feesBefore <= a + x)
            m_limitError = expectLimit(c, l, "repayment");
    }

    void plan(CardModel& c, const Step& s, const std::string& on)
    {
        const instalments::CardUnpaid found = instalments::lookUpUnpaid(m_ctx, c.form.number);
        if (found.status != instalments::CardUnpaid::Status::Found || found.unpaid <= Money()) {
            say("(nothing to split)" + on);
            return;
        }
        const Money a = available(c);
        const Money l = limit(c);
        const Money feesBefore = owed(c).fees;
        const Money amount = std::min(found.unpaid, fraction(found.unpaid, s.u1));
        const Money fee = s.u2 < 0.3 ? Money() : fraction(amount, 0.1 * s.u2);
        const int periods = 1 + s.pick % 36;
        QDate when = m_clock.today().addDays(-(s.pick % 60));
        if (s.u3 < 0.3)  // a month's end, where the periods' days are cut short
            when = QDate(when.year(), when.month(), when.daysInMonth());
        std::int64_t lastRow = 0;
        {
            Statement st = db().prepare("SELECT COALESCE(MAX(\"编号\"), 0) FROM cardliushui");
            st.next();
            lastRow = st.int64(0);
        }
        instalments::InstalmentForm f{when,          amount.toString(),        fee.toString(),
                                      c.form.number, QString::number(periods), QString()};
        say("plan " + str(amount) + " with fee " + str(fee) + " over " + std::to_string(periods) + " dated "
            + str(dates::toDbText(when)) + on);
        if (instalments::saveInstalment(m_ctx, f) != instalments::SaveResult::Saved)
            throw std::runtime_error("plan refused");
        c.net -= fee;
        // Fee rows the plan takes over, its own among them when they fall
        // before older spending, are charged against the limit: only they
        // may raise it.
        if (feesBefore + fee <= a)
            m_limitError = expectLimit(c, l, "plan");

        // The plan's own rows: its amount and its fee, to the fen.
        Money amounts, fees;
        int amountRows = 0, feeRows = 0;
        bool lowered = false;
        for (const Row& r : rows(c)) {
            if (r.id <= lastRow || !r.remark.startsWith(QStringLiteral("(第")))
                continue;
            lowered = lowered || r.remark.contains(QStringLiteral("系统从此笔消费中平衡"));
            (r.fee ? fees : amounts) += r.amount;
            ++(r.fee ? feeRows : amountRows);
        }
        if (amountRows != periods || feeRows != periods)
            m_planError = "plan rows: " + std::to_string(amountRows) + " amount and " + std::to_string(feeRows)
                          + " fee rows for " + std::to_string(periods) + " periods";
        else if (!lowered && (amounts != amount || fees != fee))
            m_planError = "plan rows add up to " + str(amounts) + " and " + str(fees);
    }

    void changeLimit(CardModel& c, const Step& s, const std::string& on)
    {
        const Money a = available(c);
        const Money l = limit(c);
        Money to;
        if (s.u1 < 0.4)
            to = l + fen(5000 * s.u2);
        else if (s.u1 < 0.7)
            to = l - std::min(l, fraction(a, s.u2));
        else  // below what is owed
            to = std::max(Money(), l - a - fen(1000 * s.u2));
        c.form.limit = to.toString();
        // The editor opened now: the card as it stands.
        c.form.opened = cards::readCard(db(), c.id);
        say("limit " + str(l) + " → " + str(to) + " (available " + str(a) + ")" + on);
        if (cards::saveCard(m_ctx, c.form) != cards::SaveResult::Saved)
            throw std::runtime_error("card refused");
        const Money cut = l - to;
        if (cut > Money() && cut >= a)
            c.net += cut - a;  // the documented exception
        m_limitError = expectLimit(c, to, "limit change");
    }

    void group(CardModel& c, const Step& s, const std::string& on)
    {
        CardModel& other = m_cards[static_cast<std::size_t>(s.pick) % m_cards.size()];
        if (s.flag1 && &other != &c) {
            c.form.ownLimit = QStringLiteral("否");
            c.form.group = c.form.number + QLatin1Char(',') + other.form.number + QLatin1Char(',');
        } else {
            c.form.ownLimit = QStringLiteral("是");
            c.form.group.clear();
        }
        // The editor opened now shows the card and its limit as they stand.
        const Money l = limit(c);
        c.form.limit = l.toString();
        c.form.opened = cards::readCard(db(), c.id);
        say("group " + str(c.form.ownLimit) + " " + str(c.form.group) + on);
        if (cards::saveCard(m_ctx, c.form) != cards::SaveResult::Saved)
            throw std::runtime_error("card refused");
        m_limitError = expectLimit(c, l, "group change");
    }

    // The statement sums as a plain count of the rows.
    std::optional<std::string> checkSums(const CardModel& c)
    {
        const QDate today = m_clock.today();
        const auto dayIn = [&](const QDate& month) {
            return QDate(month.year(), month.month(), std::min(c.billingDay, month.daysInMonth()));
        };
        QDate cycle = dayIn(today);
        if (today < cycle)
            cycle = dayIn(today.addMonths(-1));
        const QString b = cycle.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        const QString before = dayIn(cycle.addMonths(-1)).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        Money due, spent, repaid, older;
        for (const Row& r : rows(c)) {
            if (!r.repaid)
                (r.date <= b ? due : spent) += r.amount;
            else
                (r.date > before ? repaid : older) += r.amount;
        }
        const Ledger::StatementRow row = m_ledger.statement(c.id);
        if (row.due != due || row.spent != spent || row.repaid != repaid
            || row.totalSpent != due + spent + repaid + older || row.totalRepaid != repaid + older)
            return "statement sums " + str(row.due) + "/" + str(row.spent) + "/" + str(row.repaid)
                   + " where the rows give " + str(due) + "/" + str(spent) + "/" + str(repaid);
        return std::nullopt;
    }

    std::optional<std::string> check()
    {
        if (m_limitError)
            return std::exchange(m_limitError, std::nullopt);
        if (!m_planError.empty())
            return std::exchange(m_planError, {});
        for (const CardModel& c : m_cards) {
            const std::string which = "card " + std::to_string(&c - m_cards.data() + 1) + ": ";
            const Money a = available(c);
            const Money l = limit(c);
            if (a < Money() || l < Money())
                return which + "available " + str(a) + ", limit " + str(l);
            const Owed o = owed(c);
            if (a - l - o.fees != c.net)
                return which + "net position " + str(a - l - o.fees) + " where the rules give " + str(c.net)
                       + " (available " + str(a) + ", limit " + str(l) + ", fees owed " + str(o.fees) + ")";
            if (a - l + o.limitDebt < Money())
                return which + "owes " + str(o.limitDebt) + " against the limit but only " + str(l - a)
                       + " of the limit is used";
            if (m_checkSums)
                if (auto broken = checkSums(c))
                    return which + *broken;
        }
        m_checkSums = false;
        Statement st = db().prepare(R"(SELECT "消费金额", "备注" FROM cardliushui WHERE "消费金额" < 0)");
        while (st.next())
            if (!st.text(1).contains(QStringLiteral("负消费进行平衡")))
                return "a negative spending: " + str(st.money(0));
        Statement huan = db().prepare(R"(SELECT count(*) FROM cardhuan WHERE "还款金额" < 0)");
        if (huan.next() && huan.int64(0) > 0)
            return std::string("a negative repayment");
        return std::nullopt;
    }

    Ledger& m_ledger;
    AnswersYes m_prompter;
    FixedClock m_clock;
    Context m_ctx;
    std::vector<CardModel> m_cards;
    std::vector<Done> m_undo, m_redo;
    std::vector<std::string> m_log;
    std::string m_said;
    std::optional<std::string> m_limitError;
    std::string m_planError;
    bool m_checkSums = false;
};

std::vector<Step> draw(std::mt19937_64& random, int length)
{
    // Spending and repayments are what users do most.
    static constexpr Kind kinds[] = {Kind::Spend,     Kind::Spend, Kind::Spend, Kind::Spend, Kind::Edit,  Kind::Delete,
                                     Kind::Repay,     Kind::Repay, Kind::Repay, Kind::Plan,  Kind::Limit, Kind::Group,
                                     Kind::Recompute, Kind::Undo,  Kind::Undo,  Kind::Redo};
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i) {
        Step s{};
        s.kind = kinds[random() % std::size(kinds)];
        s.card = static_cast<int>(random() % 3);
        s.pick = static_cast<int>(random() % 1000);
        s.days = static_cast<int>(random() % 12);
        s.u1 = u(random);
        s.u2 = u(random);
        s.u3 = u(random);
        s.flag1 = u(random) < 0.3;
        s.flag2 = u(random) < 0.3;
        steps.push_back(s);
    }
    return steps;
}

// Leaves out one step after another while the sequence still fails.
std::vector<Step> shorten(Sequence& run, std::vector<Step> steps)
{
    for (bool shorter = true; shorter;) {
        shorter = false;
        for (std::size_t i = steps.size(); i-- > 0;) {
            std::vector<Step> fewer = steps;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
            if (run.play(fewer)) {
                steps = std::move(fewer);
                shorter = true;
            }
        }
    }
    return steps;
}

TEST(LedgerModel, RandomSequencesKeepEveryCardsMoneyTrue)
{
    const auto sequences = envNumber("PAYDOVE_LEDGER_SEQUENCES", 1500);
    const auto seed = static_cast<std::uint64_t>(envNumber("PAYDOVE_LEDGER_SEED", 20261214));
    constexpr int kLength = 24;
    Ledger ledger;
    Sequence run(ledger);
    std::mt19937_64 random(seed);
    std::int64_t steps = 0;
    for (std::int64_t n = 0; n < sequences; ++n) {
        const std::vector<Step> drawn = draw(random, kLength);
        if (!run.play(drawn)) {
            steps += kLength;
            continue;
        }
        const std::vector<Step> shortest = shorten(run, drawn);
        const std::string broken = run.play(shortest).value_or("(passes when cut down)");
        std::ostringstream out;
        out << "sequence " << n + 1 << " of seed " << seed << " breaks a rule; the shortest that still does:\n";
        for (std::size_t i = 0; i < run.log().size(); ++i)
            out << "  " << i + 1 << ". " << run.log()[i] << "\n";
        out << "  → " << broken;
        FAIL() << out.str();
    }
    RecordProperty("steps", std::to_string(steps));
    std::printf("%lld sequences, %lld steps, every rule held\n", static_cast<long long>(sequences),
                static_cast<long long>(steps));
}

}  // namespace
