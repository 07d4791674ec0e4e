// Hostile texts through the operations of every editor. Each text is either
// stored exactly as typed or refused with the window's own message; amounts
// beyond what an amount may be are refused, never wrapped; dates far in the
// past or future and rows without a date neither crash nor mislead. Whatever
// was typed, the file keeps its tables and passes its integrity check.

#include "ErrorReport.h"
#include "TestSupport.h"
#include "calculators/CostCalc.h"
#include "cards/BankOps.h"
#include "cards/CardGroups.h"
#include "cards/CardOps.h"
#include "cards/ExportOps.h"
#include "instalments/InstalmentOps.h"
#include "ledger/RepaymentOps.h"
#include "ledger/SpendingOps.h"
#include "ledger/StatementOverviewOps.h"
#include "ledger/Statements.h"
#include "protection/Password.h"
#include "reminder/DueCards.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What a user might type or paste into any text box.
const std::vector<QString>& hostileTexts()
{
    // The list is built once, on the first call, by an immediately invoked lambda. Every later
    // call returns the same vector.
    static const std::vector<QString> texts = [] {
        std::vector<QString> t = {
            QStringLiteral("O'Brien \"quoted\" `tick`"),
            QStringLiteral("'; DROP TABLE card; --"),
            QStringLiteral("1; DELETE FROM cardliushui"),
            QStringLiteral("-- comment"),
            QStringLiteral("x' OR '1'='1"),
            QStringLiteral("Robert'); UPDATE pwd SET \"pwd\" = ''; --"),
            QStringLiteral("SELECT * FROM pwd WHERE 1=1 UNION SELECT sqlite_version()"),
            QStringLiteral("../../etc/passwd"),
            QStringLiteral("%1 %L2 %n <b>bold</b> &amp;"),
            QStringLiteral("💳🐦 支付 👨‍👩‍👧 é"),
            QStringLiteral("\u202Egnp.exe"),
            QStringLiteral("   "),
            QString(10000, QChar(u'字')),
        };
        // Control characters, an escape sequence and an embedded NUL.
        QString control = QStringLiteral("a\tb\r\nc\x01\x1b[31m");
        control.append(QChar(u'\0'));
        control.append(QStringLiteral("end"));
        t.push_back(control);
        return t;
    }();
    return texts;
}

// Amounts that read as numbers but lie beyond ±10^12 yuan, or cannot be held.
const std::vector<QString>& outOfBoundAmounts()
{
    // Every entry here must be rejected by Money::parseAmount. They range from one unit past the
    // bound, through exponent forms, to a 10000-digit string.
    static const std::vector<QString> amounts = {
        QStringLiteral("1000000000000.0001"),
        QStringLiteral("-1000000000000.01"),
        QStringLiteral("1e13"),
        QStringLiteral("922337203685477.5807"),
        QStringLiteral("9223372036854775807"),
        QStringLiteral("-9223372036854775808"),
        QStringLiteral("1e30"),
        QStringLiteral("-1E+19"),
        QString(10000, QChar(u'9')),
    };
    return amounts;
}

QString label(const QString& text)
{
    // Keeps trace output short: a text longer than 40 characters, such as the 10000-character one,
    // shows only its length.
    return text.size() > 40 ? QStringLiteral("<%1 characters>").arg(text.size()) : text;
}

// Each test works on its own Ledger. TearDown then checks that the file survived whatever the test
// stored.
class BadInputTest : public ::testing::Test {
protected:
    Ledger ledger;
    Db& db() { return ledger.db(); }
    ScriptedPrompter& prompter() { return ledger.prompter(); }

