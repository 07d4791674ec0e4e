/*
 * A calculator window for what an instalment purchase or a cash advance costs. The constructor
 * places every widget by twips, loads the card, day and period choices, and wires the signals. A
 * card shown in the card box, whether picked, typed or followed, sets the two day boxes through
 * showCardDays. Ticking a mode box swaps the fee units and which rows show. Each number box is
 * checked as it is typed. The button copies the boxes into a CostForm for calculateCost and shows
 * the report. areaNeeded uses the same constants and reportHeight as the constructor, so it
 * predicts the window's size without building it.
 */
#include "CostCalcWindow.h"
#include "OperationError.h"

#include "CardCombo.h"
#include "ErrorReport.h"
#include "Keyboard.h"
#include "MainWindow.h"
#include "Style.h"
#include "Twips.h"
#include "cards/CardLookup.h"
#include "seams/Clock.h"
#include "seams/Context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <algorithm>

namespace calculators {

namespace {

// The height of every row widget; the card box alone is given 60 twips more.
constexpr int kRowHeight = 300;  // twips: a box, a combo, a label

// Drops a single trailing full-width or ASCII colon, so "选择帐号：" is read out as "选择帐号"; a caption
// with no colon is returned as it is.
QString spoken(QString caption)
{
    if (caption.endsWith(QChar(0xFF1A)) || caption.endsWith(u':'))
        caption.chop(1);
    return caption;
}

// Each combo made here starts with the given text in its edit field, whether or not that text is
// ever among its items.
QComboBox* makeCombo(QWidget* parent, const char* name, const QString& text)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    // A choice can also be typed; a typed text is not added to the list.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setEditText(text);
    return box;
}

QLineEdit* makeNumberBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Both ends are included: numbers(1, 31) gives 31 items, and from greater than to gives an empty
// list.
QStringList numbers(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QString::number(i);
    return list;
}

// findText gives -1 when the text is not among the items, which leaves nothing selected.
// setEditText then shows the text anyway, because clearing and filling the box has changed the
// edit field.
void setChoices(QComboBox* box, const QStringList& items, const QString& text)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

// The report's place and the window's width, twips.
constexpr int kReportLeft = 240;
constexpr int kReportTop = 3720;
constexpr int kReportWidth = 4815;
constexpr int kReportHeight = 2535;
// The window's width is the report's left margin plus its width plus 270: 240 + 4815 + 270 = 5325.
constexpr int kWindowWidth = 5325;
constexpr int kBelowReport = 255;

// The report's height that shows the whole report without scrolling,
// whatever font stands in for 宋体: at least its height in twips.
int reportHeight(const QPlainTextEdit& report)
{
    // Example: a line spacing of 15 px gives 210, a frame of 1 and a margin of 4 add 2 × 5 = 10,
    // and 4 more makes 224. If the 2535 twips come to fewer pixels than that, the 224 is used.
    const int reportLines = 14;  // with the two empty lines at its end, and room to spare
    const int needed = report.fontMetrics().lineSpacing() * reportLines
                       + 2 * (report.frameWidth() + qRound(report.document()->documentMargin())) + 4;
    return std::max(needed, twipsToPixels(kReportHeight, &report));
}

}  // namespace

// A throwaway editor with the window's font makes reportHeight measure as it will in the
// constructor. The height adds up the same three parts the constructor's resize uses: the report's
// top, its height and the gap below it.
QSize CostCalcWindow::areaNeeded(const QWidget* reference)
{
    QPlainTextEdit report;
    report.setFont(style::songti(9));
    return {twipsToPixels(kWindowWidth, reference),
            twipsToPixels(kReportTop, reference) + reportHeight(report) + twipsToPixels(kBelowReport, reference)};
}

