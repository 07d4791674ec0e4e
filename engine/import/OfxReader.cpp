// OFX and QFX statements, read by LibOFX. OFX names its fields itself, so the
// table starts with a row of headings the heading matcher knows, then one row
// per transaction in the file's order.

#include "import/ReaderSupport.h"
#include "import/SourceTable.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTimeZone>
#include <cmath>
#include <libofx/libofx.h>

namespace import {
namespace {

using detail::refusal;

// The days each transaction's own text gives, by its FITID.
struct Days {
    QString posted;
    QString initiated;
};

struct Collected {
    QString fileName;
    QHash<QByteArray, Days> days;
    detail::ProgressTicker* ticker = nullptr;
    SourceTable table;
    bool sawStatement = false;  // an account or a statement came by: the file was understood
    bool cancelled = false;
    bool tooMany = false;
};

// LibOFX gives a day as a moment in universal time (noon when the file
// gives no time), which for a bank in another time zone can fall on another
// day. The day the file itself names is what the statement shows, so each
// transaction's days are read from its text first, found by its FITID; the
// moment is the fallback.
QString day(time_t when, int valid)
{
    if (!valid)
        return {};
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(when), QTimeZone::utc())
        .date()
        .toString(QStringLiteral("yyyy-MM-dd"));
}

// The value after <TAG> up to the next element, in an upper-cased block.
QByteArray valueOf(const QByteArray& block, const QByteArray& upperBlock, const char* tag)
{
    const QByteArray open = QByteArray("<") + tag + ">";
    const qsizetype at = upperBlock.indexOf(open);
    if (at < 0)
        return {};
    const qsizetype start = at + open.size();
    const qsizetype end = upperBlock.indexOf('<', start);
    return block.mid(start, end < 0 ? -1 : end - start).trimmed();
}

// "20261103", "20261103120000.000[+8:CST]" → "2026-11-03".
QString fileDay(const QByteArray& value)
{
    const QDate date = QDate::fromString(QString::fromLatin1(value.left(8)), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QHash<QByteArray, Days> daysByFitid(const QByteArray& bytes)
{
    QHash<QByteArray, Days> days;
    const QByteArray upper = bytes.toUpper();
    for (qsizetype at = upper.indexOf("<STMTTRN>"); at >= 0;) {
        const qsizetype next = upper.indexOf("<STMTTRN>", at + 9);
        const qsizetype end = next < 0 ? upper.size() : next;
        const QByteArray block = bytes.mid(at, end - at);
        const QByteArray upperBlock = upper.mid(at, end - at);
        const QByteArray fitid = valueOf(block, upperBlock, "FITID");
        if (!fitid.isEmpty())
            days.insert(fitid, Days{fileDay(valueOf(block, upperBlock, "DTPOSTED")),
                                    fileDay(valueOf(block, upperBlock, "DTUSER"))});
        at = next;
    }
    return days;
}

// LibOFX hands the amount over as a double, read from the file's decimal
// text; printed back with four decimals it is that text again (an OFX amount
// has two, a few banks give three or four), which is then written without
// trailing zeros.
QString amountText(double amount, int valid)
{
    if (!valid || !std::isfinite(amount))
        return {};
    QString text = QString::number(amount, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

int onTransaction(const OfxTransactionData data, void* context)
{
    auto& c = *static_cast<Collected*>(context);
    if (c.cancelled || c.tooMany)
        return 0;
    const auto count = static_cast<std::int64_t>(c.table.rows.size());
    if (count > kMaxRows) {
        c.tooMany = true;
        return 0;
    }
    if (!c.ticker->step(count, count)) {
        c.cancelled = true;
        return 0;
    }
    QString posted = day(data.date_posted, data.date_posted_valid);
    QString initiated = day(data.date_initiated, data.date_initiated_valid);
    if (data.fi_id_valid) {
        const auto found = c.days.constFind(QByteArray(data.fi_id).trimmed());
        if (found != c.days.cend()) {
            if (!found->posted.isEmpty())
                posted = found->posted;
            if (!found->initiated.isEmpty())
                initiated = found->initiated;
        }
    }
    // The headings' row is row 0; transaction n is row n.
    const int number = static_cast<int>(count);
    c.table.rows.push_back(
        SourceRow{number,
                  {initiated.isEmpty() ? posted : initiated, posted, amountText(data.amount, data.amount_valid),
                   data.name_valid ? QString::fromUtf8(data.name).trimmed() : QString(),
                   data.memo_valid ? QString::fromUtf8(data.memo).trimmed() : QString(),
                   data.account_id_valid ? QString::fromUtf8(data.account_id).trimmed() : QString()}});
    return 0;
}

int onAccount(const OfxAccountData, void* context)
{
    static_cast<Collected*>(context)->sawStatement = true;
    return 0;
}

int onStatement(const OfxStatementData, void* context)
{
    static_cast<Collected*>(context)->sawStatement = true;
    return 0;
}

// LibOFX's own messages go to the console as it parses; the program says
// what matters itself. Set once: the switches are the library's globals.
void quietLibrary()
{
    ofx_PARSER_msg = 0;
    ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = ofx_DEBUG4_msg = ofx_DEBUG5_msg = 0;
    ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = 0;
    ofx_show_position = 0;
}

}  // namespace

namespace detail {

ReadResult readOfx(const QString& path, const QByteArray& bytes, const QString& fileName, const Progress& progress)
{
    ProgressTicker ticker(progress, 2000);
    if (!ticker.ask(0, 1))
        return cancelled(fileName);

    Collected collected;
    collected.fileName = fileName;
    collected.days = daysByFitid(bytes);
    collected.ticker = &ticker;
    collected.table.fileName = fileName;
    collected.table.format = SourceFormat::Ofx;
    collected.table.rows.push_back(
        SourceRow{0,
                  {QStringLiteral("交易日期"), QStringLiteral("入账日期"), QStringLiteral("交易金额"),
                   QStringLiteral("摘要"), QStringLiteral("备注"), QStringLiteral("卡号")}});

    quietLibrary();
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, onTransaction, &collected);
    ofx_set_account_cb(context, onAccount, &collected);
    ofx_set_statement_cb(context, onStatement, &collected);
    const int result = libofx_proc_file(context, QFile::encodeName(path).constData(), OFX);
    libofx_free_context(context);

    if (collected.cancelled)
        return cancelled(fileName);
    if (collected.tooMany)
        return refusal(fileName, tooManyRows());
    if (result != 0 || !collected.sawStatement)
        return refusal(fileName, QStringLiteral("OFX 文件已损坏或不完整"));
    if (!ticker.ask(1, 1))
        return cancelled(fileName);
    return collected.table;
}

}  // namespace detail
}  // namespace import
