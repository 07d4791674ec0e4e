#pragma once
// frmMain, the frame of mivra: menus, toolbar with its drop-down filters,
// status bar with a clock, and the child windows inside a QMdiArea.
//
// Windows are registered by name (their objectName, WindowNames.h) with a
// factory; the menus open them by that name. Opening a window that is already
// open brings it forward, so each window has one instance.
//
// Every menu item and toolbar button runs a command by name (MainMenus.h): a
// command a window offers (WindowCommands.h, "新增消费" of the spending list),
// the window itself, or a command of the main window's own.
//
// Every open window shows what the file holds: a window that changed the
// ledger calls ledgerChanged, and each open window reads what it shows anew
// in place (refreshRequested). What another program wrote is caught up with
// when this window becomes active again (catchUp).
//
// 编辑 → 撤销 / 重做 take back or put back the newest operation of the
// journal the file keeps (engine/Journal), whichever window made it; the
// items carry its name, and the status bar says what was done.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

#include "ToolbarMenus.h"
#include "WindowCommands.h"
#include "protection/Protection.h"

struct Context;
class Platform;
class QAction;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolBar;
class QToolButton;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(MainWindow&)>;
    enum class Placement { Child, TopLevel };

    MainWindow(Context& ctx, const Platform& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    Context& ctx() { return m_ctx; }
    const Platform& platform() const { return m_platform; }
    // The key the ledger was opened with and where it is kept: the restore
    // opens copies with it, the options keep it wrapped under a new password.
    protection::Key& ledgerKey() { return m_ledgerKey; }
    void setLedgerKey(const protection::Key& key) { m_ledgerKey = key; }
    QMdiArea* mdiArea() const { return m_mdi; }

    // Makes the window `name` known to the menus. The factory builds it; the
    // frame gives it `name` as objectName. A top-level window opens centred
    // over the main window; a child at its own position, or centred in the
    // inner area when it is a dialog (style::kCentred).
    void registerWindow(const QString& name, Factory factory, Placement placement = Placement::Child);
    bool isRegistered(const QString& name) const { return m_factories.contains(name); }
    // Every registered window's name, sorted.
    QStringList windowNames() const;
    // Shows the window, building it first when it is not open; brings it
    // forward. Nothing for a name that is not registered.
    QWidget* openWindow(const QString& name);
    // The open instance, if any.
    QWidget* findWindow(const QString& name) const;
    // Closes a window and opens it again, built anew.
    QWidget* reloadWindow(const QString& name);

    // The one call every operation's window makes once its change to the
    // ledger is committed (a save, a delete, a restore): the toolbar's
    // drop-downs and every open window read the ledger again, now.
    void ledgerChanged();
    // When another connection (start, a second mivra, paydove) has written
    // to the file since the windows last read it, ledgerChanged; while an
    // editor is open, not before the last editor has closed. Run when this
    // window or the program becomes active again, and when an editor closes.
    void catchUp();

    // A first start (no stored geometry) opens the main window at about 85 %
    // of the screen's free area, centred, but never smaller than what shows
    // each child window whole at its place without scroll bars. Each
    // subsystem tells the child windows' needs here, in pixels inside the MDI
    // area: `area` reaches from the area's top left to the window's bottom
    // right. `framed`: the window stands in an MDI frame with a title bar,
    // whose size is added here. The largest asked for counts.
    void reserveArea(const QSize& area, bool framed = false);
    // The least size a first start takes: the toolbar and the status bar
    // whole, and every child window reserved.
    QSize firstRunSize() const;
    // The share of the screen's free area a first start takes, in each direction.
    static constexpr double kFirstStartShare = 0.85;
    // A command of the main window by name: its own (registered as it is
    // built) and those a subsystem lends to a menu item (the export of the
    // active list lives outside the shell).
    void registerCommand(const QString& name, std::function<void()> command);
    bool hasCommand(const QString& name) const { return m_commands.contains(name); }
    // Runs a command: opens the window that offers it (also while the window
    // is disabled by its open editor, whose list still takes its "new"
    // command) and triggers the action it offers by that name. False, with a
    // warning, when it reaches nothing: a window not registered or not
    // built, a name the window does not offer, a command never registered.
    bool runCommand(const Command& command);
    // Each menu item and toolbar button with the command it runs, in the
    // order they were built.
    struct CommandItem {
        QAction* item;
        Command command;
    };
    const std::vector<CommandItem>& commandItems() const { return m_commandItems; }

    // The active child window's widget, or nothing.
    QWidget* activeChild() const;

    // The load steps: geometry, the first child window, the clock, the menus.
    void load();

    // Fills the five drop-down menus from the ledger.
    void Add_TbTool();
    // True when no item of the drop-down button at `position` has `text`.
    bool C_So(int position, const QString& text) const;
    // Filters the active window's grid by a drop-down item.
    void filterActiveWindow(DropDown button, const QString& itemText);
    // Asks, then closes the active window (or the program, when none is active).
    void closeActiveWindow();
    // Updates the status bar; run by the clock once a second. A notice
    // (what undo did) stays in the first panel for a few ticks.
    void tick();
    // How many ticks a notice stays for: about as many seconds.
    static constexpr int kNoticeTicks = 6;

    QToolButton* dropDownButton(DropDown button) const;
    QLabel* statusPanel(int index) const;  // 1 to 3

    // The thank-you line shown when no child window is active.
    static QString thanksText();

signals:
    // Emitted by ledgerChanged, in this order. First, what a window keeps
    // derived in the file is brought up to date (the statement overview
    // recomputes the statements when its option has it recompute whenever it
    // shows them) ...
    void recomputeRequested();
    // ... then each open window reads what it shows from the ledger again, in
    // place, keeping what the user had in view; an editor keeps its fields.
    void refreshRequested();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The main window's own commands, by the names the menus run them by.
    void registerOwnCommands();
    void buildMenus();
    void buildToolbar();
    void buildDropDowns();
    void buildStatusBar();
    // The item runs `command` when triggered.
    void runsCommand(QAction* item, const Command& command);
    // Asked for by hand, the reminder also answers when nothing is due.
    void startReminder();
    void editCommand(int which);  // 0 cut, 1 copy, 2 paste
    // Takes back (or puts back) the newest operation of the journal.
    void undoOrRedo(bool redo);
    // The items' texts name what they would do; disabled when nothing.
    void updateUndoItems();
    // Shows `text` in the first panel for kNoticeTicks ticks of the clock.
    void showNotice(const QString& text);
    // Whether a key press of the undo or redo item's key belongs to the text
    // box being typed in; a box that has no redo of its own on that key
    // (Ctrl+Y is not redo on every desktop) is given its redo here.
    bool keyForTextBox(QKeyEvent* key);
    void leaveKeysToMenus(QMdiSubWindow* sub) const;
    void fitFrame(QMdiSubWindow* sub, QWidget* widget) const;
    void restoreGeometryFromSettings();
    void fitFirstStart();
    // The place of a child's frame: its own position, or centred in the
    // inner area for a dialog; kept inside the area when it fits.
    QPoint childPlace(const QMdiSubWindow* sub, QPoint wanted, bool centred) const;
    // A top-level window's place: centred over the main window, on its screen.
    void centreOverThis(QWidget* window) const;
    // What an MDI frame with a title bar adds to the window inside it.
    QSize mdiFrameExtra() const;
    void saveGeometryToSettings();
    bool editorOpen() const;
    // The file's data version (Db::dataVersion), or -1 when it cannot be read.
    std::int64_t dataVersion() const;

    struct Registration {
        Factory factory;
        Placement placement;
    };
    Context& m_ctx;
    const Platform& m_platform;
    protection::Key m_ledgerKey;
    QMdiArea* m_mdi;
    QToolBar* m_toolbar = nullptr;
    QHash<int, QToolButton*> m_dropDowns;
    QLabel* m_panels[3] = {};
    QTimer* m_timer;
    QHash<QString, Registration> m_factories;
    QHash<QString, std::function<void()>> m_commands;
    std::vector<CommandItem> m_commandItems;
    QHash<QString, QPointer<QWidget>> m_open;
    QSize m_reservedArea{0, 0};
    QSize m_reservedFramed{0, 0};  // framed children's own size, the frame not yet added
    bool m_fitOnFirstShow = false;
    std::int64_t m_seenVersion = -1;  // the data version the windows last read
    bool m_refreshing = false;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    int m_noticeTicks = 0;  // ticks the first panel still keeps its notice for
};
