#include "Banks.h"
#include "OperationError.h"

#include "ErrorReport.h"
#include "FlexGrid.h"
#include "GridHelpers.h"
#include "Keyboard.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Register.h"
#include "Style.h"
#include "TextLimits.h"
#include "Twips.h"
#include "WindowCommands.h"
#include "WindowNames.h"
#include "cards/BankOps.h"
#include "seams/Context.h"
#include "store/Db.h"
#include "values/ShownText.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

namespace cards {

namespace {

// The bank editor's place and size in the MDI area, twips.
constexpr int kEditorLeft = 2000;
constexpr int kEditorWidth = 3945;
constexpr int kEditorHeight = 6195;
const QString kCaption = QStringLiteral("银行管理");

constexpr int kColumns = 11;

// The three columns whose double-click opens the cell as a web address.
constexpr int kFirstWebColumn = 7;
constexpr int kLastWebColumn = 9;

constexpr const char* kEditorLabels[kColumns] = {
    "银行名称：", "银行简称：", "银行缩写：", "服务电话：", "服务电话：", "服务电话：",
    "银行网址：", "卡片网址：", "卡 中 心：", "标    记：", "备    注：",
};

// What a screen reader says for a box: its label's words without the colon
// and without the blanks that only space the letters out on screen.
QString spokenName(const QString& label)
{
    QString spoken = label;
    if (spoken.endsWith(QChar(0xFF1A)) || spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    spoken.remove(QLatin1Char(' '));
    return spoken;
}

}  // namespace

void showBankRows(Db& db, FlexGrid& grid)
{
    const std::vector<BankRow> rows = loadBankRows(db);
    if (rows.empty()) {
        grid.setRows(2);
        for (int c = 0; c < kColumns; ++c)
            grid.setTextMatrix(1, c, QString());
    } else {
        grid.setRows(static_cast<int>(rows.size()) + 1);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const BankRow& row = rows[static_cast<std::size_t>(r)];
            for (int c = 0; c < kColumns; ++c)
                grid.setTextMatrix(r + 1, c, row[static_cast<std::size_t>(c)]);
        }
    }
    stripeGrid(grid);
}

void openWebAddress(const Platform& platform, int row, int col, const FlexGrid& grid)
{
    // The platform opens only http and https addresses: a cell that names a
    // file or a program is never run from here.
    platform.openWebAddress(grid.textMatrix(row, col));
}

// ------------------------------------------------------------------ bank list

BankListWindow::BankListWindow(MainWindow& main, QWidget* parent)
    : ListWindow(main, window::kBankList, kCaption, QStringLiteral("银行列表"), parent), m_grid(grid())
{
    m_add = addButton(QStringLiteral("Command1"), QStringLiteral("新增银行信息"), 6360, 1815);
    m_close = addButton(QStringLiteral("Command2"), QStringLiteral("关闭此窗口"), 8640, 1815);
    // The hint stands on the buttons' line, its text level with their captions.
    m_hint = addHint(QStringLiteral("双击可修改内容！双击网址即可打开网页！"), 240);
    setColumns(bankColumns());

    setTabOrder(m_grid, m_add);
    setTabOrder(m_add, m_close);

    fillRows();

    offerCommand(*this, command::kNewBank, *m_add, [this] { addBank(); });
    connect(m_close, &QPushButton::clicked, this, &BankListWindow::closeWindow);
    connect(m_grid, &FlexGrid::dblClick, this, &BankListWindow::gridDoubleClicked);
}

void BankListWindow::fillRows()
{
    try {
        showBankRows(m_main.ctx().db, *m_grid);
    } catch (const DbError& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
}

void BankListWindow::addBank()
{
    m_main.openWindow(window::kBankEditor);
}

void BankListWindow::gridDoubleClicked()
{
    const int row = m_grid->row();
    const int col = m_grid->col();
    if (row <= 0 || row >= m_grid->rows())
        return;  // the heading row
    // The one empty row of a list without banks names no bank to change.
    if (m_grid->textMatrix(row, 0).isEmpty())
        return;
    if (col >= kFirstWebColumn && col <= kLastWebColumn) {
        openWebAddress(m_main.platform(), row, col, *m_grid);
        return;
    }
    // The editor shows the bank as the file holds it: the list may be older
    // than a change made elsewhere.
    std::optional<StoredBank> bank;
    try {
        bank = openBank(m_main.ctx(), m_grid->textMatrix(row, 0).toLongLong());
    } catch (const DbError& e) {
        reportOperationError(m_main.ctx().prompter, e);
    }
    if (!bank)
        return;
    if (auto* editor = qobject_cast<BankEditorWindow*>(m_main.openWindow(window::kBankEditor)))
        editor->showBank(*bank);
}

// ---------------------------------------------------------------- bank editor

BankEditorWindow::BankEditorWindow(MainWindow& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(window::kBankEditor);
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);
    setFont(style::songti(9));
    style::setBackground(this, QColor(255, 224, 192));
    setWindowFlag(Qt::FramelessWindowHint);
    style::resizeTwips(this, kEditorWidth, kEditorHeight);
    setFixedSize(size());
    move(twipsToPixels(kEditorLeft, this), 0);

    for (int i = 0; i < kColumns; ++i) {
        const int top = 120 + 480 * i;
        auto* label = new QLabel(QString::fromUtf8(kEditorLabels[i]), this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        label->setBuddy(box);
        box->setAccessibleName(spokenName(label->text()));
        style::placeTwips(box, 1080, top, 2655, 350);
        style::placeTwips(label, 120, top + 120);
        m_boxes[i] = box;
    }
    setTextLength(m_boxes[0], shown::kNameLength);
    limitTextLengths(*this);
    // Three boxes share the words 服务电话; say which is which.
    for (int i = 0; i < 3; ++i)
        m_boxes[3 + i]->setAccessibleDescription(QStringLiteral("服务电话%1").arg(i + 1));

    m_save = style::button(this, QStringLiteral("Command1"), QStringLiteral("保  存"));
    QPushButton* quit = style::button(this, QStringLiteral("Command2"), QStringLiteral("退  出"));
    // Graphical buttons in their own colour, as on the rest of this window.
    const QString look =
        QStringLiteral("QPushButton { background-color: rgb(255, 192, 128); border: 1px solid rgb(170, 120, 70); }"
                       "QPushButton:hover { border-color: rgb(120, 70, 20); }"
                       "QPushButton:pressed { background-color: rgb(235, 170, 105); }"
                       "QPushButton:focus { border: 2px solid rgb(120, 70, 20); }"
                       "QPushButton:disabled { color: rgb(150, 120, 90); }");
    for (QPushButton* button : {m_save, quit}) {
        button->setStyleSheet(look);
        button->setFont(style::songti(10.5));
    }
    style::placeTwips(m_save, 240, 5520, 1335, 495);
    style::placeTwips(quit, 2160, 5520, 1335, 495);

    ListWindow::editorOpened(main, window::kBankList);

    connect(m_save, &QPushButton::clicked, this, &BankEditorWindow::save);
    connect(quit, &QPushButton::clicked, this, &BankEditorWindow::closeWindow);
    setKeyboardOrder();
}

void BankEditorWindow::showBank(const StoredBank& bank)
{
    m_opened = bank;
    for (int i = 0; i < kColumns; ++i)
        m_boxes[i]->setText(bank.columns[static_cast<std::size_t>(i)]);
}

void BankEditorWindow::setKeyboardOrder()
{
    QList<QWidget*> order(std::begin(m_boxes), std::end(m_boxes));
    order << m_save << findChild<QPushButton*>(QStringLiteral("Command2"));
    keyboard::setTabOrder(order);
    keyboard::focusFirst(this);
}

void BankEditorWindow::save()
{
    BankInput input;
    input.opened = m_opened;
    for (int i = 0; i < kColumns; ++i)
        input.boxes[static_cast<std::size_t>(i)] = m_boxes[i]->text();
    try {
        if (saveBank(m_main.ctx(), input) == SaveBankResult::Saved) {
            m_main.ledgerChanged();
            closeWindow();
        }
    } catch (const DbError& e) {
        // Nothing was written; the entries stay for another try.
        reportOperationError(m_main.ctx().prompter, e);
    }
}

void BankEditorWindow::closeWindow()
{
    style::closeWindow(this);
}

void BankEditorWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_closed)
        return;
    m_closed = true;
    ListWindow::editorClosed(m_main, window::kBankList);
}

void registerBankWindows(MainWindow& main)
{
    main.registerWindow(window::kBankList, [](MainWindow& m) -> QWidget* { return new BankListWindow(m); });
    main.registerWindow(window::kBankEditor, [](MainWindow& m) -> QWidget* { return new BankEditorWindow(m); });
    // The tallest editor: a first start shows its 保存 and 退出.
    main.reserveArea({twipsToPixels(kEditorLeft + kEditorWidth, &main), twipsToPixels(kEditorHeight, &main)});
}

}  // namespace cards
