#include "SpendingEditor.h"
#include "OperationError.h"

#include "CardCombo.h"
#include "ErrorReport.h"
#include "Keyboard.h"
#include "ListWindow.h"
#include "MainWindow.h"
#include "Style.h"
#include "Twips.h"
#include "WindowNames.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "values/Dates.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ledger {

namespace {

// The card box's text until a card is chosen.
QString cardPrompt()
{
    return QStringLiteral("请选择消费卡号");
}

constexpr int kBoxHeight = 300;   // twips: room for the boxes' frames at any font
constexpr int kNoteHeight = 570;  // twips: the read-only note's two lines
// The editor's place and size, twips.
constexpr int kLeft = 3000;
constexpr int kWidth = 4290;
constexpr int kHeight = 4155 + kNoteHeight + 105;

// A label at its place; the buddy of `box`, whose accessible name becomes the
// label's words without the colon.
QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
              QWidget* box = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    style::placeTwips(l, left, top, width, kBoxHeight);
    if (box) {
        l->setBuddy(box);
        QString spoken = text;
        if (spoken.endsWith(QChar(0xFF1A)))
            spoken.chop(1);
        box->setAccessibleName(spoken);
    }
    return l;
}

}  // namespace

QSize SpendingEditor::areaNeeded(const QWidget* reference)
{
    return {twipsToPixels(kLeft + kWidth, reference), twipsToPixels(kHeight, reference)};
}

SpendingEditor::SpendingEditor(MainWindow& main, QWidget* parent)
    : EditorWindow(main, window::kSpendingEditor, QStringLiteral("新增消费"), window::kSpendingList, kWidth, kHeight,
                   parent)
{
    move(twipsToPixels(kLeft, this), 0);

    auto* heading = new QLabel(QStringLiteral("消费内容管理"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setFont(style::songti(15.75, true));
    style::placeTwips(heading, 960, 240, 0, 0);

    m_date = style::datePicker(this, QDate::currentDate());
    style::placeTwips(m_date, 1200, 720, 1575, kBoxHeight);
    label(this, "Label2", QStringLiteral("消费日期："), 240, 720, 975, m_date);

    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("Text3"));
    m_id->setFrame(false);
    m_id->setEnabled(false);
    style::placeTwips(m_id, 3480, 720, 615, kBoxHeight);
    m_idLabel = label(this, "Label7", QStringLiteral("编号："), 3000, 720, 615, m_id);

    m_card = new QComboBox(this);
    m_card->setObjectName(QStringLiteral("Combo1"));
    m_card->setEditable(true);
    m_card->setInsertPolicy(QComboBox::NoInsert);
    listCardsByName(*m_card);
    style::placeTwips(m_card, 1200, 1200, 2535, kBoxHeight);
    label(this, "Label3", QStringLiteral("消费卡号："), 240, 1200, 975, m_card);

    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("Text1"));
    style::placeTwips(m_amount, 1200, 1680, 1335, kBoxHeight);
    label(this, "Label4", QStringLiteral("消费金额："), 240, 1680, 975, m_amount);
    label(this, "Label5", QStringLiteral("元"), 2640, 1680, 255);
    m_amount->setAccessibleDescription(QStringLiteral("元"));
    m_cardName = label(this, "Label8", QString(), 3000, 1680, 1095);
    // A description, not a name: the name of a label is the card name it shows.
    m_cardName->setAccessibleDescription(QStringLiteral("卡名称"));

    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("Text2"));
    m_remark->setTabChangesFocus(true);
    style::placeTwips(m_remark, 1200, 2160, 2535, 975);
    label(this, "Label6", QStringLiteral("消费备注："), 240, 2160, 975, m_remark);

    m_fee = new QCheckBox(QStringLiteral("费用、罚息、额度以外的消费"), this);
    m_fee->setObjectName(QStringLiteral("Check1"));
    style::placeTwips(m_fee, 1200, 3240, 2655, kBoxHeight);

    m_save = style::button(this, QStringLiteral("Command1"), QStringLiteral("保存此消费"));
    m_delete = style::button(this, QStringLiteral("Command3"), QStringLiteral("删除此消费"));
    m_close = style::button(this, QStringLiteral("Command2"), QStringLiteral("关闭此窗口"));
    style::placeTwips(m_save, 240, 3600, 1095, 495);
    style::placeTwips(m_delete, 1560, 3600, 1095, 495);
    style::placeTwips(m_close, 2880, 3600, 1095, 495);
    // Below the buttons, in a band the window gained for it.
    addReadOnlyNote(QStringLiteral("此消费已还款，只能查看"), 240, 4155, 3810, kNoteHeight);

    // The name follows the number, chosen or typed, and shows for a stored spending too.
    connect(m_card, &QComboBox::editTextChanged, this, &SpendingEditor::showCardName);
    connect(m_save, &QPushButton::clicked, this, &SpendingEditor::save);
    connect(m_delete, &QPushButton::clicked, this, &SpendingEditor::remove);
    connect(m_close, &QPushButton::clicked, this, &SpendingEditor::closeEditor);

    setNewMode({}, m_main.ctx().clock.today());
    setKeyboardOrder();
}

