/*
 * Shows two charts side by side: spending per month stacked by card, and each card's billed,
 * unbilled and available amounts as grouped horizontal bars. fill() reads both from the ledger and
 * rebuilds the series in place. It runs once at construction and again on each refreshRequested.
 * Hovering a bar puts its exact amount in the label, and in a tooltip when the mouse is over the
 * window. savePicture stores the chart area as a PNG file.
 */
#include "StatsWindow.h"
#include "OperationError.h"

#include "ErrorReport.h"
#include "MainWindow.h"
#include "Platform.h"
#include "SaveDialog.h"
#include "Style.h"
#include "WindowNames.h"
#include "cards/ExportOps.h"
#include "reports/SpendingStats.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDir>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace reports {

namespace {

// The charts draw with floating point; the amounts themselves stay exact and
// the texts shown on hovering come from them, not from the drawn values.
qreal drawnYuan(Money amount)
{
    // Only the bar heights use this; the exact Money values stay in the hover texts.
    return static_cast<qreal>(amount.units()) / static_cast<qreal>(Money::kScale);
}

QString monthText(const QDate& month)
{
    return QStringLiteral("%1年%2月").arg(month.year()).arg(month.month());
}

QChartView* makeView(QWidget* parent, const QString& name, const QString& accessible)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setBackgroundRoundness(0);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setAccessibleName(accessible);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// Puts the bars into the chart with the categories along one side and the
// amounts along the other, in place of what it showed.
QBarCategoryAxis* addSeries(QChart* chart, const QString& title, QAbstractBarSeries* series,
                            const QStringList& categories, Qt::Alignment categorySide)
{
    // removeAllSeries deletes the old series, but removeAxis only detaches, so each old axis is
    // deleted here or every fill would leave axes behind.
    chart->removeAllSeries();
    const auto axes = chart->axes();
    for (QAbstractAxis* axis : axes) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(title);
    chart->addSeries(series);
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    chart->addAxis(categoryAxis, categorySide);
    series->attachAxis(categoryAxis);
    auto* amountAxis = new QValueAxis;
    amountAxis->setLabelFormat(QStringLiteral("%.0f"));
    // The amounts take the other side: categories at the bottom put amounts on the left, and
    // categories on the left put them at the bottom.
    chart->addAxis(amountAxis, categorySide == Qt::AlignBottom ? Qt::AlignLeft : Qt::AlignBottom);
    series->attachAxis(amountAxis);
    // Called after attaching, so the range taken from the series is rounded to even steps.
    amountAxis->applyNiceNumbers();
    return categoryAxis;
}

}  // namespace

StatsWindow::StatsWindow(MainWindow& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(window::kStats);
    setWindowTitle(QStringLiteral("消费统计"));
    setAccessibleName(windowTitle());
    style::setBackground(this, style::paleYellow());

    m_charts = new QWidget(this);
    m_charts->setObjectName(QStringLiteral("Charts"));
    m_spending = makeView(m_charts, QStringLiteral("Chart1"), QStringLiteral("近12个月每月消费"));
    m_balances = makeView(m_charts, QStringLiteral("Chart2"), QStringLiteral("各卡帐单与可用额度"));
    auto* charts = new QHBoxLayout(m_charts);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->addWidget(m_spending, 3);
    charts->addWidget(m_balances, 2);

    m_hover = new QLabel(this);
    m_hover->setObjectName(QStringLiteral("Label1"));
    m_save = style::button(this, QStringLiteral("Command1"), QStringLiteral("保存为图片"));
    m_close = style::button(this, QStringLiteral("Command2"), QStringLiteral("关闭窗口"));
    connect(m_save, &QPushButton::clicked, this, &StatsWindow::savePicture);
    connect(m_close, &QPushButton::clicked, this, [this] { style::closeWindow(this); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_hover, 1);
    bottom->addWidget(m_save);
    bottom->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_charts, 1);
    layout->addLayout(bottom);

    fill();
    // Current with the ledger: the charts are drawn anew when it changes.
    connect(&main, &MainWindow::refreshRequested, this, &StatsWindow::fill);

    // As large as the main window's inner area allows with the frame's title
    // bar, up to a comfortable size; never so small that the charts crowd.
    QSize size(1000, 600);
    // Without an MDI area the window keeps 1000×600. Otherwise a 900×500 viewport gives 880×460,
    // which is then raised to areaNeeded() where that is larger.
    if (const QMdiArea* area = m_main.mdiArea())
        size = size.boundedTo(area->viewport()->size() - QSize(20, 40)).expandedTo(areaNeeded());
    resize(size);
}

