#include "InstalmentEditor.h"
#include "OperationError.h"

#include "CardCombo.h"
#include "ErrorReport.h"
#include "Keyboard.h"
#include "ListWindow.h"
#include "MainWindow.h"
#include "Style.h"
#include "Twips.h"
#include "WindowNames.h"
#include "cards/CardLookup.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "values/Dates.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace instalments {

namespace {

constexpr int kLabelLeft = 480;
constexpr int kBoxLeft = 1440;
constexpr int kRowHeight = 300;
constexpr int kBoxWidth = 2535;
constexpr int kAmountWidth = 2175;
constexpr int kUnitLeft = kBoxLeft + kAmountWidth + 60;
constexpr int kPeriodsTop = 2760;
constexpr int kPerPeriodLeft = 2760;
constexpr int kNoteTop = 5025;    // the read-only note, below the buttons
constexpr int kNoteHeight = 570;  // its two lines
// The editor's place and size, twips.
constexpr int kLeft = 3000;
constexpr int kWidth = 4995;
constexpr int kHeight = kNoteTop + kNoteHeight + 120;

// A field's label; its text without the colon is what a screen reader says for the box.
QLabel* fieldLabel(QWidget* parent, const char* name, const char* caption, QWidget* box, int left, int top)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setBuddy(box);
    QString spoken = label->text();
    spoken.chop(1);
    box->setAccessibleName(spoken);
    style::placeTwips(label, left, top, 0, kRowHeight);
    return label;
}

QLabel* unitLabel(QWidget* parent, const char* name, const char* text, int left, int top)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    style::placeTwips(label, left, top, 0, kRowHeight);
    return label;
}

