#include "CardEditor.h"

#include "OperationError.h"
#include "TextLimits.h"
#include "values/ShownText.h"

#include "AccessibleCombo.h"
#include "ErrorReport.h"
#include "Keyboard.h"
#include "ListWindow.h"
#include "MainWindow.h"
#include "Style.h"
#include "Twips.h"
#include "cards/CardOps.h"
#include "seams/Clock.h"
#include "seams/Context.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <algorithm>

namespace cards {

namespace {

const QString kListName = QStringLiteral("frmdocument");

// The window's size and its place in the main window's area.
constexpr int kWidth = 11280;
constexpr int kHeight = 5640;
constexpr int kLeft = 1500;

constexpr int kBoxHeight = 300;
constexpr int kBoxWidth = 3135;
constexpr int kLeftBox = 1320;
constexpr int kLeftLabelEnd = 1215;
constexpr int kRightBox = 6720;
constexpr int kRightLabelEnd = 6615;
constexpr int kPickTop = 3480;    // Combo5, and Text2 while no group is formed
constexpr int kPickedTop = 3840;  // Text2 while a group is formed
constexpr int kLeftStar = 4530;
constexpr int kRightStar = 9930;
constexpr int kHintAfterStar = 180;

QString spoken(const QString& caption)
{
    QString text = caption;
    if (text.endsWith(QChar(0xFF1A)) || text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// A field label, right-aligned so that its text ends at `rightTwips`, and the
// buddy of its box: the screen reader reads the label's words for the box.
QLabel* fieldLabel(QWidget* parent, int index, const QString& caption, QWidget* box, int rightTwips, int topTwips)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QStringLiteral("Label1(%1)").arg(index));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(box);
    box->setAccessibleName(spoken(caption));
    // A font wider than the one the layout was drawn with would push the
    // text out of the window at the left: then it ends nearer its box.
    const int width = label->sizeHint().width();
    const int right = std::max(twipsToPixels(rightTwips, label), width);
    label->setGeometry(right - width, twipsToPixels(topTwips, label), width, twipsToPixels(kBoxHeight, label));
    return label;
}

QLabel* plainLabel(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    style::placeTwips(label, left, top, 0, kBoxHeight);
    return label;
}

// Text1(index): the names the toolbar and the tests find the boxes by.
QLineEdit* textBox(QWidget* parent, int index)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("Text1(%1)").arg(index));
    return box;
}

// The CVV shows as dots until the box has the focus: it is there to be read
// or typed when the user goes to it, not to anyone looking at the screen.
class RevealOnFocus final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            if (event->type() == QEvent::FocusIn)
                box->setEchoMode(QLineEdit::Normal);
            else if (event->type() == QEvent::FocusOut)
                box->setEchoMode(QLineEdit::Password);
        }
        return false;
    }
};

void hideUntilFocused(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    box->installEventFilter(new RevealOnFocus(box));
}

QComboBox* makeCombo(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    // Every choice can also be typed; a typed text is not added to the list.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// The width a choice box needs to show "请下拉选择" whole in its own font.
int promptWidth(QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QFontMetrics metrics(box->font());
    const QSize text(metrics.horizontalAdvance(choosePrompt()) + metrics.averageCharWidth(), metrics.height());
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width();
}

// Shows `text` from its first character: a narrow box cuts off its end, not its start.
// The box's chosen entry follows the text (none when the text is no entry),
// so that the arrow keys or the mouse wheel step on from what is shown.
void setComboText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    box->setEditText(text);
    box->lineEdit()->setCursorPosition(0);
}

void fillChoices(QComboBox* box, const QStringList& entries, const QString& shown)
{
    box->clear();
    box->addItems(entries);
    setComboText(box, shown);
}

}  // namespace

QSize CardEditor::areaNeeded(const QWidget* reference)
{
    return {twipsToPixels(kLeft + kWidth, reference), twipsToPixels(kHeight, reference)};
}