QBarSet* StatsWindow::amountSet(const QString& name, const std::vector<Money>& amounts, const QStringList& where)
{
    auto* set = new QBarSet(name);
    for (const Money amount : amounts)
        *set << drawnYuan(amount);
    // The lambda holds its own copies of amounts and where. Index i is checked against both lists,
    // because the hover text pairs where[i] with amounts[i].
    connect(set, &QBarSet::hovered, this, [this, amounts, where](bool on, int index) {
        if (on && index >= 0 && index < static_cast<int>(amounts.size()) && index < where.size())
            showAmount(where[index] + QStringLiteral("：") + amounts[static_cast<std::size_t>(index)].toString()
                       + QStringLiteral("元"));
    });
    return set;
}

void StatsWindow::fill()
{
    // An amount shown from the bars as they were would be out of date.
    m_hover->setText(QStringLiteral("将鼠标移到柱形上可看到金额"));
    Context& ctx = m_main.ctx();
    MonthlySpending spending;
    std::vector<CardBalance> balances;
    // If either read throws, the error is reported and the charts are drawn from whatever was
    // read, possibly empty.
    try {
        spending = monthlySpending(ctx.db, ctx.clock.today());
        balances = cardBalances(ctx.db);
    } catch (const std::exception& e) {
        reportOperationError(ctx.prompter, e);
    }

    // Spending per month, one stacked piece per card.
    // The bars carry the month alone, which fits under a narrow bar; the
    // axis names the years, and hovering names the month in full.
    QStringList months;
    QStringList fullMonths;
    for (const QDate& month : spending.months) {
        // Only the month number goes under a bar; fullMonths keeps year and month for the axis
        // title and the hover text.
        months << QStringLiteral("%1月").arg(month.month());
        fullMonths << monthText(month);
    }
    auto* stacked = new QStackedBarSeries;
    for (const MonthlySpending::Card& card : spending.cards) {
        QStringList where;
        // Entry i names the i-th month, matching perMonth[i] of this card.
        for (const QString& month : std::as_const(fullMonths))
            where << card.label + QStringLiteral("，") + month;
        stacked->append(amountSet(card.label, card.perMonth, where));
    }
    QBarCategoryAxis* monthAxis =
        addSeries(m_spending->chart(), QStringLiteral("近12个月每月消费（元）"), stacked, months, Qt::AlignBottom);
    // Titled with the first and last month's full texts; an empty range leaves the axis untitled.
    if (!fullMonths.isEmpty())
        monthAxis->setTitleText(fullMonths.front() + QStringLiteral(" 至 ") + fullMonths.back());
    // The legend is hidden when there are no cards to name.
    m_spending->chart()->legend()->setVisible(!spending.cards.empty());

    // Each card's statement: billed, not yet billed, still available.
    auto* grouped = new QHorizontalBarSeries;
    QStringList cardNames;
    for (const CardBalance& card : balances)
        cardNames << card.label;
    const QString names[] = {QStringLiteral("已出帐单"), QStringLiteral("未出帐单"), QStringLiteral("可用额度")};
    // Three sets in a fixed order, each holding one bar per card, so every card shows three bars
    // side by side.
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<Money> amounts;
        QStringList where;
        for (const CardBalance& card : balances) {
            amounts.push_back(kind == 0 ? card.billed : kind == 1 ? card.unbilled : card.available);
            where << card.label + QStringLiteral("，") + names[kind];
        }
        grouped->append(amountSet(names[kind], amounts, where));
    }
    addSeries(m_balances->chart(), QStringLiteral("各卡帐单与可用额度（元）"), grouped, cardNames, Qt::AlignLeft);
}

void StatsWindow::showAmount(const QString& text)
{
    m_hover->setText(text);
    // The label always changes, but the tooltip shows only while the mouse is over the window or
    // its charts.
    if (underMouse() || m_charts->underMouse())
        QToolTip::showText(QCursor::pos(), text, this);
}

QImage StatsWindow::picture() const
{
    // Only the charts' container is grabbed, not the label or the buttons.
    return m_charts->grab().toImage();
}

void StatsWindow::savePicture()
{
    Context& ctx = m_main.ctx();
    const QString suggested = QDir(m_main.platform().folders().exports).filePath(QStringLiteral("消费统计.png"));
    // A typed name without an ending gets .png. A cancelled dialog stays empty and returns below
    // without a message.
    const QString path =
        withSuffix(askSaveFileName(this, QStringLiteral("保存为图片"), suggested, QStringLiteral("PNG 图片 (*.png)")),
                   QStringLiteral("png"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    // The PNG is encoded in memory first, so the file is written once through writePrivateFile, as
    // list exports are.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture().save(&buffer, "PNG");
    if (const std::optional<QString> failure = cards::writePrivateFile(path, bytes)) {
        ctx.prompter.tell(QStringLiteral("保存失败，文件“") + QDir::toNativeSeparators(path)
                          + QStringLiteral("”没有保存：\n") + *failure);
        return;
    }
    ctx.prompter.tell(QStringLiteral("图片已保存到“") + QDir::toNativeSeparators(path) + QStringLiteral("”。"));
}

}  // namespace reports