    // One text column of the newest row of `table`.
    QString newest(const char* table, const char* column)
    {
        // The table and column names come only from constants in these tests. Sorting by "编号"
        // descending makes the newest row the one with the highest number.
        Statement st = db().prepare(std::string(R"(SELECT ")") + column + R"(" FROM )" + table
                                    + R"( ORDER BY "编号" DESC LIMIT 1)");
        // With no rows, the placeholder text cannot equal any expected value, so the comparison
        // fails instead of passing on an empty string.
        return st.next() ? st.text(0) : QStringLiteral("<no row>");
    }

    std::int64_t rows(const char* table)
    {
        Statement st = db().prepare(std::string("SELECT count(*) FROM ") + table);
        st.next();
        // count(*) always returns one row, so the value is read without checking next().
        return st.int64(0);
    }

    void TearDown() override
    {
        // Every message a test expected must have been shown by the end of it.
        prompter().verifyAllShown();
        // SQLite's integrity_check returns the single row "ok" when the file is whole.
        Statement st = db().prepare("PRAGMA integrity_check");
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.text(0), QStringLiteral("ok"));
        Statement tables =
            db().prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table'"
                         " AND name IN ('card','cardzhang','cardliushui','cardhuan','cardfenqi','bank','pwd')");
        tables.next();
        // All seven named tables must still exist after every stored text, including the ones that
        // read like DROP or DELETE.
        EXPECT_EQ(tables.int64(0), 7);
    }
};

// Answers every message with OK and counts them.
struct CountingPrompter final : Prompter {
    int shown = 0;
    Answer ask(const QString&, const QString&, Buttons) override
    {
        // Every message is answered with Ok, so a caller that asks more than once keeps going and
        // the count shows how often it asked.
        ++shown;
        return Answer::Ok;
    }
};

// Builds a card form whose boxes all hold valid values. The serial makes the number differ per
// call: serial 3 gives 6200000000000003.
cards::CardForm cardForm(int serial)
{
    cards::CardForm f;
    f.name = QStringLiteral("卡");
    f.number = QString::number(6200000000000000LL + serial);
    f.bank = QStringLiteral("招商银行");
    f.scheme = QStringLiteral("银联/维萨");
    f.cvv = QStringLiteral("123");
    f.holder = QStringLiteral("张三");
    f.limit = QStringLiteral("20000");
    f.expiryYear = QStringLiteral("2025");
    f.expiryMonth = QStringLiteral("12");
    f.billingDay = QStringLiteral("5");
    f.dueDay = QStringLiteral("23");
    f.autoRepay = QStringLiteral("否");
    f.ownLimit = QStringLiteral("是");
    f.remark = QStringLiteral("主卡");
    return f;
}

}  // namespace