CardEditor::CardEditor(MainWindow& main, QWidget* parent)
    : EditorWindow(main, QStringLiteral("frm_0"), QStringLiteral("信用卡管理"), kListName, kWidth, kHeight, parent)
{
    move(twipsToPixels(kLeft, this), 0);

    auto* title = new QLabel(QStringLiteral("信  用  卡  管  理"), this);
    title->setObjectName(QStringLiteral("Label2"));
    title->setFont(style::lishu(15.75, true));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(128, 128, 0));
    title->setPalette(titlePalette);
    style::placeTwips(title, 3600, 120);

    m_id = textBox(this, 0);
    m_name = textBox(this, 1);
    m_number = textBox(this, 2);
    m_cvv = textBox(this, 3);
    hideUntilFocused(m_cvv);
    m_holder = textBox(this, 4);
    m_limit = textBox(this, 5);
    m_autoRepayNumber = textBox(this, 6);
    m_remark = textBox(this, 7);
    for (QLineEdit* box : {m_name, m_holder})
        setTextLength(box, shown::kNameLength);
    for (QLineEdit* box : {m_number, m_cvv, m_limit, m_autoRepayNumber})
        setTextLength(box, shown::kNumberLength);
    m_bank = makeCombo(this, "Combo1");
    m_billingDay = makeCombo(this, "Combo2");
    m_dueDay = makeCombo(this, "Combo3");
    m_ownLimit = makeCombo(this, "Combo4");
    m_groupPick = makeCombo(this, "Combo5");
    m_autoRepay = makeCombo(this, "Combo6");
    m_year = makeCombo(this, "Combo7");
    m_month = makeCombo(this, "Combo8");
    m_scheme = makeCombo(this, "Combo9");
    m_groupText = new QPlainTextEdit(this);
    m_groupText->setObjectName(QStringLiteral("Text2"));
    // Read-only rather than disabled: a disabled box cannot be scrolled, and
    // a group of more than three cards would hide its last members.
    m_groupText->setReadOnly(true);
    m_groupText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_groupText->document()->setDocumentMargin(2);
    // Grey like the other boxes the user cannot type into.
    QPalette readOnly = m_groupText->palette();
    readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Disabled, QPalette::Base));
    m_groupText->setPalette(readOnly);

    // Left column.
    struct Field {
        int index;
        const char* caption;
        QWidget* box;
        int top;
    };
    const Field left[] = {
        {0, "编号：", m_id, 570},        {1, "信用卡名称：", m_name, 1080},    {2, "信用卡卡号：", m_number, 1560},
        {3, "发卡银行：", m_bank, 2040}, {4, "标识/卡组织：", m_scheme, 2520}, {5, "（CVD）CVV：", m_cvv, 3000},
        {6, "持卡人：", m_holder, 3480}, {7, "人民币额度：", m_limit, 3960},   {15, "备注：", m_remark, 4440},
    };
    for (const Field& f : left) {
        style::placeTwips(f.box, kLeftBox, f.top, kBoxWidth, kBoxHeight);
        fieldLabel(this, f.index, QString::fromUtf8(f.caption), f.box, kLeftLabelEnd, f.top);
    }

    // Right column: the expiry takes two boxes on one line. Each is at least
    // wide enough for the prompt "请下拉选择" in the window's font; what stands
    // to the right of a widened box moves along.
    style::placeTwips(m_year, kRightBox, 600, 1215, kBoxHeight);
    m_year->resize(std::max(m_year->width(), promptWidth(m_year)), m_year->height());
    fieldLabel(this, 8, QStringLiteral("卡片有效期："), m_year, kRightLabelEnd, 600);
    QLabel* yearUnit = plainLabel(this, QStringLiteral("Label5(0)"), QStringLiteral("年"), 7965, 600);
    const int shift = m_year->geometry().right() + 1 + twipsToPixels(30, this) - yearUnit->x();
    yearUnit->move(yearUnit->x() + shift, yearUnit->y());
    style::placeTwips(m_month, 8160, 600, 1335, kBoxHeight);
    m_month->setGeometry(m_month->x() + shift, m_month->y(), std::max(m_month->width(), promptWidth(m_month)),
                         m_month->height());
    QLabel* monthUnit = plainLabel(this, QStringLiteral("Label5(1)"), QStringLiteral("月"), 9525, 600);
    const int monthShift = m_month->geometry().right() + 1 + twipsToPixels(30, this) - monthUnit->x();
    monthUnit->move(monthUnit->x() + monthShift, monthUnit->y());
    m_year->setAccessibleDescription(QStringLiteral("年"));
    m_month->setAccessibleName(QStringLiteral("卡片有效期"));
    m_month->setAccessibleDescription(QStringLiteral("月"));

    const Field right[] = {
        {9, "记帐日/帐单日：", m_billingDay, 1080}, {10, "最后还款日：", m_dueDay, 1560},
        {11, "关联自动还款：", m_autoRepay, 2040},  {12, "自动还款卡号：", m_autoRepayNumber, 2520},
        {13, "是否独立额度：", m_ownLimit, 3000},   {14, "共用额度卡号：", m_groupPick, kPickTop},
    };
    for (const Field& f : right) {
        style::placeTwips(f.box, kRightBox, f.top, kBoxWidth, kBoxHeight);
        QLabel* label = fieldLabel(this, f.index, QString::fromUtf8(f.caption), f.box, kRightLabelEnd, f.top);
        if (f.index == 14)
            m_groupLabel = label;
    }
    // Text2 shares the caption of the group boxes; its own words say what it lists.
    m_groupText->setAccessibleName(QStringLiteral("共用额度卡号"));
    m_groupText->setAccessibleDescription(QStringLiteral("共用额度的所有卡号，每行一个"));
    // Room for the caption while it counts the picks ("共用额度卡号10").
    m_groupLabel->setMinimumWidth(m_groupLabel->width());

    // The red marks of the fields that must be filled, and the hints of those
    // that take only digits.
    struct Mark {
        int left;
        int top;
    };
    const Mark stars[] = {{kLeftStar, 1080},  {kLeftStar, 1560}, {kLeftStar, 2040},  {kLeftStar, 3480},
                          {kLeftStar, 3960},  {9780, 600},       {kRightStar, 1080}, {kRightStar, 1560},
                          {kRightStar, 2040}, {kRightStar, 3000}};
    int n = 0;
    for (const Mark& m : stars) {
        auto* star = new QLabel(QStringLiteral("*"), this);
        star->setObjectName(QStringLiteral("Label3(%1)").arg(n++));
        star->setFont(style::songti(15.75, true));
        QPalette red = star->palette();
        red.setColor(QPalette::WindowText, QColor(255, 0, 0));
        star->setPalette(red);
        star->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        style::placeTwips(star, m.left, m.top - 30, 240, kBoxHeight + 60);
        // The expiry's mark follows its "月".
        if (m.top == 600)
            star->move(std::max(star->x(), monthUnit->geometry().right() + 1), star->y());
    }
    // After the red mark where there is one, else in its place.
    const Mark hints[] = {{kLeftStar + kHintAfterStar, 1560},  {kLeftStar, 3000},
                          {kLeftStar + kHintAfterStar, 3960},  {kRightStar + kHintAfterStar, 1080},
                          {kRightStar + kHintAfterStar, 1560}, {kRightStar, 2520}};
    n = 0;
    for (const Mark& m : hints)
        plainLabel(this, QStringLiteral("Label4(%1)").arg(n++), QStringLiteral("纯数字"), m.left, m.top);

    m_save = style::button(this, QStringLiteral("Command1"), QStringLiteral("保存信用卡"));
    m_delete = style::button(this, QStringLiteral("Command3"), QStringLiteral("删除信用卡"));
    m_close = style::button(this, QStringLiteral("Command2"), QStringLiteral("关闭此窗口"));
    style::placeTwips(m_save, kLeftBox, 4920, 2655, 495);
    style::placeTwips(m_delete, 4440, 4920, 1815, 495);
    style::placeTwips(m_close, kRightBox, 4920, 2655, 495);

    // The id is the table's, never typed; the repayment account waits for "是".
    m_id->setEnabled(false);
    m_autoRepayNumber->setEnabled(false);

    // The guard watches what the user types or pastes, not what the list fills in.
    for (QLineEdit* box : {m_id, m_name, m_number, m_cvv, m_holder, m_limit, m_autoRepayNumber, m_remark})
        connect(box, &QLineEdit::textEdited, this, &CardEditor::guardNumbers);
    connect(m_ownLimit, &QComboBox::activated, this, &CardEditor::chooseOwnLimit);
    connect(m_groupPick, &QComboBox::activated, this, &CardEditor::pickGroupCard);
    connect(m_autoRepay, &QComboBox::activated, this, &CardEditor::chooseAutoRepay);
    connect(m_save, &QPushButton::clicked, this, &CardEditor::save);
    connect(m_delete, &QPushButton::clicked, this, &CardEditor::remove);
    connect(m_close, &QPushButton::clicked, this, &CardEditor::closeEditor);

    showGroup();
    setKeyboardOrder();
}