QComboBox* makeCombo(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Fills the box (`fill`) and sets its text without a signal for the items
// being replaced; the text itself is set with its signal, as typing it would.
template <typename Fill>
void fillCombo(QComboBox* box, Fill fill, const QString& text)
{
    {
        const QSignalBlocker quiet(box);
        fill(*box);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    box->setEditText(text);
}

}  // namespace

QSize InstalmentEditor::areaNeeded(const QWidget* reference)
{
    return {twipsToPixels(kLeft + kWidth, reference), twipsToPixels(kHeight, reference)};
}

InstalmentEditor::InstalmentEditor(MainWindow& main, QWidget* parent)
    : EditorWindow(main, window::kInstalmentEditor, QStringLiteral("分期内容管理"), window::kInstalmentList, kWidth,
                   kHeight, parent)
{
    move(twipsToPixels(kLeft, this), 0);

    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setFont(style::songti(15.75, true));
    title->adjustSize();
    title->move((width() - title->width()) / 2, twipsToPixels(240, this));

    m_date = style::datePicker(this, m_main.ctx().clock.today());
    style::placeTwips(m_date, kBoxLeft, 840, 1695, kRowHeight);
    fieldLabel(this, "Label2", "分期日期：", m_date, kLabelLeft, 840);

    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("Text3"));
    m_id->setFrame(false);
    QPalette idPalette = m_id->palette();
    idPalette.setColor(QPalette::Base, QColor(255, 255, 192));
    idPalette.setColor(QPalette::Disabled, QPalette::Base, QColor(255, 255, 192));
    idPalette.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 0));
    m_id->setPalette(idPalette);
    style::placeTwips(m_id, 3720, 840, 1095, kRowHeight);
    m_idLabel = fieldLabel(this, "Label7", "编号：", m_id, 3240, 840);

    m_card = makeCombo(this, "Combo1");
    listCardsByName(*m_card);
    // The numbers that begin with what is typed are offered below the box;
    // the text itself changes only when one is taken.
    m_card->completer()->setCompletionMode(QCompleter::PopupCompletion);
    style::placeTwips(m_card, kBoxLeft, 1320, kBoxWidth, kRowHeight);
    fieldLabel(this, "Label3", "分期卡号：", m_card, kLabelLeft, 1320);

    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("Text1"));
    style::placeTwips(m_amount, kBoxLeft, 1800, kAmountWidth, kRowHeight);
    fieldLabel(this, "Label4", "分期金额：", m_amount, kLabelLeft, 1800);
    unitLabel(this, "Label9", "元", kUnitLeft, 1800);

    m_fee = new QLineEdit(this);
    m_fee->setObjectName(QStringLiteral("Text4"));
    style::placeTwips(m_fee, kBoxLeft, 2280, kAmountWidth, kRowHeight);
    fieldLabel(this, "Label5", "分期费用：", m_fee, kLabelLeft, 2280);
    unitLabel(this, "Label10", "元", kUnitLeft, 2280);

    m_periods = makeCombo(this, "Combo2");
    style::placeTwips(m_periods, kBoxLeft, 2760, 975, kRowHeight);
    fieldLabel(this, "Label6", "分成期数：", m_periods, kLabelLeft, 2760);
    unitLabel(this, "Label11", "期", 2475, 2760);

    m_perPeriod = new QLabel(this);
    m_perPeriod->setObjectName(QStringLiteral("Label12"));
    m_perPeriod->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A description, not a name: the name of a label is the amount it shows.
    m_perPeriod->setAccessibleDescription(QStringLiteral("每期应还金额"));
    style::placeTwips(m_perPeriod, kPerPeriodLeft, kPeriodsTop, 0, kRowHeight);

    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("Text2"));
    m_remark->setTabChangesFocus(true);
    style::placeTwips(m_remark, kBoxLeft, 3240, kBoxWidth, 975);
    fieldLabel(this, "Label8", "分期备注：", m_remark, kLabelLeft, 3240);

    m_save = style::button(this, QStringLiteral("Command1"), QStringLiteral("保存此分期"));
    m_close = style::button(this, QStringLiteral("Command2"), QStringLiteral("关闭此窗口"));
    style::placeTwips(m_save, 720, 4440, 1575, 495);
    style::placeTwips(m_close, 2640, 4440, 1575, 495);
    addReadOnlyNote(QStringLiteral("已保存的分期不能修改，只能查看"), kLabelLeft, kNoteTop, 4275, kNoteHeight);

    connect(m_card, &QComboBox::editTextChanged, this, &InstalmentEditor::cardTextChanged);
    connect(m_periods, &QComboBox::editTextChanged, this, &InstalmentEditor::updatePeriodLabel);
    // The per-period total follows the amount and the fee as well, so that it
    // never shows a figure for texts no longer in the boxes.
    connect(m_amount, &QLineEdit::textChanged, this, &InstalmentEditor::updatePeriodLabel);
    connect(m_fee, &QLineEdit::textChanged, this, &InstalmentEditor::updatePeriodLabel);
    connect(m_save, &QPushButton::clicked, this, &InstalmentEditor::save);
    connect(m_close, &QPushButton::clicked, this, &InstalmentEditor::closeEditor);

    // Ready for a new plan however it was opened (the toolbar may rebuild
    // it); the list fills it again for the mode it wants.
    std::vector<CardEntry> cards;
    try {
        cards = cardEntries(m_main.ctx().db);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    setNewMode(cards);
    setKeyboardOrder();
}

void InstalmentEditor::setKeyboardOrder()
{
    keyboard::setTabOrder({m_date, m_id, m_card, m_amount, m_fee, m_periods, m_remark, m_save, m_close});
    keyboard::focusFirst(this);
}

void InstalmentEditor::setNewMode(const std::vector<CardEntry>& cards)
{
    setEditable(true);
    m_idLabel->hide();
    m_id->hide();
    m_id->clear();
    m_date->setDate(m_main.ctx().clock.today());
    fillCombo(
        m_card, [&cards](QComboBox& box) { fillCardEntries(box, cards); }, chooseCardPrompt());
    m_amount->clear();
    m_fee->clear();
    m_remark->setPlainText(QStringLiteral("无"));
    fillCombo(
        m_periods,
        [](QComboBox& box) {
            box.clear();
            box.addItems(periodChoices());
        },
        QStringLiteral("2"));
    // Typing replaces the prompt.
    m_card->lineEdit()->selectAll();
    keyboard::focusFirst(this);
}

