#include "CardList.h"

#include "CardEditor.h"
#include "CardOps.h"
#include "Context.h"
#include "ErrorReport.h"
#include "FlexGrid.h"
#include "GridHelpers.h"
#include "MainWindow.h"
#include "Register.h"
#include "Style.h"
#include "Twips.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace cards {

namespace {

const QString kListName = QStringLiteral("frmdocument");
const QString kEditorName = QStringLiteral("frm_0");

constexpr int kButtonHeight = 495;

struct Column {
    const char* heading;
    int width;  // twips, until the columns are sized to their texts
};
constexpr Column kColumns[16] = {
    {"编号", 600},          {"卡名称", 1200},       {"卡号", 3000},         {"发卡行", 1000},
    {"卡组织", 1000},       {"CVV", 1000},          {"持卡人", 1000},       {"人民币额度", 1000},
    {"有效期", 1000},       {"帐单日", 1200},       {"最后还款日", 1200},   {"是否关联自动还款", 1500},
    {"自动还款卡号", 3000}, {"是否独立帐单", 1200}, {"帐单卡", 600},        {"备注", 3000},
};

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CardList::CardList(MainWindow& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(kListName);
    setWindowTitle(QStringLiteral("卡片管理"));
    setAccessibleName(windowTitle());
    setFont(style::songti(9));
    style::setBackground(this, style::paleYellow());
    setWindowFlag(Qt::FramelessWindowHint);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setAccessibleName(QStringLiteral("信用卡列表"));
    m_add = makeButton(this, "Command1", QStringLiteral("新增信用卡"));
    m_close = makeButton(this, "Command2", QStringLiteral("关闭此窗口"));
    m_hint = new QLabel(QStringLiteral("双击可修改或删除！"), this);
    m_hint->setObjectName(QStringLiteral("Label1"));
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The list fills the main window's inner area, buttons along the bottom.
    const QSize inner = main.mdiArea()->viewport()->size();
    move(0, 0);
    resize(inner);
    const int width = pixelsToTwips(inner.width(), this);
    const int height = pixelsToTwips(inner.height(), this);
    const int buttonTop = std::max(0, height - 50 - kButtonHeight);
    style::placeTwips(m_add, 4800, buttonTop, 2175, kButtonHeight);
    style::placeTwips(m_close, 7920, buttonTop, 2175, kButtonHeight);
    style::placeTwips(m_hint, 1200, buttonTop, 3400, kButtonHeight);
    style::placeTwips(m_grid, 0, 0, std::max(300, width - 20), std::max(300, height - kButtonHeight - 200));

    m_grid->setFixedCols(0);
    m_grid->setFixedRows(0);
    m_grid->setCols(16);
    m_grid->setRows(1);
    for (int c = 0; c < 16; ++c) {
        m_grid->setColWidth(c, kColumns[c].width);
        m_grid->setTextMatrix(0, c, QString::fromUtf8(kColumns[c].heading));
    }

    setTabOrder(m_grid, m_add);
    setTabOrder(m_add, m_close);

    connect(m_add, &QPushButton::clicked, this, &CardList::newCard);
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    });
    connect(m_grid, &FlexGrid::dblClick, this, &CardList::openPickedCard);
    // The list covers the whole area: brought forward while a card is being
    // edited, it would hide the editor. The editor stays in front.
    // The area raises the list only after it says so; the editor is brought
    // back once that is done.
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (m_editorOpen && sub && sub->widget() == this)
            QTimer::singleShot(0, this, [this] {
                if (m_editorOpen && m_main.findWindow(kEditorName))
                    showEditor();
            });
    });

    LoadCardRows();
}

void CardList::LoadCardRows()
{
    std::vector<CardRecord> cards;
    try {
        cards = cardRows(m_main.ctx().db);
    } catch (const std::exception& e) {
        reportDatabaseError(m_main.ctx().prompter, e);
    }
    m_grid->setRows(1);
    if (!cards.empty()) {
        m_grid->setRows(static_cast<int>(cards.size()) + 1);
        for (std::size_t r = 0; r < cards.size(); ++r) {
            for (int c = 0; c < 16; ++c)
                m_grid->setTextMatrix(static_cast<int>(r) + 1, c, cards[r][static_cast<std::size_t>(c)]);
        }
    }
    StripeGrid(*m_grid);
    AutoSizeColumns(*this, *m_grid, 0);
}

void CardList::openPickedCard()
{
    gRow = m_grid->row();
    if (gRow > 0 && gRow < m_grid->rows())
        FillCardEditor(true);
}

void CardList::newCard()
{
    auto* editor = qobject_cast<CardEditor*>(m_main.openWindow(kEditorName));
    if (!editor)
        return;
    editor->setNewCardMode();
    FillCardEditor(false);
}

void CardList::FillCardEditor(bool existing)
{
    auto* editor = qobject_cast<CardEditor*>(m_main.openWindow(kEditorName));
    if (!editor)
        return;
    QStringList banks;
    try {
        banks = bankNames(m_main.ctx().db);
    } catch (const std::exception& e) {
        reportDatabaseError(m_main.ctx().prompter, e);
    }
    editor->resetForFill(banks);
    if (existing) {
        CardRecord card;
        for (int c = 0; c < 16; ++c)
            card[static_cast<std::size_t>(c)] = m_grid->textMatrix(gRow, c);
        editor->showCard(card);
    }
    showEditor();
}

void CardList::showEditor()
{
    QWidget* editor = m_main.openWindow(kEditorName);
    // Activating a window that is already active does not raise it.
    if (editor && editor->parentWidget())
        editor->parentWidget()->raise();
}

void CardList::setEditorOpen(bool open)
{
    m_editorOpen = open;
    m_grid->setEnabled(!open);
    m_close->setEnabled(!open);
    m_hint->setEnabled(!open);
}

void registerCardWindows(MainWindow& main)
{
    main.registerWindow(kListName, [](MainWindow& w) -> QWidget* { return new CardList(w); });
    main.registerWindow(kEditorName, [](MainWindow& w) -> QWidget* { return new CardEditor(w); });
}

}  // namespace cards
