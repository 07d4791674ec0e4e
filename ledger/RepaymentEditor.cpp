/*
 * Builds and runs the repayment editor: the constructor lays out its controls in twips, wires them
 * to the handlers, resets to a blank new repayment and opens the repayment list if it is not yet
 * open. showNew, showSaved and showPrefilled each start from reset and then fill or lock fields.
 * Choosing a card fetches its amount due, and a change of amount runs the enabling rule that
 * decides whether the deposit and interest boxes can be ticked; ticking interest shows the
 * overflow. save gathers the fields into a RepaymentForm for saveRepayment and closes only when it
 * is saved.
 */
#include "RepaymentEditor.h"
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
#include "ledger/RepaymentOps.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace ledger {

namespace {

constexpr int kNoteTop = 4800;    // twips: the read-only note, below the buttons
constexpr int kNoteHeight = 570;  // its two lines
// The editor's place and size, twips.
constexpr int kLeft = 3000;
constexpr int kWidth = 5415;
// 5505 twips: the note ends at 4800 + 570 = 5370, and 135 more leave a margin below it.
constexpr int kHeight = kNoteTop + kNoteHeight + 135;

// Places a label in twips; with a buddy, the label's mnemonic moves focus to that box and the box
// takes the label's text as its accessible name.
QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height,
              QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    style::placeTwips(l, left, top, width, height);
    if (buddy) {
        l->setBuddy(buddy);
        QString spoken = text;
        // The spoken name drops a trailing full-width colon, so "还款日期：" is read as "还款日期".
        if (spoken.endsWith(QChar(0xFF1A)))
            spoken.chop(1);
        buddy->setAccessibleName(spoken);
    }
    return l;
}

// A box that shows a value rather than asking for one: no frame, the window's colour.
void looksLikeText(QLineEdit* box)
{
    box->setFrame(false);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, style::paleYellow());
    // The disabled group gets the same colour, so a disabled box such as m_id keeps its
    // background.
    palette.setColor(QPalette::Disabled, QPalette::Base, style::paleYellow());
    box->setPalette(palette);
}

}  // namespace

QSize RepaymentEditor::areaNeeded(const QWidget* reference)
{
    // 8415 twips wide (kLeft + kWidth), because the editor stands kLeft in from the area's left
    // edge, and kHeight high, converted for reference's screen.
    return {twipsToPixels(kLeft + kWidth, reference), twipsToPixels(kHeight, reference)};
}