TEST_F(BadInputTest, CardEditorStoresTextsAsTypedAndRefusesNonNumbers)
{
    using cards::CardForm;
    // Each entry pairs a database column with the form box that fills it and the message expected
    // when a hostile text is refused.
    struct Field {
        const char* column;
        QString CardForm::*member;
        const char* refusal;  // nullptr: stored as typed
    };
    const Field fields[] = {
        {"卡名称", &CardForm::name, nullptr},
        {"卡号", &CardForm::number, "请检查，信用卡号码必须为数字！"},
        {"发卡行", &CardForm::bank, nullptr},
        {"卡组织", &CardForm::scheme, nullptr},
        {"CVV", &CardForm::cvv, nullptr},
        {"持卡人", &CardForm::holder, nullptr},
        {"人民币额度", &CardForm::limit, "请检查，人民币额度必须为数字！"},
        {"有效期", &CardForm::expiryYear, nullptr},
        {"帐单日", &CardForm::billingDay, nullptr},
        {"最后还款日", &CardForm::dueDay, nullptr},
        {"自动还款卡号", &CardForm::autoRepayNumber, "请自动还款卡号必须为数字！"},
        {"帐单卡", &CardForm::group, nullptr},
        {"备注", &CardForm::remark, nullptr},
    };
    // The serial runs across all fields and texts, so no two saved cards share a number.
    int serial = 0;
    for (const Field& field : fields) {
        for (const QString& text : hostileTexts()) {
            SCOPED_TRACE(std::string(field.column) + ": " + label(text).toStdString());
            CardForm f = cardForm(++serial);
            // The pointer to member puts the text into just the one box under test.
            f.*field.member = text;
            // The auto-repay number is tested with auto-repay switched to yes, and the group with
            // its own limit switched off; every other case keeps the defaults.
            if (field.member == &CardForm::autoRepayNumber)
                f.autoRepay = QStringLiteral("是");
            if (field.member == &CardForm::group)
                f.ownLimit = QStringLiteral("否");
            // Name, number and holder are stored without surrounding blanks;
            // blanks alone are refused as an empty box.
            const bool trimmed = field.member == &CardForm::name || field.member == &CardForm::holder;
            const char* refusal = field.refusal;
            // A text of blanks alone changes the expectation for name, number and holder to the
            // required-box message. For the number this replaces the digits-only message.
            if (text.trimmed().isEmpty()) {
                if (field.member == &CardForm::name)
                    refusal = "请检查，信用卡名称必填！";
                else if (field.member == &CardForm::number)
                    refusal = "请检查，信用卡号码必填！";
                else if (field.member == &CardForm::holder)
                    refusal = "请检查，持卡人名称必填！";
            }
            const std::int64_t before = rows("card");
            prompter().expect(refusal ? QString::fromUtf8(refusal) : QStringLiteral("信用卡更新成功！"));
            const auto result = cards::saveCard(ledger.ctx(), f);
            if (refusal) {
                EXPECT_EQ(result, cards::SaveResult::Refused);
                // A refused save must leave the card count unchanged.
                EXPECT_EQ(rows("card"), before);
                continue;
            }
            ASSERT_EQ(result, cards::SaveResult::Saved);
            // The expiry year is stored with the form's month 12 appended, so "x" comes back as
            // "x/12". Name and holder come back trimmed, and all other boxes come back exactly as
            // typed.
            const QString expected = field.member == &CardForm::expiryYear ? text + QStringLiteral("/12")
                                     : trimmed                             ? text.trimmed()
                                                                           : text;
            EXPECT_EQ(newest("card", field.column), expected);
        }
    }
    // Every stored text comes back through the list, the export and the recomputation.
    EXPECT_EQ(cards::cardRows(db()).size(), static_cast<std::size_t>(rows("card")));
    EXPECT_TRUE(cards::buildExportText(db()).contains(hostileTexts().back()));
    // Recomputation must succeed after every hostile text has been stored.
    EXPECT_TRUE(recomputeStatements(ledger.ctx()));
}

TEST_F(BadInputTest, AmountsBeyondTheBoundsAreRefusedInEveryEditor)
{
    // A single card with one 500-yuan spending is the state that every refused save below must
    // leave as it found it.
    const std::int64_t card = ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"));
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("500"));
    const auto untouched = [&] {
        EXPECT_EQ(rows("cardliushui"), 1);
        EXPECT_EQ(rows("cardhuan"), 0);
        EXPECT_EQ(rows("cardfenqi"), 0);
        EXPECT_EQ(ledger.statement(card).available, yuan("10000"));
    };
    int serial = 0;
    for (const QString& amount : outOfBoundAmounts()) {
        SCOPED_TRACE(label(amount).toStdString());
        // Refused at parsing first; each editor below must then give its own message.
        EXPECT_FALSE(Money::parseAmount(amount).has_value());

        cards::CardForm c = cardForm(++serial);
        c.limit = amount;
        prompter().expect(QStringLiteral("请检查，人民币额度必须为数字！"));
        EXPECT_EQ(cards::saveCard(ledger.ctx(), c), cards::SaveResult::Refused);

        ledger::SpendingForm s{std::nullopt, QDate(2024, 3, 10), QStringLiteral("6222"), amount, QString(), false};
        prompter().expect(QStringLiteral("金额请输入数字！"));
        EXPECT_EQ(ledger::saveSpending(ledger.ctx(), s), ledger::SaveResult::Refused);

        ledger::RepaymentForm r{QDate(2024, 3, 10), QStringLiteral("6222"), amount, QString(), true, false, QString()};
        prompter().expect(QStringLiteral("金额请输入数字！"));
        EXPECT_EQ(ledger::saveRepayment(ledger.ctx(), r), ledger::RepaymentResult::Refused);
        // With a valid amount and interest set, the refusal can only come from the overflow box.
        r.amount = QStringLiteral("10");
        r.interest = true;
        r.overflow = amount;
        prompter().expect(QStringLiteral("溢出金额请输入数字！"));
        EXPECT_EQ(ledger::saveRepayment(ledger.ctx(), r), ledger::RepaymentResult::Refused);

        instalments::InstalmentForm i{QDate(2024, 3, 10),  amount,   QStringLiteral("0"), QStringLiteral("6222"),
                                      QStringLiteral("3"), QString()};
        prompter().expect(QStringLiteral("金额请输入数字！"));
        EXPECT_EQ(instalments::saveInstalment(ledger.ctx(), i), instalments::SaveResult::Refused);
        // With a valid amount, the fee box is the one refused.
        i.amount = QStringLiteral("100");
        i.fee = amount;
        prompter().expect(QStringLiteral("费用请输入数字！"));
        EXPECT_EQ(instalments::saveInstalment(ledger.ctx(), i), instalments::SaveResult::Refused);
        // The period label gives its error text instead of a figure.
        EXPECT_EQ(instalments::periodLabel(amount, QStringLiteral("0"), QStringLiteral("3")),
                  QStringLiteral("输入错误！"));

        calculators::CostForm cost;
        cost.spending = true;
        cost.feeRate = QStringLiteral("0.6");
        cost.amount = amount;
        cost.billingDay = QStringLiteral("5");
        cost.dueDay = QStringLiteral("23");
        cost.periods = QStringLiteral("12");
        cost.feeUnit = QStringLiteral("月");
        // The calculator gets its own prompter; the empty expectation accepts one message without
        // checking its wording.
        ScriptedPrompter calc;
        calc.expect(QString());
        EXPECT_FALSE(calculators::calculateCost(calc, cost).has_value());
    }
    // After every refusal the ledger holds exactly what it held before the loop.
    untouched();
    // The bound itself is an amount.
    EXPECT_EQ(Money::parseAmount(QStringLiteral("-1000000000000")), Money::fromYuan(-Money::kMaxTypedYuan));
}