void InstalmentEditor::showPlan(const PlanRow& row)
{
    const auto col = [&row](int c) { return row[static_cast<std::size_t>(c)]; };
    setEditable(false);
    {
        const QSignalBlocker quiet(m_card);
        m_card->clear();
    }
    // Setting the card and the count runs their handlers, as typing would;
    // the stored values then replace what the handlers wrote.
    m_card->setEditText(col(plancol::CardNumber));
    showUnpaid(col(plancol::CardNumber));
    {
        const QSignalBlocker quiet(m_periods);
        m_periods->setCurrentIndex(-1);
    }
    m_periods->setEditText(col(plancol::Periods));
    m_idLabel->show();
    m_id->show();
    m_id->setText(col(plancol::Id));
    m_fee->setText(col(plancol::Fee));
    m_date->setDate(dates::fromShortDate(col(plancol::Date)));
    m_amount->setText(col(plancol::Amount));
    m_remark->setPlainText(col(plancol::Remark));
    setPeriodLabel(QStringLiteral("每期应还金额：") + col(plancol::PerPeriod));
    // Only closing is left: the focus is on the button that does it.
    m_close->setFocus(Qt::OtherFocusReason);
}

void InstalmentEditor::setEditable(bool editable)
{
    m_card->setEnabled(editable);
    m_periods->setEnabled(editable);
    m_id->setEnabled(false);
    setReadOnlyLook(m_amount, !editable);
    setReadOnlyLook(m_fee, !editable);
    // Nothing of a recorded plan can be saved: its remark is not offered for editing either.
    setReadOnlyLook(m_remark, !editable);
    m_date->setEnabled(editable);
    m_save->setEnabled(editable);
    showReadOnlyNote(!editable);
}

void InstalmentEditor::cardTextChanged(const QString& text)
{
    // A card is looked up once the text is one of the listed card numbers
    // (picked, or typed in full): not for every digit on the way there, and
    // once for a card however often completion writes its number again.
    if (!m_card->isEnabled() || m_card->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        m_shownCard.clear();
        return;
    }
    if (text == m_shownCard)
        return;
    m_shownCard = text;
    showUnpaid(text);
}

void InstalmentEditor::showUnpaid(const QString& cardText)
{
    CardUnpaid found;
    try {
        found = lookUpUnpaid(m_main.ctx(), cardText);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
        return;
    }
    if (found.status != CardUnpaid::Status::Found)
        return;
    m_amount->setText(found.unpaid.toString());
    setReadOnlyLook(m_amount, found.nothingToSplit() || !m_save->isEnabled());
}

void InstalmentEditor::updatePeriodLabel()
{
    if (const auto label = periodLabel(m_amount->text(), m_fee->text(), m_periods->currentText()))
        setPeriodLabel(*label);
}

void InstalmentEditor::setPeriodLabel(const QString& text)
{
    // One line beside the count while it fits in the window. Otherwise the
    // last period's bill ("（末期…）") goes on a second line, and a total too
    // large even for that wraps over three, rather than past the window's edge.
    const int room = width() - twipsToPixels(kPerPeriodLeft + 60, this);
    m_perPeriod->setWordWrap(false);
    m_perPeriod->setText(text);
    if (m_perPeriod->sizeHint().width() <= room) {
        style::placeTwips(m_perPeriod, kPerPeriodLeft, kPeriodsTop, 0, kRowHeight);
        return;
    }
    const qsizetype last = text.indexOf(u'（');
    if (last > 0) {
        m_perPeriod->setText(text.left(last) + u'\n' + text.mid(last));
        if (m_perPeriod->sizeHint().width() <= room) {
            m_perPeriod->setGeometry(twipsToPixels(kPerPeriodLeft, this), twipsToPixels(kPeriodsTop - 120, this), room,
                                     twipsToPixels(kRowHeight + 240, this));
            return;
        }
        m_perPeriod->setText(text);
    }
    m_perPeriod->setWordWrap(true);
    const int lines = last > 0 ? 3 : 2;
    m_perPeriod->setGeometry(twipsToPixels(kPerPeriodLeft, this), twipsToPixels(kPeriodsTop - 120 * lines + 120, this),
                             room, twipsToPixels(kRowHeight + 240 * (lines - 1), this));
}

void InstalmentEditor::save()
{
    InstalmentForm form{m_date->date(),        m_amount->text(),         m_fee->text(),
                        m_card->currentText(), m_periods->currentText(), m_remark->toPlainText()};
    SaveResult result = SaveResult::Refused;
    try {
        result = saveInstalment(m_main.ctx(), form);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    if (form.remark != m_remark->toPlainText())
        m_remark->setPlainText(form.remark);
    if (result == SaveResult::Saved) {
        m_main.ledgerChanged();
        closeEditor();
    }
}

}  // namespace instalments