// The widgets are made first, then placed, then loaded, then connected. followCard runs once by
// hand before its signal is connected, so the first listed card's days show at opening.
CostCalcWindow::CostCalcWindow(MainWindow& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("mivra_fenqicalc"));
    setWindowTitle(QStringLiteral("分期计算器"));
    setAccessibleName(windowTitle());
    setFont(style::songti(9));

    m_card = makeCombo(this, "Combo1", {});
    m_cardLabel = new QLabel(noCardLabel(), this);
    m_cardLabel->setObjectName(QStringLiteral("Label2"));
    m_billingDay = makeCombo(this, "Combo4", QStringLiteral("选"));
    m_dueDay = makeCombo(this, "Combo5", QStringLiteral("选"));
    m_spending = new QCheckBox(QStringLiteral("消费"), this);
    m_spending->setObjectName(QStringLiteral("Check1"));
    m_cash = new QCheckBox(QStringLiteral("取现"), this);
    m_cash->setObjectName(QStringLiteral("Check2"));
    m_feeRate = makeNumberBox(this, "Text3");
    m_feeUnit = makeCombo(this, "Combo3", {});
    m_feeUnit->setAccessibleName(QStringLiteral("手续费单位"));
    m_dailyRate = makeNumberBox(this, "Text4");
    m_minimumFee = makeNumberBox(this, "Text5");
    m_periods = makeCombo(this, "Combo2", QStringLiteral("选"));
    // The dates come from the context's clock, so a fixed clock fixes the default spend date and
    // the repay date a month later.
    const QDate today = main.ctx().clock.today();
    m_spendDate = style::datePicker(this, today);
    m_repayDate = style::datePicker(this, today.addMonths(1));
    m_repayDate->setObjectName(QStringLiteral("DTPicker2"));
    m_amount = makeNumberBox(this, "Text6");
    m_calculate = style::button(this, QStringLiteral("Command1"), QStringLiteral("开始计算"));
    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(QStringLiteral("Text7"));
    m_report->setAccessibleName(QStringLiteral("计算结果"));
    // The report is the calculator's answer: it can be read and copied, not typed over.
    m_report->setReadOnly(true);

    auto* cardCaption = new QLabel(QStringLiteral("选择帐号："), this);
    cardCaption->setObjectName(QStringLiteral("Label1"));
    cardCaption->setBuddy(m_card);
    m_card->setAccessibleName(spoken(cardCaption->text()));
    style::placeTwips(cardCaption, 240, 240, 0, kRowHeight);
    style::placeTwips(m_card, 1200, 200, 3855, kRowHeight + 60);
    style::placeTwips(m_cardLabel, 240, 720, 4815, kRowHeight);

    struct Caption {
        int index;
        const char* text;
        int left;
        int top;
        QWidget* buddy;
    };
    // index is both the Label3 suffix and the slot in m_labels, where setUpMode reaches slots 6, 7
    // and 13. A caption with no buddy is a unit label and names no box.
    const Caption captions[] = {
        {0, "帐单日：", 240, 1200, m_billingDay},
        {1, "还款日：", 1680, 1200, m_dueDay},
        {2, "手续费：", 240, 1680, m_feeRate},
        {3, "日利率：", 2760, 1680, m_dailyRate},
        {4, "%/", 1600, 1680, nullptr},
        {5, "%/天", 4125, 1680, nullptr},
        {6, "分成：", 3000, 2160, m_periods},
        {7, "期还款", 4200, 2160, nullptr},
        {8, "取现最低手续费：", 240, 2160, m_minimumFee},
        {9, "元", 2400, 2160, nullptr},
        {10, "消费日期：", 240, 2620, m_spendDate},
        {11, "消费金额：", 2640, 2620, m_amount},
        {12, "元", 4580, 2620, nullptr},
        {13, "还款日期：", 2760, 2160, m_repayDate},
    };
    for (const Caption& c : captions) {
        auto* label = new QLabel(QString::fromUtf8(c.text), this);
        label->setObjectName(QStringLiteral("Label3(%1)").arg(c.index));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        style::placeTwips(label, c.left, c.top, 0, kRowHeight);
        if (c.buddy) {
            label->setBuddy(c.buddy);
            c.buddy->setAccessibleName(spoken(label->text()));
        }
        m_labels[static_cast<std::size_t>(c.index)] = label;
    }
    style::placeTwips(m_billingDay, 960, 1200, 660, kRowHeight);
    style::placeTwips(m_dueDay, 2400, 1200, 660, kRowHeight);
    style::placeTwips(m_spending, 3480, 1200, 780, kRowHeight);
    style::placeTwips(m_cash, 4320, 1200, 780, kRowHeight);
    style::placeTwips(m_feeRate, 960, 1680, 615, kRowHeight);
    style::placeTwips(m_feeUnit, 1830, 1680, 780, kRowHeight);
    style::placeTwips(m_dailyRate, 3480, 1680, 615, kRowHeight);
    style::placeTwips(m_minimumFee, 1680, 2160, 690, kRowHeight);
    style::placeTwips(m_periods, 3495, 2160, 690, kRowHeight);
    style::placeTwips(m_repayDate, 3600, 2160, 1455, kRowHeight);
    style::placeTwips(m_spendDate, 1200, 2620, 1395, kRowHeight);
    style::placeTwips(m_amount, 3480, 2620, 1095, kRowHeight);
    style::placeTwips(m_calculate, 960, 3120, 2775, 495);
    style::placeTwips(m_report, kReportLeft, kReportTop, kReportWidth, kReportHeight);
    // placeTwips gave the report its nominal height; this grows it when the font needs more lines'
    // room.
    m_report->resize(m_report->width(), reportHeight(*m_report));

    // The window's load: the cards, the days and the periods to choose from.
    const std::vector<CardEntry> cards = cardEntries(main.ctx().db);
    // With no cards the box has no items, so its text is not a listed number and followCard
    // ignores it.
    if (cards.empty()) {
        m_card->setEditText(QStringLiteral("无信用卡记录"));
    } else {
        fillCardEntries(*m_card, cards);
        m_card->setCurrentIndex(0);
    }
    // Adding items to an empty combo selects the first one. Index -1 undoes that, so no day is
    // chosen until a card or the user supplies one.
    m_billingDay->addItems(numbers(1, 31));
    m_billingDay->setCurrentIndex(-1);
    m_billingDay->setEditText(QStringLiteral("选"));
    m_dueDay->addItems(numbers(1, 31));
    m_dueDay->setCurrentIndex(-1);
    m_dueDay->setEditText(QStringLiteral("选"));
    m_periods->addItems(numbers(1, 36));
    m_periods->setCurrentIndex(-1);
    m_periods->setEditText(QStringLiteral("选"));

    // Until a mode is chosen the window shows the spending rows.
    m_dailyRate->setEnabled(false);
    m_minimumFee->setEnabled(false);
    m_labels[13]->hide();
    m_repayDate->hide();

    // The days follow the card the box shows, from the first one on: the
    // box never shows a card whose days the calculation does not use.
    followCard(m_card->currentText());
    connect(m_card, &QComboBox::editTextChanged, this, &CostCalcWindow::followCard);
    connect(m_card, &QComboBox::activated, this, &CostCalcWindow::pickCard);
    // A card number typed and confirmed with Enter is looked up like a picked one.
    connect(m_card->lineEdit(), &QLineEdit::returnPressed, this, &CostCalcWindow::pickCard);

    // Ticking a box sets its mode up, whether the user ticks it or the main
    // window does. A box the user clears sets its mode up as well (the other
    // box is cleared; the layout stays), while a box cleared by the program
    // changes nothing.
    for (auto [box, mode] : {std::pair{m_spending, CostMode::Spending}, std::pair{m_cash, CostMode::Cash}}) {
        // toggled fires for the program's changes as well as the user's; clicked fires only for
        // the user's.
        connect(box, &QCheckBox::toggled, this, [this, mode = mode](bool on) {
            if (on)
                setUpMode(mode);
        });
        connect(box, &QCheckBox::clicked, this, [this, mode = mode](bool on) {
            if (!on)
                setUpMode(mode);
        });
    }

    // All four boxes share guard; the kind decides whether a rate or an amount is accepted.
    for (auto [box, kind] : {std::pair{m_feeRate, NumberBox::Rate}, std::pair{m_dailyRate, NumberBox::Rate},
                             std::pair{m_minimumFee, NumberBox::Amount}, std::pair{m_amount, NumberBox::Amount}})
        connect(box, &QLineEdit::textChanged, this, [this, box = box, kind = kind] { guard(box, kind); });
    connect(m_calculate, &QPushButton::clicked, this, &CostCalcWindow::calculate);

    // geometry().bottom() is top + height − 1, hence the + 1.
    resize(twipsToPixels(kWindowWidth, this), m_report->geometry().bottom() + 1 + twipsToPixels(kBelowReport, this));
    setFixedSize(size());
    setKeyboardOrder();
}