TEST_F(BadInputTest, LedgerEditorsStoreRemarksAsTypedAndRefuseOtherTexts)
{
    // The card has a 1,000,000-yuan limit and one 900,000-yuan spending before the texts are
    // tried.
    const std::int64_t card = ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"), yuan("1000000"));
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("900000"));
    for (const QString& text : hostileTexts()) {
        SCOPED_TRACE(label(text).toStdString());
        ledger::SpendingForm s{std::nullopt, QDate(2024, 3, 10), QStringLiteral("6222"), QStringLiteral("12.5"), text,
                               false};
        prompter().expect(QStringLiteral("消费更新成功！"));
        ASSERT_EQ(ledger::saveSpending(ledger.ctx(), s), ledger::SaveResult::Saved);
        // The remark comes back byte for byte, including the NUL and the 10000-character text.
        EXPECT_EQ(newest("cardliushui", "备注"), text);
        s.card = text;
        prompter().expect(QStringLiteral("卡号输入非数字！"));
        // The same text in the card box is refused, and nothing is saved.
        EXPECT_EQ(ledger::saveSpending(ledger.ctx(), s), ledger::SaveResult::Refused);
        s.card = QStringLiteral("6222");
        s.amount = text;
        prompter().expect(QStringLiteral("金额请输入数字！"));
        EXPECT_EQ(ledger::saveSpending(ledger.ctx(), s), ledger::SaveResult::Refused);

        // A 1-yuan repayment carries the hostile text as its remark.
        ledger::RepaymentForm r{QDate(2024, 3, 10), QStringLiteral("6222"), QStringLiteral("1"), text, true, false,
                                QString()};
        prompter().expect(QStringLiteral("还款更新成功！"));
        ASSERT_EQ(ledger::saveRepayment(ledger.ctx(), r), ledger::RepaymentResult::Saved);
        EXPECT_EQ(newest("cardhuan", "备注"), text);
        r.card = text;
        prompter().expect(QStringLiteral("卡号输入非数字！"));
        EXPECT_EQ(ledger::saveRepayment(ledger.ctx(), r), ledger::RepaymentResult::Refused);
        r.card = QStringLiteral("6222");
        // Interest is set so that the overflow box is read and can refuse the text.
        r.interest = true;
        r.overflow = text;
        prompter().expect(QStringLiteral("溢出金额请输入数字！"));
        EXPECT_EQ(ledger::saveRepayment(ledger.ctx(), r), ledger::RepaymentResult::Refused);

        instalments::InstalmentForm i{QDate(2024, 3, 10),     QStringLiteral("1"), QStringLiteral("0"),
                                      QStringLiteral("6222"), QStringLiteral("2"), text};
        prompter().expect(QStringLiteral("分期更新成功！"));
        ASSERT_EQ(instalments::saveInstalment(ledger.ctx(), i), instalments::SaveResult::Saved);
        EXPECT_EQ(newest("cardfenqi", "备注"), text);
        // Each instalment box that must hold a number, with the message expected when it gets the
        // text.
        const struct {
            QString instalments::InstalmentForm::*member;
            const char* refusal;
        } refused[] = {
            {&instalments::InstalmentForm::amount, "金额请输入数字！"},
            {&instalments::InstalmentForm::fee, "费用请输入数字！"},
            {&instalments::InstalmentForm::card, "卡号输入非数字！"},
            {&instalments::InstalmentForm::periods, "期数输入非数字！"},
        };
        for (const auto& r2 : refused) {
            // A copy of the saved valid form keeps every other box valid, so the one bad box
            // decides the result.
            instalments::InstalmentForm bad = i;
            bad.*r2.member = text;
            prompter().expect(QString::fromUtf8(r2.refusal));
            EXPECT_EQ(instalments::saveInstalment(ledger.ctx(), bad), instalments::SaveResult::Refused);
        }

        // The card boxes' look-ups find nothing and say so where the window does.
        EXPECT_TRUE(ledger::cardNameFor(db(), text).isEmpty());
        EXPECT_FALSE(ledger::amountDue(db(), text).has_value());
        // The unpaid look-up shows the message given by errorcode::instalmentCardNumber() and
        // reports UnknownCard.
        prompter().expect(errorcode::instalmentCardNumber());
        EXPECT_EQ(instalments::lookUpUnpaid(ledger.ctx(), text).status, instalments::CardUnpaid::Status::UnknownCard);
        ScriptedPrompter calc;
        calc.expect(QStringLiteral("您所输入的卡号有误！"));
        // Only 6222 is offered as a known card, so no hostile text is picked.
        EXPECT_FALSE(calculators::pickCard(db(), calc, text, {QStringLiteral("6222")}).has_value());
    }
    // The lists read every row back.
    EXPECT_EQ(ledger::spendingRows(db(), [](const ledger::SpendingTexts&) {}), rows("cardliushui"));
    std::int64_t repayments = 0;
    ledger::forEachRepaymentRow(db(), [&](const ledger::RepaymentRow&) { ++repayments; });
    EXPECT_EQ(repayments, rows("cardhuan"));
    // Every stored instalment plan appears in the plan list.
    EXPECT_EQ(static_cast<std::int64_t>(instalments::planRows(db()).size()), rows("cardfenqi"));
}