void CardEditor::setKeyboardOrder()
{
    // Down the left column, then down the right one (the group's list under
    // its choice box), then the buttons.
    keyboard::setTabOrder(
        {m_id,        m_name,      m_number, m_bank,       m_scheme, m_cvv,       m_holder,          m_limit,
         m_remark,    m_year,      m_month,  m_billingDay, m_dueDay, m_autoRepay, m_autoRepayNumber, m_ownLimit,
         m_groupPick, m_groupText, m_save,   m_delete,     m_close});
}

void CardEditor::resetForFill(const QStringList& bankNames)
{
    // The id box keeps what it shows: "自动编号" for a new card.
    for (QLineEdit* box : {m_name, m_number, m_cvv, m_holder, m_limit, m_autoRepayNumber, m_remark})
        box->clear();
    // Each list is emptied first: the editor may already be open and filled.
    if (bankNames.isEmpty())
        fillChoices(m_bank, {}, noBankText());
    else
        fillChoices(m_bank, bankNames, choosePrompt());
    fillChoices(m_scheme, schemeChoices(), choosePrompt());
    fillChoices(m_year, expiryYearChoices(thisYear()), choosePrompt());
    fillChoices(m_month, expiryMonthChoices(), choosePrompt());
    fillChoices(m_billingDay, dayChoices(), choosePrompt());
    fillChoices(m_dueDay, dayChoices(), choosePrompt());
    fillChoices(m_autoRepay, yesNoChoices(), choosePrompt());
    fillChoices(m_ownLimit, ownLimitChoices(), choosePrompt());
    m_autoRepayNumber->setEnabled(false);
    // No group from a card shown before.
    m_group = GroupState{};
    showGroup();
    keyboard::focusFirst(this);
}

