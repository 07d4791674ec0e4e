// start, the logon reminder: brings every card's statement up to date and,
// when some card has an amount due, lists those cards.

#include "AccessibleCombo.h"
#include "Clock.h"
#include "Context.h"
#include "DataFile.h"
#include "Database.h"
#include "Db.h"
#include "DueCards.h"
#include "ErrorReport.h"
#include "FirstPaint.h"
#include "MessageBoxPrompter.h"
#include "OperationError.h"
#include "Platform.h"
#include "ProgramStart.h"
#include "ReminderWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

namespace {

// On most logons nothing is due and start ends without a word. The window
// system, its fonts and the translations are set up only when something must
// show (a message, the reminder): until then start is a plain program that
// reads and writes the ledger.
class Gui {
public:
    Gui(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

    QApplication& app()
    {
        if (!m_app) {
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
            installTranslations(*m_app);
            installAccessibleComboNames();
        }
        return *m_app;
    }

private:
    int& m_argc;
    char** m_argv;
    std::unique_ptr<QApplication> m_app;
};

// Message boxes that bring the window system up first.
class GuiPrompter final : public Prompter {
public:
    explicit GuiPrompter(Gui& gui) : m_gui(gui) {}
    void setParent(QWidget* parent) { m_boxes.setParent(parent); }

    Answer ask(const QString& text, const QString& title, Buttons buttons) override
    {
        m_gui.app();
        return m_boxes.ask(text, title, buttons);
    }
    void warn(const QString& text, const QString& title) override
    {
        m_gui.app();
        m_boxes.warn(text, title);
    }
    void tellWithDetails(const QString& text, const QString& details) override
    {
        m_gui.app();
        m_boxes.tellWithDetails(text, details);
    }

private:
    Gui& m_gui;
    MessageBoxPrompter m_boxes;
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Paydove"));
    QCoreApplication::setOrganizationName(QStringLiteral("Paydove"));
    Gui gui(argc, argv);
    GuiPrompter prompter(gui);
    const QString folder = dataFolder(programFolder(argc, argv));
    // An account that has never used the ledger has nothing to be reminded
    // of: start ends without making a ledger (and a key) for it. The ledger
    // program makes them on its first run.
    if (!QFileInfo::exists(databasePath(folder)))
        return 0;
    auto db = openProgramDatabase(folder, prompter);
    if (!db)
        return 1;
    SystemClock clock;
    Context ctx{*db, prompter, clock};
    try {
        // Nothing due (or no cards at all): end without a window, after a
        // word when the user asked for the reminder.
        if (!reminder::reminderNeeded(ctx, reminder::runFromEnvironment()))
            return 0;
        QApplication& app = gui.app();
        const Platform platform(Platform::systemFolders());
        ReminderWindow window(ctx, platform);
        prompter.setParent(&window);
        QObject::connect(&window, &QDialog::finished, &app, &QApplication::quit);
        quitAfterFirstPaint(&window);
        window.show();
        window.raise();
        window.activateWindow();
        return QApplication::exec();
    } catch (const DbError& e) {
        // The reminder window is gone by now.
        prompter.setParent(nullptr);
        reportOperationError(prompter, e);
        return 1;
    }
}
