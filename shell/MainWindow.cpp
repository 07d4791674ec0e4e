#include "MainWindow.h"
#include "OperationError.h"

#include "ErrorReport.h"
#include "FlexGrid.h"
#include "ListWindow.h"
#include "MainMenus.h"
#include "Platform.h"
#include "Style.h"
#include "ToolbarIcons.h"
#include "Twips.h"
#include "WindowNames.h"
#include "reminder/DueCards.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "seams/Settings.h"
#include "store/Db.h"
#include "store/Journal.h"
#include "values/Dates.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace {

constexpr DropDown kDropDowns[] = {DropDown::Bank, DropDown::Card, DropDown::Date, DropDown::BillingDay,
                                   DropDown::DueDay};

const QString kDropDownTip = QStringLiteral("下拉搜索，单击返回");

// Opens the status bar's panels' link when one is clicked.
class PanelClickFilter final : public QObject {
public:
    PanelClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_onClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

int settingTwips(const QString& key, int fallback)
{
    bool ok = false;
    const int value = settings::value(key, QString::number(fallback)).toString().toInt(&ok);
    return ok ? value : fallback;
}

// The keys of the main window's menu items.
QList<QKeySequence> menuKeys(const QMenuBar* bar)
{
    QList<QKeySequence> keys;
    const auto menus = bar->findChildren<QMenu*>();
    for (const QMenu* menu : menus) {
        const auto items = menu->actions();
        for (const QAction* item : items)
            keys += item->shortcuts();
    }
    return keys;
}

// The text box the user is typing in: a line (a combo box's too), a date
// box or a text area that can be changed; none otherwise.
QWidget* typingBox()
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        focus = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return line->isReadOnly() ? nullptr : line;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus))
        return spin->isReadOnly() ? nullptr : spin;
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return text->isReadOnly() ? nullptr : text;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return plain->isReadOnly() ? nullptr : plain;
    return nullptr;
}

// Undoes or redoes the typing in a text box.
void undoTyping(QWidget* box, bool redo)
{
    const auto apply = [redo](auto* typed) {
        if (typed)
            redo ? typed->redo() : typed->undo();
    };
    apply(qobject_cast<QLineEdit*>(box));
    apply(qobject_cast<QTextEdit*>(box));
    apply(qobject_cast<QPlainTextEdit*>(box));
}

// The window that shows a child: its MDI frame, or itself when top-level.
QWidget* frameOf(QWidget* widget)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
        return sub;
    return widget;
}

}  // namespace

MainWindow::MainWindow(Context& ctx, const Platform& platform, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_platform(platform), m_mdi(new QMdiArea(this)), m_timer(new QTimer(this))
{
    setObjectName(window::kMain);
    setWindowTitle(appTitle());
    setWindowIcon(QIcon(QStringLiteral(":/paydove.png")));
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    // The area's background picture: pale yellow deepening towards the
    // bottom, so that the pale yellow child windows without border stand out.
    QLinearGradient backdrop(0, 0, 0, 1);
    backdrop.setCoordinateMode(QGradient::StretchToDeviceMode);
    backdrop.setColorAt(0, style::paleYellow().darker(106));
    backdrop.setColorAt(1, style::paleYellow().darker(125));
    m_mdi->setBackground(backdrop);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // The place and size it has until the saved geometry replaces them.
    setGeometry(twipsToPixels(165, this), twipsToPixels(855, this), twipsToPixels(12435, this),
                twipsToPixels(7710, this));

    registerOwnCommands();
    buildMenus();
    buildToolbar();
    buildStatusBar();

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &MainWindow::tick);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::tick);

    // What the windows show is as old as the file's state now: anything
    // another program writes from here on is caught up with.
    m_seenVersion = dataVersion();
    updateUndoItems();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                catchUp();
        });
    }
}

MainWindow::~MainWindow()
{
    // The MDI area is destroyed after this frame is no MainWindow any more, and
    // closing its windows then still signals the activation: no slot of this
    // frame may run by then.
    disconnect(m_mdi, nullptr, this, nullptr);
    // Top-level windows opened from here (the export) go with the frame.
    for (const QPointer<QWidget>& w : std::as_const(m_open)) {
        if (w && w->isWindow())
            delete w.data();
    }
}

