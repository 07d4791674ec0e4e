#include "LedgerGenerator.h"

#include "seams/Settings.h"
#include "store/Database.h"
#include "store/Db.h"
#include "values/Dates.h"
#include "values/Money.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct BankName {
    const char16_t* name;
    const char16_t* shortName;
    const char* abbreviation;
    const char* phone;
};

// Twenty banks a card holder in China is likely to have; the list repeats
// when more are asked for.
constexpr std::array<BankName, 20> kBanks = {{
    {u"中国工商银行", u"工行", "ICBC", "95588"},     {u"中国建设银行", u"建行", "CCB", "95533"},
    {u"中国农业银行", u"农行", "ABC", "95599"},      {u"中国银行", u"中行", "BOC", "95566"},
    {u"交通银行", u"交行", "BOCOM", "95559"},        {u"招商银行", u"招行", "CMB", "95555"},
    {u"中信银行", u"中信", "CITIC", "95558"},        {u"中国光大银行", u"光大", "CEB", "95595"},
    {u"中国民生银行", u"民生", "CMBC", "95568"},     {u"华夏银行", u"华夏", "HXB", "95577"},
    {u"广发银行", u"广发", "CGB", "95508"},          {u"平安银行", u"平安", "PAB", "95511"},
    {u"兴业银行", u"兴业", "CIB", "95561"},          {u"上海浦东发展银行", u"浦发", "SPDB", "95528"},
    {u"中国邮政储蓄银行", u"邮储", "PSBC", "95580"}, {u"北京银行", u"北京", "BOB", "95526"},
    {u"上海银行", u"上海", "BOS", "95594"},          {u"宁波银行", u"宁波", "NBCB", "95574"},
    {u"浙商银行", u"浙商", "CZB", "95527"},          {u"渤海银行", u"渤海", "CBHB", "95541"},
}};

constexpr std::array<const char16_t*, 4> kSchemes = {u"银联", u"VISA", u"MasterCard", u"JCB"};
constexpr std::array<const char16_t*, 3> kHolders = {u"张伟", u"李娜", u"王芳"};
constexpr std::array<const char16_t*, 8> kCardKinds = {u"白金卡", u"金卡",       u"普卡",   u"无限卡",
                                                       u"车主卡", u"航空联名卡", u"商旅卡", u"青年卡"};
constexpr std::array<const char16_t*, 10> kRemarks = {u"超市", u"加油", u"网购",   u"餐饮", u"机票",
                                                      u"酒店", u"话费", u"水电费", u"医药", u"年费"};

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

class Random {
public:
    explicit Random(std::uint64_t seed) : m_engine(seed) {}

    // A whole number in [low, high].
    std::int64_t between(std::int64_t low, std::int64_t high)
    {
        return std::uniform_int_distribution<std::int64_t>(low, high)(m_engine);
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename Array>
    auto pick(const Array& items)
    {
        return items[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(items.size()) - 1))];
    }

private:
    std::mt19937_64 m_engine;
};

// An amount in whole fen between the two yuan figures.
Money amountInFen(Random& random, std::int64_t lowYuan, std::int64_t highYuan)
{
    constexpr std::int64_t kUnitsPerFen = Money::kScale / 100;
    return Money::fromUnits(random.between(lowYuan * 100, highYuan * 100) * kUnitsPerFen);
}

// A stored date within the span; some carry a time of day, as rows typed
// with the time picker do, the rest are at midnight.
QString dateWithin(Random& random, const QDate& first, qint64 spanDays, int percentWithTime)
{
    const QDate day = first.addDays(random.between(0, spanDays));
    if (!random.chance(percentWithTime))
        return dates::toDbText(day);
    const QTime time(static_cast<int>(random.between(7, 23)), static_cast<int>(random.between(0, 59)),
                     static_cast<int>(random.between(0, 59)));
    return dates::toDbText(QDateTime(day, time));
}