RepaymentEditor::RepaymentEditor(MainWindow& main, QWidget* parent)
    : EditorWindow(main, window::kRepaymentEditor, QStringLiteral("还款管理"), window::kRepaymentList, kWidth, kHeight,
                   parent)
{
    // Beside the list's left columns; in a main window too narrow for that,
    // as far right as it fits whole.
    const int roomLeft = m_main.mdiArea()->viewport()->width() - width();
    // If kLeft came to 200 pixels and roomLeft to 139, the editor sits at x = 139; a negative
    // roomLeft puts it at 0.
    move(std::max(0, std::min(twipsToPixels(kLeft, this), roomLeft)), 0);

    auto* heading = new QLabel(QStringLiteral("还款管理"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setFont(style::songti(15.75, true));
    style::placeTwips(heading, 1560, 240);

    m_date = style::datePicker(this, m_main.ctx().clock.today());
    style::placeTwips(m_date, 1440, 960, 1575, 300);
    label(this, "Label2", QStringLiteral("还款日期："), 480, 960, 975, 300, m_date);

    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("Text3"));
    looksLikeText(m_id);
    style::placeTwips(m_id, 3720, 960, 1455, 300);
    m_idLabel = label(this, "Label7", QStringLiteral("编号："), 3180, 960, 615, 300, m_id);

    m_card = new QComboBox(this);
    m_card->setObjectName(QStringLiteral("Combo1"));
    // Typed text is never added as an item; save reads the combo's current text, whether it was
    // typed or chosen.
    m_card->setEditable(true);
    m_card->setInsertPolicy(QComboBox::NoInsert);
    listCardsByName(*m_card);
    style::placeTwips(m_card, 1440, 1440, 2535, 300);
    label(this, "Label3", QStringLiteral("还款卡号："), 480, 1440, 975, 300, m_card);

    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("Text1"));
    style::placeTwips(m_amount, 1440, 1920, 1335, 300);
    label(this, "Label4", QStringLiteral("还款金额："), 480, 1920, 975, 300, m_amount);
    label(this, "Label5", QStringLiteral("元"), 2880, 1920, 255, 300);

    m_due = new QLineEdit(this);
    m_due->setObjectName(QStringLiteral("Text4"));
    looksLikeText(m_due);
    style::placeTwips(m_due, 3720, 1920, 1455, 300);
    label(this, "Label8", QStringLiteral("应还："), 3180, 1920, 615, 300, m_due);

    m_deposit = new QCheckBox(QStringLiteral("存款"), this);
    m_deposit->setObjectName(QStringLiteral("Check1"));
    style::placeTwips(m_deposit, 1440, 2400, 855, 300);
    m_interest = new QCheckBox(QStringLiteral("利息/手续费"), this);
    m_interest->setObjectName(QStringLiteral("Check2"));
    style::placeTwips(m_interest, 2340, 2400, 1350, 300);
    m_overflow = new QLineEdit(this);
    m_overflow->setObjectName(QStringLiteral("Text5"));
    style::placeTwips(m_overflow, 3720, 2400, 1035, 300);
    QLabel* overflowLabel = label(this, "Label9", QStringLiteral("溢出金额："), 480, 2400, 975, 300, m_overflow);
    m_overflowUnit = label(this, "Label10", QStringLiteral("元"), 4860, 2400, 255, 300);
    // The overflow label's buddy is the overflow box, so the tick boxes get its text as their
    // description instead.
    m_deposit->setAccessibleDescription(overflowLabel->text());
    m_interest->setAccessibleDescription(overflowLabel->text());

    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("Text2"));
    m_remark->setTabChangesFocus(true);
    style::placeTwips(m_remark, 1440, 2880, 2535, 975);
    label(this, "Label6", QStringLiteral("还款备注："), 480, 2880, 975, 300, m_remark);

    m_save = style::button(this, QStringLiteral("Command1"), QStringLiteral("保存此还款"));
    m_close = style::button(this, QStringLiteral("Command2"), QStringLiteral("关闭此窗口"));
    style::placeTwips(m_save, 600, 4200, 1095, 495);
    style::placeTwips(m_close, 3240, 4200, 1095, 495);
    addReadOnlyNote(QStringLiteral("已保存的还款不能修改，只能查看"), 480, kNoteTop, 4695, kNoteHeight);

    // activated comes only from a user's choice, so the setEditText calls in the show methods
    // fetch no amount due.
    connect(m_card, &QComboBox::activated, this, &RepaymentEditor::chooseCard);
    // textChanged fires on setText and clear as well, so reset, showSaved and showPrefilled run
    // the enabling rule with tellNotANumber true.
    connect(m_amount, &QLineEdit::textChanged, this, &RepaymentEditor::amountTyped);
    // The tick itself, however it comes (a click, the space bar, a screen
    // reader's toggle action), shows or hides the overflow box.
    connect(m_interest, &QCheckBox::toggled, this, &RepaymentEditor::toggleOverflow);
    connect(m_save, &QPushButton::clicked, this, &RepaymentEditor::save);
    connect(m_close, &QPushButton::clicked, this, &RepaymentEditor::closeEditor);

    // reset runs after the connections, so its changes already go through the handlers.
    reset();
    // Opened from the statement overview, the repayment list comes up too:
    // it is the list this editor's repayments show in, disabled while the
    // editor is open.
    if (!m_main.findWindow(window::kRepaymentList)) {
        m_main.openWindow(window::kRepaymentList);
        ListWindow::editorOpened(m_main, window::kRepaymentList);
    }
    setKeyboardOrder();
}

void RepaymentEditor::setKeyboardOrder()
{
    keyboard::setTabOrder(
        {m_date, m_id, m_card, m_amount, m_due, m_deposit, m_interest, m_overflow, m_remark, m_save, m_close});
    keyboard::focusFirst(this);
}

void RepaymentEditor::reset()
{
    m_date->setEnabled(true);
    m_date->setDate(m_main.ctx().clock.today());
    m_idLabel->hide();
    m_id->hide();
    m_id->setEnabled(false);
    m_id->clear();
    m_card->clear();
    m_card->setEnabled(true);
    m_due->clear();
    setReadOnlyLook(m_amount, false);
    m_amount->clear();
    // The boxes are disabled after the amount is cleared, which overrides whatever the enabling
    // rule did on that change.
    for (QCheckBox* box : {m_deposit, m_interest}) {
        box->setChecked(false);
        box->setEnabled(false);
    }
    // Unticking interest hides the overflow through toggleOverflow, but on the first reset nothing
    // was ticked and the box is still visible, so it is hidden here.
    m_overflow->hide();
    m_overflow->clear();
    m_overflowUnit->hide();
    setReadOnlyLook(m_remark, false);
    m_remark->setPlainText(QStringLiteral("无"));
    m_save->setEnabled(true);
    showReadOnlyNote(false);
}