void MainWindow::registerOwnCommands()
{
    registerCommand(command::kCloseWindow, [this] { closeActiveWindow(); });
    registerCommand(command::kExit, [this] { close(); });
    registerCommand(command::kUndo, [this] { undoOrRedo(false); });
    registerCommand(command::kRedo, [this] { undoOrRedo(true); });
    registerCommand(command::kCut, [this] { editCommand(0); });
    registerCommand(command::kCopy, [this] { editCommand(1); });
    registerCommand(command::kPaste, [this] { editCommand(2); });
    registerCommand(command::kRecentRepayments, [this] { startReminder(); });
    registerCommand(command::kHelp, [this] { showHelp(m_platform, m_ctx.prompter); });
}

void MainWindow::startReminder()
{
    // The variable lives only while start is being started.
    qputenv(reminder::kOnDemandVariable, "1");
    m_platform.startProgram(QStringLiteral("start"));
    qunsetenv(reminder::kOnDemandVariable);
}

void MainWindow::runsCommand(QAction* item, const Command& command)
{
    connect(item, &QAction::triggered, this, [this, command] { runCommand(command); });
    m_commandItems.push_back({item, command});
}

void MainWindow::buildMenus()
{
    for (const mainmenus::Menu& entry : mainmenus::menus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(entry.caption));
        menu->setObjectName(QString::fromUtf8(entry.name));
        for (const mainmenus::Item& line : entry.items) {
            QAction* item = line.caption ? menu->addAction(QString::fromUtf8(line.caption)) : menu->addSeparator();
            item->setObjectName(QString::fromUtf8(line.name));
            if (!line.caption)
                continue;
            if (!line.keys.isEmpty())
                item->setShortcut(line.keys);
            runsCommand(item, line.command);
        }
    }
    m_undo = menuBar()->findChild<QAction*>(QStringLiteral("mnuEditUndo"));
    m_redo = menuBar()->findChild<QAction*>(QStringLiteral("mnuEditRedo"));
    // Another program may have written since the last change seen here.
    connect(menuBar()->findChild<QMenu*>(QStringLiteral("mnuEdit")), &QMenu::aboutToShow, this,
            &MainWindow::updateUndoItems);
}

void MainWindow::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button that shows the tools a narrow window has no room for.
    if (auto* more = m_toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("更多工具"));

    buildDropDowns();
    for (const mainmenus::ToolButton& button : mainmenus::toolButtons()) {
        // The program's own pictures, not the desktop theme's: one set that
        // says what each button does, the same on every desktop.
        const QString key = QString::fromUtf8(button.key);
        QAction* action = m_toolbar->addAction(toolbaricons::forKey(key), key);
        action->setToolTip(QString::fromUtf8(button.tip));
        action->setData(key);
        runsCommand(action, button.command);
    }
}

void MainWindow::buildDropDowns()
{
    bool first = true;
    for (DropDown button : kDropDowns) {
        if (!first)
            m_toolbar->addSeparator();
        first = false;
        auto* tool = new QToolButton(m_toolbar);
        const QString key = dropDownKey(button);
        tool->setText(key);
        tool->setProperty("key", key);
        tool->setToolTip(kDropDownTip);
        tool->setAccessibleName(key);
        tool->setPopupMode(QToolButton::MenuButtonPopup);
        tool->setIcon(toolbaricons::forKey(key));
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        auto* menu = new QMenu(tool);
        tool->setMenu(menu);
        // The button part undoes a filter: the rows the filter hid come back
        // at once while the ledger is as it was; otherwise, or with no filter,
        // the active window reads its rows anew (a list in place).
        connect(tool, &QToolButton::clicked, this, [this] {
            QWidget* child = activeChild();
            if (!child)
                return;
            if (auto* list = qobject_cast<ListWindow*>(child)) {
                list->clearFilters();
                return;
            }
            auto* grid = child->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
            if (!grid || !undoListFilter(m_ctx.db, *grid))
                reloadWindow(child->objectName());
        });
        connect(menu, &QMenu::triggered, this,
                [this, button](QAction* item) { filterActiveWindow(button, item->property("itemText").toString()); });
        m_toolbar->addWidget(tool);
        m_dropDowns.insert(static_cast<int>(button), tool);
    }
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    auto* filter = new PanelClickFilter(this, [this] { showHelp(m_platform, m_ctx.prompter); });
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setCursor(Qt::PointingHandCursor);
        panel->setAccessibleDescription(QStringLiteral("单击打开使用说明"));
        panel->installEventFilter(filter);
        bar->addPermanentWidget(panel, i == 0 ? 1 : 0);
        m_panels[i] = panel;
    }
}