void CardEditor::showCard(const StoredCard& stored)
{
    m_opened = stored;
    const Card& card = stored.card;
    m_id->setText(QString::number(card.id));
    m_name->setText(card.name);
    m_number->setText(card.number);
    setComboText(m_bank, card.bank);
    setComboText(m_scheme, card.scheme);
    m_cvv->setText(card.cvv);
    m_holder->setText(card.holder);
    m_limit->setText(card.limit.toString());
    const Expiry expiry = splitExpiry(card.expiry);
    fillChoices(m_year, expiryYearChoices(thisYear(), expiry.year), expiry.year);
    setComboText(m_month, expiry.month);
    setComboText(m_billingDay, card.billingDay);
    setComboText(m_dueDay, card.dueDay);
    setComboText(m_autoRepay, card.autoRepay);
    m_autoRepayNumber->setText(card.autoRepayNumber);
    setComboText(m_ownLimit, card.ownStatement);
    m_group = openGroup(card.group);
    showGroup();
    m_remark->setText(card.remark);
    m_id->setEnabled(false);
    m_delete->setVisible(true);
}

int CardEditor::thisYear() const
{
    return m_main.ctx().clock.today().year();
}

void CardEditor::setNewCardMode()
{
    m_opened.reset();
    m_id->setText(newCardId());
    m_id->setEnabled(false);
    m_delete->setVisible(false);
}

void CardEditor::guardNumbers()
{
    // Dropping a character is itself a change; the loop inside guardNumeric
    // does that work, so the change it makes here is not guarded again.
    if (m_guarding)
        return;
    m_guarding = true;
    for (QLineEdit* box : {m_number, m_limit, m_autoRepayNumber}) {
        const QString typed = box->text();
        const QString kept = guardNumeric(m_main.ctx().prompter, typed);
        if (kept != typed)
            box->setText(kept);
    }
    m_guarding = false;
}