TEST_F(BadInputTest, CostCalculatorRefusesEveryTextWithOneMessage)
{
    using calculators::CostForm;
    // The six calculator boxes, each given the text alone in turn.
    QString CostForm::*const boxes[] = {&CostForm::feeRate,    &CostForm::amount, &CostForm::periods,
                                        &CostForm::billingDay, &CostForm::dueDay, &CostForm::feeUnit};
    for (const QString& text : hostileTexts()) {
        for (const auto box : boxes) {
            SCOPED_TRACE(label(text).toStdString());
            CostForm f;
            f.spending = true;
            f.feeRate = QStringLiteral("0.6");
            f.amount = QStringLiteral("1200");
            f.billingDay = QStringLiteral("5");
            f.dueDay = QStringLiteral("23");
            f.periods = QStringLiteral("12");
            f.feeUnit = QStringLiteral("月");
            f.*box = text;
            ScriptedPrompter calc;
            calc.expect(QString());
            EXPECT_FALSE(calculators::calculateCost(calc, f).has_value());
            ASSERT_EQ(calc.prompts().size(), 1u);
            // Every refusal is one message titled 提示, whichever box held the text.
            EXPECT_EQ(calc.prompts()[0].title, QStringLiteral("提示"));
        }
        // The box guard leaves only a number (or "0").
        CountingPrompter guard;
        // Whatever was typed, the guarded box holds an amount that parses, and at least one
        // message was shown.
        const QString kept = calculators::guardNumberBox(guard, calculators::NumberBox::Amount, text);
        EXPECT_TRUE(Money::parseAmount(kept).has_value()) << kept.toStdString();
        EXPECT_GE(guard.shown, 1);
    }
}