// Marks repaid what `options.settled` asks for, after the random rows are
// written, so that every choice draws the same random rows.
void settle(Db& db, const GeneratorOptions& options)
{
    switch (options.settled) {
    case Settled::Random:
        return;
    case Settled::Older:
        // Compared by day, as the overdue warning does.
        db.execute(R"(UPDATE cardliushui SET "是否还款" = 1 WHERE substr("消费日期", 1, 10) < ?1)",
                   options.today.addDays(-50).toString(Qt::ISODate));
        return;
    case Settled::NothingDue: {
        std::vector<std::pair<QString, QString>> cycles;  // 卡号id, last billing day in stored form
        {
            Statement st = db.prepare(R"(SELECT "编号", "帐单日" FROM card)");
            while (st.next())
                cycles.emplace_back(QString::number(st.int64(0)),
                                    dates::toDbText(dates::cycleDate(options.today, dates::dayNumber(st.text(1)))));
        }
        for (const auto& [card, cycle] : cycles)
            db.execute(R"(UPDATE cardliushui SET "是否还款" = 1 WHERE "卡号id" = ?1 AND "消费日期" <= ?2)", card,
                       cycle);
        return;
    }
    }
}

QString remark(Random& random, int percentWithText)
{
    return random.chance(percentWithText) ? text(random.pick(kRemarks)) : QStringLiteral("无");
}

QString digits(Random& random, int count)
{
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out += QChar(u'0' + static_cast<char16_t>(random.between(0, 9)));
    return out;
}

// The random inserts into the date indexes touch pages all over the file; a
// cache that holds them all spares writing each page to the log many times
// over (12 s instead of 2). Afterwards the connection gets back the cache the
// program set when it opened the file, so that whatever is measured on it
// later runs as in the program.
class LargeCache {
    static constexpr std::int64_t kGeneratorCacheKiB = 131072;

public:
    explicit LargeCache(Db& db) : m_db(db)
    {
        {
            Statement st = m_db.prepare("PRAGMA cache_size");
            m_kept = st.next() ? st.int64(0) : -2000;
        }
        // Negative: KiB; positive: pages (of 1 KiB in this file format).
        if (std::abs(m_kept) < kGeneratorCacheKiB)
            m_db.execScript(("PRAGMA cache_size = -" + std::to_string(kGeneratorCacheKiB)).c_str());
    }
    ~LargeCache()
    {
        try {
            const std::string sql = "PRAGMA cache_size = " + std::to_string(m_kept);
            m_db.execScript(sql.c_str());
        } catch (const DbError&) {
            // Only the speed of later work on this connection depends on it.
        }
    }
    LargeCache(const LargeCache&) = delete;
    LargeCache& operator=(const LargeCache&) = delete;

private:
    Db& m_db;
    std::int64_t m_kept = -2000;
};

}  // namespace