// Runs last in the constructor, after every widget it names exists.
void CostCalcWindow::setKeyboardOrder()
{
    // Down the rows, left to right.
    keyboard::setTabOrder({m_card, m_billingDay, m_dueDay, m_spending, m_cash, m_feeRate, m_feeUnit, m_dailyRate,
                           m_minimumFee, m_periods, m_repayDate, m_spendDate, m_amount, m_calculate, m_report});
    keyboard::focusFirst(this);
}

// The ParentChange arrives when the MDI area wraps the window in its frame, which is the first
// moment the frame can be reached.
bool CostCalcWindow::event(QEvent* event)
{
    // A fixed border: the frame made by the MDI area loses its maximise button.
    if (event->type() == QEvent::ParentChange) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                  | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                  | Qt::WindowCloseButtonHint);
    }
    return QWidget::event(event);
}

// All the listed texts are passed along, so a typed number can be checked against them. An empty
// result leaves the day boxes as they were.
void CostCalcWindow::pickCard()
{
    QStringList listed;
    for (int i = 0; i < m_card->count(); ++i)
        listed << m_card->itemText(i);
    Context& ctx = m_main.ctx();
    try {
        showCardDays(calculators::pickCard(ctx.db, ctx.prompter, m_card->currentText(), listed));
    } catch (const std::exception& e) {
        reportOperationError(ctx.prompter, e);
    }
}