TEST_F(BadInputTest, BankEditorStoresEveryBoxAsTyped)
{
    // Eleven bank boxes; each round puts the text into one box and keeps the defaults in the rest.
    int boxIndex = 0;
    for (const QString& text : hostileTexts()) {
        for (boxIndex = 0; boxIndex < 11; ++boxIndex) {
            SCOPED_TRACE(label(text).toStdString() + " in box " + std::to_string(boxIndex));
            cards::BankInput in;
            in.boxes = {QStringLiteral("银行"),
                        QStringLiteral("简"),
                        QStringLiteral("ABC"),
                        QStringLiteral("95555"),
                        QString(),
                        QString(),
                        QStringLiteral("https://bank.example"),
                        QString(),
                        QString(),
                        QString(),
                        QString()};
            in.boxes[static_cast<std::size_t>(boxIndex)] = text;
            ASSERT_EQ(cards::saveBank(ledger.ctx(), in), cards::SaveBankResult::Saved);
            // The last row from loadBankRows is taken as the one just saved. Its first column is
            // the id passed to readBank.
            const auto stored = cards::loadBankRows(db()).back();
            const auto opened = cards::readBank(db(), stored[0].toLongLong());
            ASSERT_TRUE(opened);
            // The box's column reads back exactly as typed.
            EXPECT_EQ(opened->columns[static_cast<std::size_t>(boxIndex)], text);
        }
    }
}