void generateLedger(Db& db, const GeneratorOptions& options)
{
    Random random(options.seed);
    const QDate first = options.today.addYears(-options.years);
    const qint64 span = first.daysTo(options.today);

    LargeCache cache(db);
    Transaction tx(db);

    QStringList bankNames;
    for (int b = 0; b < options.banks; ++b) {
        const BankName& bank = kBanks[static_cast<std::size_t>(b) % kBanks.size()];
        const QString abbreviation = QString::fromLatin1(bank.abbreviation);
        const QString domain = abbreviation.toLower() + QStringLiteral(".com.cn");
        db.execute(R"(INSERT INTO bank ("名称", "简称", "缩写", "服务电话1", "服务电话2", "服务电话3", "银行网址",)"
                   R"( "卡片网址", "卡中心", "标记", "备注") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
                   text(bank.name), text(bank.shortName), abbreviation, QString::fromLatin1(bank.phone),
                   QStringLiteral("400") + digits(random, 7), QString(), QStringLiteral("www.") + domain,
                   QStringLiteral("creditcard.") + domain, text(bank.name) + QStringLiteral("信用卡中心"), QString(),
                   QStringLiteral("无"));
        bankNames << text(bank.name);
    }

    // Cards and their statement rows. Billing days run through 1 to 31, so
    // that the months without a 29th, 30th or 31st are met.
    std::vector<QString> cardKeys;  // 卡号id: the card's 编号 as text
    for (int c = 0; c < options.cards; ++c) {
        const int billingDay = c % 31 + 1;
        const int dueDay = (billingDay + 19) % 28 + 1;
        const Money limit = Money::fromYuan(random.between(5, 100) * 1000);
        const QString bank = bankNames.isEmpty() ? QString() : bankNames[c % bankNames.size()];
        const QString scheme = text(kSchemes[static_cast<std::size_t>(c) % kSchemes.size()]);
        // The card's place in the list is part of its number, so that no two
        // cards share one.
        const QString number = QStringLiteral("6225") + QString::number(c).rightJustified(4, u'0') + digits(random, 8);
        const QString name = bank + text(random.pick(kCardKinds));
        const QString cvv = digits(random, 3);
        // Stored as the card editor writes it: year, "/", month, with a year
        // the editor offers (up to 2030).
        const auto month = random.between(1, 12);
        const auto year = std::min<std::int64_t>(2030, options.today.year() + random.between(1, 5));
        const QString expiry = QStringLiteral("%1/%2").arg(year).arg(month);
        db.execute(R"(INSERT INTO card ("卡名称", "卡号", "发卡行", "卡组织", "CVV", "持卡人", "人民币额度", "有效期",)"
                   R"( "帐单日", "最后还款日", "是否关联自动还款", "自动还款卡号", "是否独立帐单", "帐单卡", "备注"))"
                   R"( VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
                   name, number, bank, scheme, cvv, text(kHolders[static_cast<std::size_t>(c) % kHolders.size()]),
                   limit, expiry, QString::number(billingDay), QString::number(dueDay), QStringLiteral("否"), QString(),
                   QStringLiteral("是"), QString(), QStringLiteral("无"));
        const std::int64_t id = db.lastInsertId();
        cardKeys.push_back(QString::number(id));
        db.execute(R"(INSERT INTO cardzhang ("卡号id", "当前可用余额", "备注") VALUES (?, ?, ?))", cardKeys.back(),
                   limit, QStringLiteral("无"));
    }
    if (cardKeys.empty()) {
        tx.commit();
        return;
    }
    const auto anyCard = [&]() -> const QString& {
        return cardKeys[static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(cardKeys.size()) - 1))];
    };

    // Spending: mostly everyday amounts, some large ones, a few fees. About
    // seven in ten are marked repaid.
    for (int i = 0; i < options.transactions; ++i) {
        const QString& card = anyCard();
        const QString date = dateWithin(random, first, span, 40);
        const bool fee = random.chance(2);
        const Money amount = fee                 ? amountInFen(random, 5, 300)
                             : random.chance(85) ? amountInFen(random, 1, 2'000)
                                                 : amountInFen(random, 2'000, 30'000);
        const bool repaid = random.chance(70);
        const QString note = fee ? QStringLiteral("手续费") : remark(random, 10);
        db.execute(R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "是否还款", "是否费用", "备注"))"
                   R"( VALUES (?, ?, ?, ?, ?, ?))",
                   card, date, amount, repaid, fee, note);
    }

    for (int i = 0; i < options.repayments; ++i) {
        const QString& card = anyCard();
        const QString date = dateWithin(random, first, span, 20);
        const Money amount = amountInFen(random, 100, 20'000);
        const QString note = random.chance(90) ? QStringLiteral("无") : QStringLiteral("自动还款");
        db.execute(R"(INSERT INTO cardhuan ("卡号id", "还款日期", "还款金额", "备注") VALUES (?, ?, ?, ?))", card, date,
                   amount, note);
    }

    // Instalment plans: a whole-yuan amount over 3 to 24 months, with a fee
    // of 0.6% of the amount per month.
    constexpr std::array<int, 4> kPeriods = {3, 6, 12, 24};
    for (int i = 0; i < options.instalments; ++i) {
        const QString& card = anyCard();
        const Money amount = Money::fromYuan(random.between(1'000, 50'000));
        const int periods = random.pick(kPeriods);
        const Money fee = Money::fromUnits(amount.units() * 6 * periods).dividedRoundedToFen(1000);
        const QString date = dateWithin(random, first, span, 0);
        const QString note = remark(random, 30);
        db.execute(
            R"(INSERT INTO cardfenqi ("卡号id", "分期日期", "分期金额", "分期期数", "分期费用", "每期还款金额", "备注"))"
            R"( VALUES (?, ?, ?, ?, ?, ?, ?))",
            card, date, amount, periods, fee, (amount + fee).dividedRoundedToFen(periods), note);
    }

    settle(db, options);
    tx.commit();
}

GeneratorOptions scaledOptions(int transactions)
{
    GeneratorOptions options;
    const auto share = [&](int atDecade) {
        return static_cast<int>(static_cast<std::int64_t>(atDecade) * transactions / options.transactions);
    };
    options.repayments = share(options.repayments);
    options.instalments = share(options.instalments);
    options.transactions = transactions;
    return options;
}

std::unique_ptr<Db> createLedger(const QString& folder, const GeneratorOptions& options)
{
    if (QFileInfo::exists(databasePath(folder)))
        throw std::runtime_error(databasePath(folder).toStdString() + " already exists");
    auto db = openDatabase(folder, settings::databaseKey());
    generateLedger(*db, options);
    return db;
}