// The fixed-string, case-sensitive match accepts only the whole exact text of an item, not a
// prefix of one.
void CostCalcWindow::followCard(const QString& text)
{
    // Only a whole listed number is a card; a number being typed is checked
    // when it is confirmed.
    if (m_card->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        return;
    Context& ctx = m_main.ctx();
    try {
        showCardDays(cardDays(ctx.db, text));
    } catch (const std::exception& e) {
        reportOperationError(ctx.prompter, e);
    }
}

// A day missing from the 1–31 list leaves nothing selected, but setEditText still shows it.
void CostCalcWindow::showCardDays(const std::optional<CardDays>& days)
{
    if (!days)
        return;
    m_cardLabel->setText(days->label);
    m_billingDay->setCurrentIndex(m_billingDay->findText(days->billingDay));
    m_billingDay->setEditText(days->billingDay);
    m_dueDay->setCurrentIndex(m_dueDay->findText(days->dueDay));
    m_dueDay->setEditText(days->dueDay);
}

// Unchecking the other box emits its toggled(false), which the lambda ignores. setChecked emits no
// clicked, so this cannot loop back into itself.
void CostCalcWindow::setUpMode(CostMode mode)
{
    const bool spending = mode == CostMode::Spending;
    if (spending) {
        setChoices(m_feeUnit, {QStringLiteral("月"), QStringLiteral("年")}, QStringLiteral("月"));
        m_cash->setChecked(false);
    } else {
        setChoices(m_feeUnit, {QStringLiteral("笔")}, QStringLiteral("笔"));
        m_spending->setChecked(false);
    }
    m_dailyRate->setEnabled(!spending);
    m_minimumFee->setEnabled(!spending);
    m_labels[13]->setVisible(!spending);
    m_repayDate->setVisible(!spending);
    for (QWidget* w :
         {static_cast<QWidget*>(m_labels[6]), static_cast<QWidget*>(m_periods), static_cast<QWidget*>(m_labels[7])})
        w->setVisible(spending);
}

// setText below emits textChanged again, which calls this method back. m_guarding makes that
// nested call return at once.
void CostCalcWindow::guard(QLineEdit* box, NumberBox kind)
{
    if (m_guarding)
        return;
    m_guarding = true;
    const QString typed = box->text();
    const QString kept = guardNumberBox(m_main.ctx().prompter, kind, typed);
    if (kept != typed)
        box->setText(kept);
    m_guarding = false;
}

// Combos are read by currentText, so a typed value counts as much as a picked one. The repay date
// is read even while it is hidden.
void CostCalcWindow::calculate()
{
    CostForm form;
    form.spending = m_spending->isChecked();
    form.cash = m_cash->isChecked();
    form.feeRate = m_feeRate->text();
    form.dailyRate = m_dailyRate->text();
    form.minimumFee = m_minimumFee->text();
    form.amount = m_amount->text();
    form.billingDay = m_billingDay->currentText();
    form.dueDay = m_dueDay->currentText();
    form.periods = m_periods->currentText();
    form.feeUnit = m_feeUnit->currentText();
    form.spendDate = m_spendDate->date();
    form.repayDate = m_repayDate->date();
    const auto result = calculateCost(m_main.ctx().prompter, form);
    // With no result, or one not worth showing, the previous report stays on screen.
    if (!result || !result->worthShowing())
        return;
    QString text = result->report();
    // The report comes with CRLF line ends; the editor is given single newlines instead.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_report->setPlainText(text);
}

}  // namespace calculators
