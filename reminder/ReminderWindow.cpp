#include "ReminderWindow.h"

#include "FlexGrid.h"
#include "GridHelpers.h"
#include "Keyboard.h"
#include "Platform.h"
#include "Style.h"
#include "Twips.h"
#include "WindowNames.h"
#include "cards/CardAdvice.h"
#include "reminder/DueCards.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

// The icon lives in the shell library's resources; a static library only keeps
// them when something refers to them. Must stand outside any namespace.
static void initPaydoveResources()
{
    Q_INIT_RESOURCE(paydove);
}

namespace {
constexpr int kWindowHeight = 5280;  // twips
constexpr int kTitleTop = 240;
constexpr int kAdviceTop = 700;
// The grid leaves room above it for the line naming today's best card and
// ends where it always did.
constexpr int kGridTop = 1000;
constexpr int kGridHeight = 3215;
constexpr int kButtonWidth = 1935;
constexpr int kButtonHeight = 495;
constexpr int kSideMargin = 200;  // window width beyond the grid's

QColor lightRed()
{
    return QColor(255, 192, 192);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = style::button(parent, QLatin1String(name), caption);
    // Enter presses the button that has the focus, else 打开软件.
    button->setAutoDefault(true);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, lightRed());
    button->setPalette(palette);
    style::resizeTwips(button, kButtonWidth, kButtonHeight);
    return button;
}
}  // namespace

ReminderWindow::ReminderWindow(Context& ctx, const Platform& platform, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_platform(platform)
{
    initPaydoveResources();

    setObjectName(window::kReminder);
    setWindowTitle(QStringLiteral("还款提醒"));
    setAccessibleName(windowTitle());
    setWindowIcon(QIcon(QStringLiteral(":/paydove.png")));
    // No border, no title bar, no button in the taskbar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    style::setBackground(this, style::paleYellow());
    setFont(style::songti(9));

    m_title = new QLabel(QStringLiteral("近期还款提醒"), this);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setFont(style::songti(14.25, true));
    m_title->adjustSize();

    m_advice = new QLabel(this);
    m_advice->setObjectName(QStringLiteral("Label2"));

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setAccessibleName(QStringLiteral("近期应还款的信用卡"));

    m_open = makeButton(this, "Command1", QStringLiteral("打开软件"));
    m_close = makeButton(this, "Command2", QStringLiteral("关闭窗口"));
    m_open->setDefault(true);
    connect(m_open, &QPushButton::clicked, this, &ReminderWindow::openLedger);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    fill();
    layOut();
    setKeyboardOrder();
}

void ReminderWindow::setKeyboardOrder()
{
    keyboard::setTabOrder({m_grid, m_open, m_close});
    // A notice to answer rather than a form to fill: the focus starts on its answer.
    m_open->setFocus();
}

void ReminderWindow::fill()
{
    const QStringList& headings = reminder::headings();
    const std::vector<reminder::DueCard> rows = reminder::dueCards(m_ctx.db, m_ctx.clock.today());

    m_grid->setFixedCols(0);
    m_grid->setFixedRows(0);
    m_grid->setCols(static_cast<int>(headings.size()));
    m_grid->setRows(static_cast<int>(rows.size()) + 1);
    for (int c = 0; c < headings.size(); ++c)
        m_grid->setTextMatrix(0, c, headings[c]);
    int r = 1;
    for (const reminder::DueCard& row : rows) {
        for (int c = 0; c < static_cast<int>(row.size()); ++c)
            m_grid->setTextMatrix(r, c, row[static_cast<std::size_t>(c)]);
        ++r;
    }
    stripeGrid(*m_grid, Striping::Reminder);
    autoSizeColumns(*this, *m_grid, 0);
    // The current cell is not to stand out as a selection in a list that is
    // only read.
    m_grid->setRow(0);
    m_grid->setCol(0);
    m_grid->clearSelection();

    // A failure to read the cards leaves the line out; the reminder itself
    // matters more.
    QString advice;
    try {
        advice = advice::bestCardLine(advice::cardAdvice(m_ctx.db, m_ctx.clock.today()));
    } catch (const DbError&) {
        advice.clear();
    }
    m_advice->setText(advice);
    m_advice->setVisible(!advice.isEmpty());
    m_advice->adjustSize();
}

void ReminderWindow::layOut()
{
    // The grid is as wide as its columns with its frame, and a scroll bar
    // when there are more rows than its height shows; the window leaves a
    // margin either side. A window wider than the screen is cut to it, and the
    // grid scrolls instead.
    const int frame = 2 * m_grid->frameWidth();
    int gridWidth = frame;
    for (int c = 0; c < m_grid->cols(); ++c)
        gridWidth += m_grid->columnWidth(c);
    const int gridHeight = twipsToPixels(kGridHeight, this);
    int rowsHeight = frame;
    for (int r = 0; r < m_grid->rows(); ++r)
        rowsHeight += m_grid->QTableView::rowHeight(r);
    if (rowsHeight > gridHeight)
        gridWidth += m_grid->verticalScrollBar()->sizeHint().width();

    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int margin = twipsToPixels(kSideMargin, this);
    const int width = std::min(gridWidth + margin, area.width());
    gridWidth = width - margin;
    const int height = twipsToPixels(kWindowHeight, this);

    setFixedSize(width, height);
    m_grid->setGeometry((width - gridWidth) / 2, twipsToPixels(kGridTop, this), gridWidth, gridHeight);
    m_title->move((width - m_title->width()) / 2, twipsToPixels(kTitleTop, this));
    m_advice->setMaximumWidth(width - margin);
    m_advice->move(std::max(0, (width - m_advice->width()) / 2), twipsToPixels(kAdviceTop, this));
    // The buttons stand in the middle of the band under the grid, rather than
    // on the window's bottom edge.
    const int gridBottom = m_grid->geometry().bottom() + 1;
    const int buttonTop = gridBottom + (height - gridBottom - m_open->height()) / 2;
    m_open->move((width - m_open->width()) / 4, buttonTop);
    m_close->move(static_cast<int>((width - m_close->width()) / 1.5), buttonTop);
    move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
}

void ReminderWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Without a frame the pale window would melt into a light desktop: a thin
    // darker edge keeps it apart.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Window).darker(160));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ReminderWindow::openLedger()
{
    if (m_platform.startProgram(QStringLiteral("mivra"))) {
        accept();
        return;
    }
    // The reminder stays open, so that the user still sees what is due.
    m_ctx.prompter.tell(
        QStringLiteral("无法打开软件：%1 不能启动。")
            .arg(QDir::toNativeSeparators(QDir(m_platform.folders().program).filePath(QStringLiteral("mivra")))));
}