void CardEditor::chooseOwnLimit(int index)
{
    const OwnLimitChoice in{m_ownLimit->itemText(index), m_number->text(), m_holder->text(), comboHasText(*m_bank)};
    OwnLimitOutcome out{in.choice};
    try {
        out = cards::chooseOwnLimit(m_main.ctx(), m_group, in, m_opened ? &*m_opened : nullptr);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    // "更改" answered Yes has dissolved the card's group in the file.
    if (in.choice == QStringLiteral("更改") && out.ownLimit == QStringLiteral("是"))
        m_main.ledgerChanged();
    setComboText(m_ownLimit, out.ownLimit);
    showGroup();
    if (out.focusHolder)
        m_holder->setFocus();
}

void CardEditor::pickGroupCard(int index)
{
    cards::pickGroupCard(m_group, m_groupPick->itemText(index), m_number->text().trimmed());
    showGroup();
}

void CardEditor::chooseAutoRepay(int)
{
    m_autoRepayNumber->setEnabled(m_autoRepay->currentText() == QStringLiteral("是"));
}

void CardEditor::showGroup()
{
    m_groupLabel->setText(m_group.caption);
    m_groupLabel->adjustSize();
    m_groupLabel->move(twipsToPixels(kRightLabelEnd, this) - m_groupLabel->width(), m_groupLabel->y());
    m_groupLabel->resize(m_groupLabel->width(), twipsToPixels(kBoxHeight, this));

    {
        const QSignalBlocker quiet(m_groupPick);
        m_groupPick->clear();
        m_groupPick->addItems(m_group.candidates);
        setComboText(m_groupPick, choosePrompt());
    }
    m_groupPick->setEnabled(m_group.forming);
    m_groupPick->setVisible(m_group.forming);
    m_groupLabel->setBuddy(m_group.forming ? static_cast<QWidget*>(m_groupPick) : m_groupText);
    // The box the caption labels is read by its words, the count of picks included.
    m_groupLabel->buddy()->setAccessibleName(spoken(m_group.caption));

    QString lines = m_group.display;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_groupText->setPlainText(lines);
    m_groupText->setVisible(true);
    style::placeTwips(m_groupText, kRightBox, m_group.forming ? kPickedTop : kPickTop, kBoxWidth, 855);
}

CardForm CardEditor::readForm() const
{
    CardForm f;
    f.opened = m_opened;
    f.name = m_name->text();
    f.number = m_number->text();
    f.bank = m_bank->currentText();
    f.scheme = m_scheme->currentText();
    f.cvv = m_cvv->text();
    f.holder = m_holder->text();
    f.limit = m_limit->text();
    f.expiryYear = m_year->currentText();
    f.expiryMonth = m_month->currentText();
    f.billingDay = m_billingDay->currentText();
    f.dueDay = m_dueDay->currentText();
    f.autoRepay = m_autoRepay->currentText();
    f.autoRepayNumber = m_autoRepayNumber->text();
    f.ownLimit = m_ownLimit->currentText();
    f.group = m_group.gxStr;
    f.remark = m_remark->text();
    return f;
}

void CardEditor::save()
{
    CardForm form = readForm();
    SaveResult result = SaveResult::Refused;
    try {
        result = saveCard(m_main.ctx(), form);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    // The defaults the save filled in, and the texts without their blanks,
    // show in their boxes, saved or not.
    m_name->setText(form.name);
    m_number->setText(form.number);
    m_holder->setText(form.holder);
    setComboText(m_scheme, form.scheme);
    m_cvv->setText(form.cvv);
    m_remark->setText(form.remark);
    if (result == SaveResult::Saved) {
        m_main.ledgerChanged();
        closeEditor();
    }
}

void CardEditor::remove()
{
    if (!m_opened)
        return;
    DeleteResult result = DeleteResult::Cancelled;
    try {
        result = deleteCard(m_main.ctx(), *m_opened);
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    // Removed here or elsewhere: nothing is left to show, and the open
    // windows are brought to what the file holds.
    if (result == DeleteResult::Deleted || result == DeleteResult::Gone) {
        m_main.ledgerChanged();
        closeEditor();
    }
}

}  // namespace cards