QString MainWindow::thanksText()
{
    return QStringLiteral("感谢您使用 Paydove 信用卡管家！遇到问题请按 F1 查看《使用说明》。");
}

// ---------------------------------------------------------------- child windows

void MainWindow::registerWindow(const QString& name, Factory factory, Placement placement)
{
    m_factories.insert(name, {std::move(factory), placement});
}

QStringList MainWindow::windowNames() const
{
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}

QWidget* MainWindow::findWindow(const QString& name) const
{
    const QPointer<QWidget> widget = m_open.value(name);
    // A window that was closed is hidden until it is deleted.
    if (!widget || frameOf(widget)->isHidden())
        return nullptr;
    return widget;
}

QWidget* MainWindow::openWindow(const QString& name)
{
    if (QWidget* open = findWindow(name)) {
        QWidget* frame = frameOf(open);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
            if (sub->isMinimized())
                sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
        } else {
            frame->showNormal();
            frame->raise();
            frame->activateWindow();
        }
        return open;
    }
    const auto found = m_factories.constFind(name);
    if (found == m_factories.cend())
        return nullptr;
    QWidget* widget = nullptr;
    try {
        widget = found->factory(*this);
    } catch (const std::exception& e) {
        // A window that cannot be built (its list could not be read) stays
        // closed; the program goes on.
        reportOperationError(m_ctx.prompter, e);
        return nullptr;
    }
    if (!widget)
        return nullptr;
    widget->setObjectName(name);
    m_open.insert(name, widget);
    if (found->placement == Placement::TopLevel) {
        widget->setParent(nullptr, Qt::Window);
        widget->setAttribute(Qt::WA_DeleteOnClose);
        centreOverThis(widget);
        widget->show();
        widget->raise();
        widget->activateWindow();
        return widget;
    }
    // A child says where it wants to be by its own position before it is shown.
    const QPoint wanted = widget->pos();
    const bool frameless = widget->windowFlags().testFlag(Qt::FramelessWindowHint);
    QMdiSubWindow* sub = m_mdi->addSubWindow(widget, frameless ? Qt::FramelessWindowHint : Qt::WindowFlags());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    leaveKeysToMenus(sub);
    sub->setWindowTitle(widget->windowTitle());
    sub->setWindowIcon(windowIcon());
    sub->resize(sub->sizeHint().expandedTo(widget->size()));
    fitFrame(sub, widget);
    sub->move(childPlace(sub, wanted, widget->property(style::kCentred).toBool()));
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    return widget;
}

QPoint MainWindow::childPlace(const QMdiSubWindow* sub, QPoint wanted, bool centred) const
{
    const QSize inner = m_mdi->viewport()->size();
    if (centred)
        wanted = QPoint((inner.width() - sub->width()) / 2, (inner.height() - sub->height()) / 2);
    // Moved left or up as far as it takes to show it whole, when the area is
    // large enough for that: no scroll bar for a window that fits.
    const QPoint room(inner.width() - sub->width(), inner.height() - sub->height());
    return {std::max(0, std::min(wanted.x(), room.x())), std::max(0, std::min(wanted.y(), room.y()))};
}