void SpendingEditor::setKeyboardOrder()
{
    keyboard::setTabOrder({m_date, m_id, m_card, m_amount, m_remark, m_fee, m_save, m_delete, m_close});
    keyboard::focusFirst(this);
}

void SpendingEditor::setNewMode(const std::vector<CardEntry>& cards, const QDate& today)
{
    // The editor may be open on a stored spending: everything is set anew.
    setReadOnly(false);
    m_opened.reset();
    m_idLabel->setVisible(false);
    m_id->setVisible(false);
    m_id->clear();
    m_date->setDate(today);
    m_card->setEnabled(true);
    fillCardEntries(*m_card, cards);
    m_card->setCurrentIndex(-1);
    m_card->setEditText(cardPrompt());
    m_amount->clear();
    m_remark->setPlainText(QStringLiteral("无"));
    m_fee->setChecked(false);
    m_delete->setVisible(false);
    keyboard::focusFirst(this);
}

void SpendingEditor::showSpending(const StoredSpending& spending, const QString& cardNumber)
{
    m_opened = spending;
    m_card->clear();
    m_card->setEditText(cardNumber);
    m_card->setEnabled(false);
    m_idLabel->setVisible(true);
    m_id->setVisible(true);
    m_id->setText(QString::number(spending.id));
    m_id->setEnabled(false);
    m_date->setDate(dates::dayFromDbText(spending.date).value_or(QDate()));
    m_amount->setText(spending.amount.toString());
    m_remark->setPlainText(spending.remark);
    m_fee->setChecked(spending.fee);
    m_delete->setVisible(true);
    setReadOnly(spending.repaid);
    // Looked at, only closing is left: the focus is on the button that does it.
    if (spending.repaid)
        m_close->setFocus(Qt::OtherFocusReason);
    else
        keyboard::focusFirst(this);
}

void SpendingEditor::setReadOnly(bool readOnly)
{
    // A repaid spending can only be looked at: its boxes stay readable (and
    // can be copied from) but nothing can be changed or saved.
    setReadOnlyLook(m_amount, readOnly);
    setReadOnlyLook(m_remark, readOnly);
    m_date->setEnabled(!readOnly);
    m_fee->setEnabled(!readOnly);
    m_save->setEnabled(!readOnly);
    m_delete->setEnabled(!readOnly);
    showReadOnlyNote(readOnly);
}

void SpendingEditor::showCardName()
{
    QString name;
    try {
        name = cardNameFor(m_main.ctx().db, m_card->currentText());
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    // A long name is shortened to the label's width, and shown whole as its tip.
    m_cardName->setText(m_cardName->fontMetrics().elidedText(name, Qt::ElideRight, m_cardName->contentsRect().width()));
    m_cardName->setToolTip(name);
}

SpendingForm SpendingEditor::readForm() const
{
    SpendingForm f;
    f.opened = m_opened;
    f.date = m_date->date();
    f.card = m_card->currentText();
    f.amount = m_amount->text();
    f.remark = m_remark->toPlainText();
    f.fee = m_fee->isChecked();
    return f;
}

void SpendingEditor::save()
{
    SpendingForm form = readForm();
    SaveResult result = SaveResult::Refused;
    try {
        result = saveSpending(m_main.ctx(), form);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    // The remark the save filled in shows, saved or not.
    if (m_remark->toPlainText() != form.remark)
        m_remark->setPlainText(form.remark);
    if (result == SaveResult::Saved) {
        m_main.ledgerChanged();
        closeEditor();
    }
}

void SpendingEditor::remove()
{
    if (!m_opened)
        return;
    DeleteResult result = DeleteResult::Cancelled;
    try {
        result = deleteSpending(m_main.ctx(), *m_opened);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    // Removed here or elsewhere: nothing is left to show, and the open
    // lists, brought to what the file holds, no longer have it.
    if (result == DeleteResult::Deleted || result == DeleteResult::Gone) {
        m_main.ledgerChanged();
        closeEditor();
    }
}

}  // namespace ledger
