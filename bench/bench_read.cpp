// Reading a 10,000-row statement: a wallet's CSV as it is downloaded (GBK,
// lines before the headings and after the rows), and the same text in UTF-8,
// from bytes in memory to the table of texts the heading matcher gets.

#include "import/SourceTable.h"

#include <QStringEncoder>
#include <benchmark/benchmark.h>

namespace {

QString walletBill(int rows)
{
    QString text = QStringLiteral(
        "支付宝交易记录明细查询\r\n账号:[someone@example.com]\r\n"
        "起始日期:[2026-01-01 00:00:00]    终止日期:[2026-12-31 23:59:59]\r\n"
        "---------------------------------交易记录明细列表------------------------------------\r\n"
        "交易号,商家订单号,交易创建时间,付款时间,交易对方,商品名称,金额（元）,收/支,交易状态,支付方式\r\n");
    for (int i = 0; i < rows; ++i) {
        const int day = i % 28 + 1;
        text +=
            QStringLiteral(
                "20261%1%2\t,T%2\t,2026-%3-%4 12:%5:00,2026-%3-%4 12:%5:00,便利店%6,\"饮料, 零食\",%7.%8,支出,交易成功,"
                "招商银行信用卡(1234)\r\n")
                .arg(i % 9)
                .arg(100000 + i)
                .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                .arg(day, 2, 10, QLatin1Char('0'))
                .arg(i % 60, 2, 10, QLatin1Char('0'))
                .arg(i % 97)
                .arg(i % 500 + 1)
                .arg(i % 100, 2, 10, QLatin1Char('0'));
    }
    text += QStringLiteral("------------------------------------------------------------------------------------\r\n"
                           "共%1笔记录\r\n已收入:0笔,0.00元\r\n待收入:0笔,0.00元\r\n")
                .arg(rows);
    return text;
}

void BM_ReadCsv(benchmark::State& state, const char* encoding)
{
    QStringEncoder encoder(encoding);
    const QByteArray bytes = encoder.encode(walletBill(10000));
    for (auto _ : state) {
        const auto result = import::readText(bytes, QStringLiteral("账单.csv"));
        if (!std::holds_alternative<import::SourceTable>(result))
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(result);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK_CAPTURE(BM_ReadCsv, gbk, "GBK")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadCsv, utf8, "UTF-8")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