void MainWindow::centreOverThis(QWidget* window) const
{
    // The desktop gives the window the frame it gave this one.
    const QRect over = frameGeometry();
    QRect placed(QPoint(), window->size() + (over.size() - size()));
    placed.moveCenter(over.center());
    // On the screen, whole, where the main window lets it be.
    if (const QScreen* shown = screen()) {
        const QRect free = shown->availableGeometry();
        placed.moveLeft(std::max(free.left(), std::min(placed.left(), free.right() + 1 - placed.width())));
        placed.moveTop(std::max(free.top(), std::min(placed.top(), free.bottom() + 1 - placed.height())));
    }
    window->move(placed.topLeft());
}

void MainWindow::fitFrame(QMdiSubWindow* sub, QWidget* widget) const
{
    const bool fixed = widget->minimumSize() == widget->maximumSize();
    if (!fixed || sub->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    // A window of fixed size has a frame of fixed size: otherwise the frame
    // could be dragged larger than the window, around an empty grey area.
    const QSize outer = widget->property(style::kOuterSize).toSize();
    if (outer.isValid()) {
        // Its size is the frame's, title bar and borders included; the
        // window itself gets what lies inside.
        const QMargins margins = sub->contentsMargins();
        widget->setFixedSize(outer.shrunkBy(margins));
        sub->setFixedSize(outer);
    } else {
        sub->setFixedSize(sub->size());
    }
}

void MainWindow::leaveKeysToMenus(QMdiSubWindow* sub) const
{
    // A frame's own menu closes it with Ctrl+W (as well as Ctrl+F4). With the
    // main window's "关闭(&C)" on Ctrl+W too, the key would be ambiguous and do
    // nothing at all: the frame keeps only the keys no menu item has.
    const QMenu* frameMenu = sub->systemMenu();
    if (!frameMenu)
        return;
    const QList<QKeySequence> taken = menuKeys(menuBar());
    const auto items = frameMenu->actions();
    for (QAction* item : items) {
        QList<QKeySequence> keys = item->shortcuts();
        keys.removeIf([&taken](const QKeySequence& key) { return taken.contains(key); });
        item->setShortcuts(keys);
    }
}

QWidget* MainWindow::reloadWindow(const QString& name)
{
    if (QWidget* open = findWindow(name)) {
        if (!frameOf(open)->close())
            return open;  // it would not close: keep the one instance
        m_open.remove(name);
    }
    return openWindow(name);
}

std::int64_t MainWindow::dataVersion() const
{
    try {
        return m_ctx.db.dataVersion();
    } catch (const DbError&) {
        return -1;  // unknown: the next look reads the ledger again
    }
}

bool MainWindow::editorOpen() const
{
    for (const QPointer<QWidget>& w : std::as_const(m_open)) {
        const auto* list = qobject_cast<const ListWindow*>(w.data());
        if (list && list->editorOpen() && findWindow(list->objectName()))
            return true;
    }
    return false;
}

void MainWindow::ledgerChanged()
{
    // A message shown while the windows read (a failed read) lets events
    // through, the activation among them: one reading at a time.
    if (m_refreshing)
        return;
    const QScopedValueRollback<bool> busy(m_refreshing, true);
    m_seenVersion = dataVersion();
    try {
        Add_TbTool();
    } catch (const DbError& e) {
        reportOperationError(m_ctx.prompter, e);
    }
    emit recomputeRequested();
    emit refreshRequested();
    updateUndoItems();
}

void MainWindow::catchUp()
{
    if (m_refreshing)
        return;
    const std::int64_t version = dataVersion();
    if (version == m_seenVersion && version != -1)
        return;
    // The user may be typing into an editor: its list and the rest wait
    // until the last editor closes (ListWindow::editorClosed asks again).
    // What the other program did can be undone here at once all the same.
    if (editorOpen()) {
        updateUndoItems();
        return;
    }
    ledgerChanged();
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        catchUp();
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (key && keyForTextBox(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::registerCommand(const QString& name, std::function<void()> command)
{
    m_commands.insert(name, std::move(command));
}

bool MainWindow::runCommand(const Command& command)
{
    if (command.window.isEmpty()) {
        const auto found = m_commands.constFind(command.name);
        if (found == m_commands.cend()) {
            qWarning("The main window has no command \"%s\".", qUtf8Printable(command.name));
            return false;
        }
        (*found)();
        return true;
    }
    if (!isRegistered(command.window)) {
        qWarning("No window is registered as \"%s\".", qUtf8Printable(command.window));
        return false;
    }
    // A window that could not be built has said why.
    QWidget* window = openWindow(command.window);
    if (!window)
        return false;
    if (command.name.isEmpty())
        return true;
    QAction* action = offeredCommand(*window, command.name);
    if (!action) {
        qWarning("The window \"%s\" offers no command \"%s\".", qUtf8Printable(command.window),
                 qUtf8Printable(command.name));
        return false;
    }
    action->trigger();
    return true;
}

QWidget* MainWindow::activeChild() const
{
    // currentSubWindow, not activeSubWindow: the latter is empty whenever the
    // program itself is not the active application.
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    return sub && !sub->isHidden() ? sub->widget() : nullptr;
}

// ---------------------------------------------------------------- load and close

void MainWindow::load()
{
    restoreGeometryFromSettings();
    openWindow(window::kStatementOverview);
    m_timer->start();
    tick();
    try {
        Add_TbTool();
    } catch (const DbError& e) {
        // The program still runs without its drop-down menus; say why they are empty.
        reportOperationError(m_ctx.prompter, e);
    }
}

void MainWindow::reserveArea(const QSize& area, bool framed)
{
    if (framed)
        m_reservedFramed = m_reservedFramed.expandedTo(area);
    else
        m_reservedArea = m_reservedArea.expandedTo(area);
}

QSize MainWindow::mdiFrameExtra() const
{
    // A frame that is never shown tells what the style gives its title bar
    // and borders.
    QMdiSubWindow* probe = m_mdi->addSubWindow(new QWidget);
    const QMargins margins = probe->contentsMargins();
    m_mdi->removeSubWindow(probe);
    delete probe;
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

QSize MainWindow::firstRunSize() const
{
    // The toolbar with every button in sight, the status bar with its three
    // panels whole, and the largest child window without scroll bars.
    const int mdiFrame = 2 * m_mdi->frameWidth();
    QSize area = m_reservedArea;
    if (!m_reservedFramed.isEmpty())
        area = area.expandedTo(m_reservedFramed + mdiFrameExtra());
    area += QSize(mdiFrame, mdiFrame);
    const int width = std::max(
        {m_toolbar->sizeHint().width(), statusBar()->sizeHint().width(), area.width(), menuBar()->sizeHint().width()});
    const int height = menuBar()->sizeHint().height() + m_toolbar->sizeHint().height() + area.height()
                       + statusBar()->sizeHint().height();
    return {width, height};
}

void MainWindow::restoreGeometryFromSettings()
{
    const auto stored = [](const char* key) { return settings::value(QString::fromLatin1(key), {}).isValid(); };
    if (!stored("MainLeft") && !stored("MainTop") && !stored("MainWidth") && !stored("MainHeight")) {
        // First start: sized when it is shown, once its bars are laid out
        // with the style's fonts and margins.
        m_fitOnFirstShow = true;
        return;
    }
    const int left = settingTwips(QStringLiteral("MainLeft"), 1000);
    const int top = settingTwips(QStringLiteral("MainTop"), 1000);
    const int width = settingTwips(QStringLiteral("MainWidth"), 6500);
    const int height = settingTwips(QStringLiteral("MainHeight"), 6500);
    move(twipsToPixels(left, this), twipsToPixels(top, this));
    resize(twipsToPixels(width, this), twipsToPixels(height, this));
    // Stored at a smaller scale (100 % before the desktop went to 200 %) the
    // window can be larger than the screen, and stored on a screen since
    // taken away it would be off every screen: it is kept within the free
    // area of the screen it stands on, else of the main screen.
    const QScreen* shown = QGuiApplication::screenAt(geometry().center());
    if (!shown)
        shown = QGuiApplication::primaryScreen();
    if (!shown)
        return;
    const QRect free = shown->availableGeometry();
    const QSize fitted = size().boundedTo(free.size());
    resize(fitted);
    move(std::clamp(x(), free.left(), free.right() + 1 - fitted.width()),
         std::clamp(y(), free.top(), free.bottom() + 1 - fitted.height()));
}

void MainWindow::fitFirstStart()
{
    // Most of the screen's free area, for the lists to show many rows, but
    // never less than shows everything; within that area (the desktop's
    // frame around the window taken off, where it is known), centred.
    tick();  // the panels' texts decide the status bar's width
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return;
    const QRect free = shown->availableGeometry();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize share(qRound(free.width() * kFirstStartShare), qRound(free.height() * kFirstStartShare));
    const QSize size = (share - decoration).expandedTo(firstRunSize()).boundedTo(free.size() - decoration);
    QRect placed(QPoint(), size + decoration);
    placed.moveCenter(free.center());
    resize(size);
    move(std::max(placed.left(), free.left()), std::max(placed.top(), free.top()));
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (m_fitOnFirstShow) {
        m_fitOnFirstShow = false;
        fitFirstStart();
    }
    QMainWindow::showEvent(event);
}

void MainWindow::saveGeometryToSettings()
{
    settings::setValue(QStringLiteral("MainLeft"), QString::number(pixelsToTwips(x(), this)));
    settings::setValue(QStringLiteral("MainTop"), QString::number(pixelsToTwips(y(), this)));
    settings::setValue(QStringLiteral("MainWidth"), QString::number(pixelsToTwips(width(), this)));
    settings::setValue(QStringLiteral("MainHeight"), QString::number(pixelsToTwips(height(), this)));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    m_mdi->closeAllSubWindows();
    for (const QPointer<QWidget>& w : std::as_const(m_open)) {
        if (w && w->isWindow())
            w->close();
    }
    const auto stillOpen = m_mdi->subWindowList();
    for (QMdiSubWindow* sub : stillOpen) {
        if (!sub->isHidden()) {
            // A child window refused to close: so does the frame.
            event->ignore();
            return;
        }
    }
    m_timer->stop();
    if (!isMinimized())
        saveGeometryToSettings();
    event->accept();
}

// ---------------------------------------------------------------- commands

void MainWindow::closeActiveWindow()
{
    QWidget* child = activeChild();
    const QString caption = child ? child->windowTitle() : windowTitle();
    const Answer answer = m_ctx.prompter.ask(QStringLiteral("关闭 ") + caption + QStringLiteral(" ？"),
                                             QStringLiteral("关闭窗口"), Buttons::OkCancel);
    if (answer != Answer::Ok)
        return;
    if (child)
        frameOf(child)->close();
    else
        close();
}

namespace {

// Cut, copy or paste in a text box of any kind.
template <typename Editor>
void edit(Editor* editor, int which)
{
    if (which == 0)
        editor->cut();
    else if (which == 1)
        editor->copy();
    else
        editor->paste();
}

}  // namespace

void MainWindow::editCommand(int which)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit())
        focus = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        edit(line, which);
    } else if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        edit(text, which);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        edit(plain, which);
    } else if (auto* grid = qobject_cast<FlexGrid*>(focus); grid && which == 1) {
        const QString selected = grid->selectedText();
        if (!selected.isEmpty())
            QApplication::clipboard()->setText(selected);
    }
}

void MainWindow::undoOrRedo(bool redo)
{
    journal::Result result;
    try {
        result = redo ? journal::redo(m_ctx) : journal::undo(m_ctx);
    } catch (const std::exception& e) {
        reportOperationError(m_ctx.prompter, e);
    }
    if (result.outcome != journal::Outcome::Done) {
        // Refused or nothing to do (the engine said so): the items follow
        // what the file holds now.
        updateUndoItems();
        return;
    }
    ledgerChanged();
    showNotice((redo ? QStringLiteral("已重做：") : QStringLiteral("已撤销：")) + result.name);
}

void MainWindow::updateUndoItems()
{
    std::optional<QString> undo;
    std::optional<QString> redo;
    try {
        undo = journal::nextUndo(m_ctx.db);
        redo = journal::nextRedo(m_ctx.db);
    } catch (const std::exception&) {
        // Unreadable now: nothing is offered; what fails is told when the
        // user next does something with the ledger.
        undo.reset();
        redo.reset();
    }
    const auto set = [](QAction* item, const QString& verb, const std::optional<QString>& name) {
        // "&" in a name is a letter, not a shortcut mark.
        item->setText(name ? verb + u' ' + QString(*name).replace(u'&', QStringLiteral("&&")) : verb);
        item->setEnabled(name.has_value());
    };
    set(m_undo, QStringLiteral("撤销"), undo);
    set(m_redo, QStringLiteral("重做"), redo);
}

void MainWindow::showNotice(const QString& text)
{
    m_panels[0]->setText(text);
    m_noticeTicks = kNoticeTicks;
}

bool MainWindow::keyForTextBox(QKeyEvent* key)
{
    const QKeySequence pressed(key->keyCombination());
    const bool undo = m_undo->shortcuts().contains(pressed);
    const bool redo = m_redo->shortcuts().contains(pressed);
    QWidget* box = (undo || redo) ? typingBox() : nullptr;
    if (!box)
        return false;
    // The override claims the key for the box; a press that comes back up
    // here is one the box had no use for (a desktop where Ctrl+Y is no redo
    // of text): the box's own undo or redo does what the key says.
    if (key->type() == QEvent::KeyPress)
        undoTyping(box, redo);
    return true;
}

QToolButton* MainWindow::dropDownButton(DropDown button) const
{
    return m_dropDowns.value(static_cast<int>(button));
}

QLabel* MainWindow::statusPanel(int index) const
{
    return index >= 1 && index <= 3 ? m_panels[index - 1] : nullptr;
}

void MainWindow::Add_TbTool()
{
    const QDate today = m_ctx.clock.today();
    for (DropDown button : kDropDowns) {
        QMenu* menu = dropDownButton(button)->menu();
        menu->clear();
        const bool unique = button == DropDown::BillingDay || button == DropDown::DueDay;
        const QList<MenuItem> items = dropDownItems(m_ctx.db, button, today);
        for (const MenuItem& item : items) {
            if (unique && !C_So(static_cast<int>(button), item.text))
                continue;
            // "&" in a bank's name is a letter, not a shortcut mark.
            QAction* action = menu->addAction(QString(item.text).replace(u'&', QStringLiteral("&&")));
            action->setData(item.key);
            action->setProperty("itemText", item.text);
        }
    }
}

bool MainWindow::C_So(int position, const QString& text) const
{
    const QToolButton* tool = m_dropDowns.value(position);
    if (!tool)
        return true;
    const auto items = tool->menu()->actions();
    for (const QAction* item : items) {
        if (item->property("itemText").toString() == text)
            return false;
    }
    return true;
}

void MainWindow::filterActiveWindow(DropDown button, const QString& itemText)
{
    QWidget* child = activeChild();
    if (!child)
        return;
    if (auto* list = qobject_cast<ListWindow*>(child)) {
        // The list remembers it, to keep it over a refresh.
        list->filterRows(searchWord(button), itemText);
        return;
    }
    auto* grid = child->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    if (!grid)
        return;
    filterListRows(m_ctx.db, *grid, searchWord(button), itemText);
}

void MainWindow::tick()
{
    QWidget* child = activeChild();
    const QString caption = child ? child->windowTitle() : QString();
    // The tick that ends a notice's time shows the active window again.
    if (m_noticeTicks > 0)
        --m_noticeTicks;
    if (m_noticeTicks == 0)
        m_panels[0]->setText(child && caption != windowTitle() ? QStringLiteral("操作窗口：") + caption : thanksText());
    const QDateTime now = m_ctx.clock.now();
    m_panels[1]->setText(QStringLiteral("当前日期：") + dates::shortDate(now.date()));
    m_panels[2]->setText(QStringLiteral("当前时间：") + dates::timeText(now.time()));
}