void RepaymentEditor::showNew(const std::vector<CardEntry>& cards)
{
    reset();
    fillCardEntries(*m_card, cards);
    // No item is chosen, and the prompt stands in the edit text until the user picks a card.
    m_card->setCurrentIndex(-1);
    m_card->setEditText(QStringLiteral("请选择卡号"));
    keyboard::focusFirst(this);
}

void RepaymentEditor::showSaved(const QString& id, const QString& cardNumber, const QDate& date, const QString& amount,
                                const QString& remark)
{
    reset();
    // reset has emptied the combo's items, so the number shows only as edit text.
    m_card->setEditText(cardNumber);
    m_card->setEnabled(false);
    m_idLabel->show();
    m_id->show();
    m_id->setText(id);
    m_date->setDate(date);
    m_date->setEnabled(false);
    m_amount->setText(amount);
    setReadOnlyLook(m_amount, true);
    m_remark->setPlainText(remark);
    setReadOnlyLook(m_remark, true);
    m_save->setEnabled(false);
    showReadOnlyNote(true);
    // Only closing is left: the focus is on the button that does it.
    m_close->setFocus(Qt::OtherFocusReason);
}

void RepaymentEditor::showPrefilled(const QString& cardNumber, const QString& due, const QString& remark)
{
    reset();
    m_card->setEditText(cardNumber);
    m_card->setEnabled(false);
    // The amount due goes in before the amount, because setting the amount runs the enabling rule,
    // which compares the amount with m_due.
    m_due->setText(due);
    m_amount->setText(due);
    m_remark->setPlainText(remark);
    // With all of it selected, typing replaces the due figure instead of adding to it.
    m_amount->selectAll();
    keyboard::focusFirst(this);
}

void RepaymentEditor::chooseCard()
{
    try {
        // When no amount due comes back, m_due and the boxes stay as they were.
        if (const auto due = amountDue(m_main.ctx().db, m_card->currentText())) {
            m_due->setText(due->toString());
            // A card owing more or less than the last one changes what the
            // typed amount overflows.
            applyEnablingRule(false);
        }
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
}

void RepaymentEditor::amountTyped()
{
    applyEnablingRule(true);
}

void RepaymentEditor::applyEnablingRule(bool tellNotANumber)
{
    const TypedAmount typed = typedAmount(m_amount->text(), m_due->text());
    // NotANumber is told only when the user typed; otherwise it, like any result other than Enable
    // or Disable, leaves the boxes unchanged.
    if (typed == TypedAmount::NotANumber && tellNotANumber) {
        m_main.ctx().prompter.tell(QStringLiteral("请输入数字！"), QStringLiteral("提示"));
        m_amount->setFocus();
    } else if (typed == TypedAmount::Enable || typed == TypedAmount::Disable) {
        // Ticks stay as they are: only whether the boxes can be changed follows.
        m_deposit->setEnabled(typed == TypedAmount::Enable);
        m_interest->setEnabled(typed == TypedAmount::Enable);
    }
}

void RepaymentEditor::toggleOverflow(bool ticked)
{
    if (ticked) {
        // The overflow is worked out from the amount and amount due at the moment of ticking; a
        // later change of amount does not redo it.
        m_overflow->setText(overflowText(m_amount->text(), m_due->text()));
        m_overflow->show();
        m_overflowUnit->show();
    } else {
        m_overflow->hide();
        m_overflowUnit->hide();
    }
}

void RepaymentEditor::save()
{
    RepaymentForm form;
    form.date = m_date->date();
    form.card = m_card->currentText();
    form.amount = m_amount->text();
    form.remark = m_remark->toPlainText();
    form.deposit = m_deposit->isChecked();
    form.interest = m_interest->isChecked();
    form.overflow = m_overflow->text();
    // Starting from Refused means a thrown error counts as not saved.
    RepaymentResult result = RepaymentResult::Refused;
    try {
        result = saveRepayment(m_main.ctx(), form);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    // Only a saved repayment reports the ledger change and closes the editor; a refusal or an
    // error leaves the form open to be corrected.
    if (result == RepaymentResult::Saved) {
        m_main.ledgerChanged();
        closeEditor();
    }
}

}  // namespace ledger