TEST_F(BadInputTest, ExportNameNeverLeavesItsFolder)
{
    std::vector<QString> names = hostileTexts();
    // Extra names with dots, separators of both kinds, an absolute path, the DEL character,
    // surrounding blanks and a leading colon.
    for (const char* n : {"..", ".", "../escape", "/tmp/escape", "a/b", "..\\escape", "\x7f", " con ", ":cards", ":/x"})
        names.push_back(QString::fromUtf8(n));
    int serial = 0;
    for (const QString& typed : names) {
        SCOPED_TRACE(label(typed).toStdString());
        const QString folder = QDir(ledger.folder()).filePath(QStringLiteral("export%1").arg(++serial));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The expected branch is decided on the trimmed name, the same text the written file is
        // named after.
        const QString name = typed.trimmed();
        const bool plain = cards::isPlainFileName(name, false);
        // Three outcomes: an empty name asks for one; a name that is not plain is refused; a plain
        // name goes through two confirmations and then one message whose wording is not checked.
        if (name.isEmpty()) {
            prompter().expect(QStringLiteral("请输入文件名！"));
        } else if (!plain) {
            prompter().expect(
                QStringLiteral("文件名无效：请只输入文件名，不要含有路径分隔符（/ 或 \\）或其他特殊字符！"));
        } else {
            prompter().expect(QStringLiteral("为了避免泄露您的个人资料，导出资料后的文件是否能妥善保存？"),
                              Answer::Yes);
            prompter().expect(QStringLiteral("为了避免泄露您的个人资料，请确认是否导出？"), Answer::Ok);
            prompter().expect(QString());  // written, or the reason it could not be
        }
        const auto result = cards::exportCards(ledger.ctx(), folder, typed);
        const QStringList made = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        // A written export is the single file name + ".txt". Apart from the user bits, only owner
        // read and write may be set.
        if (result == cards::ExportResult::Written) {
            ASSERT_EQ(made, QStringList{name + QStringLiteral(".txt")});
            const QFileInfo file(folder + QLatin1Char('/') + made[0]);
            EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else {
            // An export not written leaves the folder empty. A failure's last message begins with
            // 导出失败.
            EXPECT_TRUE(made.isEmpty()) << made.join(u' ').toStdString();
            if (result == cards::ExportResult::Failed) {
                EXPECT_TRUE(prompter().prompts().back().text.startsWith(QStringLiteral("导出失败")));
            }
        }
        prompter().verifyAllShown();
    }
    // Nothing was written beside the export folders.
    for (const QString& entry : QDir(ledger.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_TRUE(entry.startsWith(QStringLiteral("export")) || entry.startsWith(QStringLiteral("mivra.dat")))
            << entry.toStdString();
    // The absolute-path name must not have created a file at that path.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escape.txt")));
}

TEST_F(BadInputTest, GroupTextsAndPasswordsComeBackAsTyped)
{
    for (const QString& text : hostileTexts()) {
        SCOPED_TRACE(label(text).toStdString());
        // The group splitter gives the pieces between commas, none empty.
        const QStringList members = cards::groupMembers(text + QStringLiteral(",6222,,"));
        ASSERT_FALSE(members.isEmpty());
        EXPECT_EQ(members.front(), QStringLiteral("6222"));
        for (const QString& m : members)
            EXPECT_FALSE(m.isEmpty() || m.contains(u','));
    }
    // Each password costs a deliberately slow hash: a few kinds are enough.
    for (const std::size_t i : {1u, 9u, 12u, 13u}) {
        const QString& text = hostileTexts().at(i);
        SCOPED_TRACE(label(text).toStdString());
        password::store(db(), text);
        // The stored value must not contain the password as typed.
        EXPECT_FALSE(password::stored(db()).contains(text));
        EXPECT_TRUE(password::checkLogin(db(), text));
        // Login succeeds with the exact text, and the same text with one added character is turned
        // down.
        EXPECT_FALSE(password::checkLogin(db(), text + QStringLiteral("x")));
    }
}

TEST_F(BadInputTest, FarDatesAreStoredAndShownAsDates)
{
    const std::int64_t card = ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"), yuan("100000"));
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("50000"));
    // Dates at both far ends of what QDate and the stored text can hold.
    const QDate days[] = {QDate(100, 1, 1), QDate(1752, 9, 14), QDate(1900, 2, 28), QDate(2038, 1, 19),
                          QDate(9999, 12, 31)};
    for (const QDate& day : days) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        ledger::SpendingForm s{std::nullopt, day, QStringLiteral("6222"), QStringLiteral("1"), QString(), false};
        prompter().expect(QStringLiteral("消费更新成功！"));
        ASSERT_EQ(ledger::saveSpending(ledger.ctx(), s), ledger::SaveResult::Saved);
        // The stored text pads the year to four digits, so year 100 is stored as 0100-01-01
        // 00:00:00.
        EXPECT_EQ(newest("cardliushui", "消费日期"), day.toString(u"yyyy-MM-dd") + QStringLiteral(" 00:00:00"));
        ledger::RepaymentForm r{day, QStringLiteral("6222"), QStringLiteral("1"), QString(), true, false, QString()};
        prompter().expect(QStringLiteral("还款更新成功！"));
        ASSERT_EQ(ledger::saveRepayment(ledger.ctx(), r), ledger::RepaymentResult::Saved);
        EXPECT_EQ(newest("cardhuan", "还款日期"), day.toString(u"yyyy-MM-dd") + QStringLiteral(" 00:00:00"));
    }
    // A plan whose periods would run past the last day a stored date can hold.
    instalments::InstalmentForm late{QDate(9999, 11, 30),    QStringLiteral("10"), QStringLiteral("0"),
                                     QStringLiteral("6222"), QStringLiteral("3"),  QString()};
    prompter().expect(QStringLiteral("分期日期超出范围！"));
    EXPECT_EQ(instalments::saveInstalment(ledger.ctx(), late), instalments::SaveResult::Refused);
    late.periods = QStringLiteral("1");
    prompter().expect(QStringLiteral("分期更新成功！"));
    EXPECT_EQ(instalments::saveInstalment(ledger.ctx(), late), instalments::SaveResult::Saved);

    QStringList shown;
    ledger::spendingRows(db(), [&](const ledger::SpendingTexts& row) { shown << row[ledger::spendcol::Date]; });
    // The list shows dates as year/month/day without leading zeros, and no stored far date comes
    // back empty.
    EXPECT_TRUE(shown.contains(QStringLiteral("9999/12/31")));
    EXPECT_TRUE(shown.contains(QStringLiteral("1752/9/14")));
    EXPECT_FALSE(shown.contains(QString()));
    EXPECT_TRUE(recomputeStatements(ledger.ctx()));
}

TEST_F(BadInputTest, RowsWithoutADateAreNeitherDueNorOverdue)
{
    ledger.clock().setToday(QDate(2024, 3, 20));
    const std::int64_t card = ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"));
    const QString cardId = QString::number(card);
    // Old rows whose date was lost, blank, or no date at all.
    db().execute(R"(INSERT INTO cardliushui ("卡号id", "消费金额", "是否还款", "备注") VALUES (?1, ?2, 0, NULL))",
                 cardId, yuan("100"));
    for (const char* when : {"", "   ", "unknown", "10000-01-31 00:00:00", "2024/1/5"})
        ledger.addSpending(card, QString::fromUtf8(when), yuan("10"));
    // The only spending with a real date lies before today and is billed, so it counts as due but
    // not as overdue.
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("1"));  // billed, not overdue
    db().execute(R"(INSERT INTO cardhuan ("卡号id", "还款金额") VALUES (?1, ?2))", cardId, yuan("5"));
    db().execute(R"(INSERT INTO cardfenqi ("卡号id", "分期金额", "分期期数") VALUES (?1, ?2, 3))", cardId, yuan("30"));

    // The reminder's recomputation raises no overdue warning: no prompt is expected.
    EXPECT_TRUE(recomputeStatements(ledger.ctx(), OverdueWarning::On));
    // Due is 1, from the dated row alone. Spent is 150 = 100 + 5 × 10 from the rows without a
    // usable date, and total spent is 151 = 150 + 1.
    const auto row = ledger.statement(card);
    EXPECT_EQ(row.due, yuan("1"));
    EXPECT_EQ(row.spent, yuan("150"));
    EXPECT_EQ(row.totalSpent, yuan("151"));

    // Every list shows the rows; a date that cannot be read is shown as stored.
    QStringList dates;
    ledger::spendingRows(db(), [&](const ledger::SpendingTexts& r) { dates << r[ledger::spendcol::Date]; });
    // 7 = 1 row with no date + 5 with unreadable dates + 1 dated row.
    EXPECT_EQ(dates.size(), 7);
    EXPECT_TRUE(dates.contains(QStringLiteral("2024/3/1")));
    int repayments = 0;
    ledger::forEachRepaymentRow(db(), [&](const ledger::RepaymentRow&) { ++repayments; });
    EXPECT_EQ(repayments, 1);
    ASSERT_EQ(instalments::planRows(db()).size(), 1u);
    // The instalment plan without a date shows an empty date cell and is still listed.
    EXPECT_TRUE(instalments::planRows(db())[0][instalments::plancol::Date].isEmpty());
    EXPECT_EQ(ledger::statementRows(db()).size(), 1u);
    // The card is listed once by the reminder.
    EXPECT_EQ(reminder::dueCards(db(), ledger.clock().today()).size(), 1u);

    // A repayment walks the date-less rows first, as the oldest.
    ledger::RepaymentForm r{QDate(2024, 3, 20), QStringLiteral("6222"), QStringLiteral("60"), QString(), true, false,
                            QString()};
    prompter().expect(QStringLiteral("还款更新成功！"));
    // A 60-yuan repayment is saved even though most of the rows it meets have no usable date.
    EXPECT_EQ(ledger::saveRepayment(ledger.ctx(), r), ledger::RepaymentResult::Saved);
    // Recomputing again with the warning on still shows no overdue message; the only prompt
    // expected is the one before it.
    EXPECT_TRUE(recomputeStatements(ledger.ctx(), OverdueWarning::On));
}
