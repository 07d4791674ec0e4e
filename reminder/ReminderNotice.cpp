/*
 * Drives one reminder run. begin picks whether the window, the desktop notification or both show,
 * and the notifier's opened and closed signals and a single-shot wait timer then decide when
 * finished is emitted. Opening the notification stops the wait, brings the window forward and
 * withdraws the notification. When the wait runs out the notification is only withdrawn, and the
 * closed handler ends the run if no window exists. The window is made once and reused; closing it
 * withdraws the notification and emits finished.
 */
#include "ReminderNotice.h"

#include "ReminderWindow.h"
#include "reminder/DueNotice.h"
#include "seams/Clock.h"
#include "seams/Context.h"

#include <QLoggingCategory>

// What start did, for whoever looks into a session's log (and for the tests):
// QT_LOGGING_RULES="paydove.reminder.info=true". Silent otherwise.
Q_LOGGING_CATEGORY(lcReminder, "paydove.reminder", QtWarningMsg)

ReminderNotice::ReminderNotice(Context& ctx, const Platform& platform, DesktopNotifier& notifier, QString desktopEntry,
                               std::function<void(ReminderWindow*)> onWindow)
    : m_ctx(ctx), m_platform(platform), m_notifier(notifier), m_desktopEntry(std::move(desktopEntry)),
      m_onWindow(std::move(onWindow))
{
    // The wait runs once per start; its timeout only withdraws the notification and leaves ending
    // the run to the closed handler.
    m_wait.setSingleShot(true);
    m_wait.setInterval(kWait);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        qCInfo(lcReminder, "no answer to the notification: withdrawn");
        m_notifier.withdraw();
    });
    connect(&m_notifier, &DesktopNotifier::opened, this, [this] {
        qCInfo(lcReminder, "notification opened");
        m_wait.stop();
        showWindow();
        // Servers take an opened notification away themselves, most of them.
        m_notifier.withdraw();
    });
    connect(&m_notifier, &DesktopNotifier::closed, this, [this] {
        qCInfo(lcReminder, "notification closed");
        // While a window is shown, the notification going away does not end the run; the window's
        // own finished handler does that.
        if (!m_window)
            emit finished(0);
    });
}

ReminderNotice::~ReminderNotice() = default;

bool ReminderNotice::begin(Start how)
{
    switch (how) {
    case Start::WindowAlone:
        showWindow();
        return true;
    case Start::WindowAndNotice:
        showWindow();
        postNotice(true);
        return true;
    case Start::NoticeFirst:
        // No notification service: the window shows instead, so the reminder is still seen and its
        // closing ends the run.
        if (!postNotice(true)) {
            showWindow();
            return true;
        }
        // A notification without an open button leaves nothing to answer, so begin returns false
        // and the caller ends without an event loop.
        if (!m_notifier.offersOpen())
            return false;
        m_wait.start();
        return true;
    case Start::NoticeAlone:
        // Returns false even when the notification was posted: without an open button there is
        // nothing to wait for.
        postNotice(false);
        return false;
    }
    return false;
}

bool ReminderNotice::postNotice(bool withOpen)
{
    const reminder::Notice notice = reminder::dueNotice(reminder::dueAmounts(m_ctx.db, m_ctx.clock.today()));
    m_posted = m_notifier.post({notice.title, notice.body, m_desktopEntry, withOpen});
    if (m_posted)
        qCInfo(lcReminder, "notification posted");
    else
        qCInfo(lcReminder, "no notification service");
    return m_posted;
}

void ReminderNotice::showWindow()
{
    // The window is built and handed to m_onWindow only on the first call; later calls just bring
    // the same window forward.
    if (!m_window) {
        m_window = std::make_unique<ReminderWindow>(m_ctx, m_platform);
        connect(m_window.get(), &QDialog::finished, this, [this](int) {
            qCInfo(lcReminder, "reminder window closed");
            m_notifier.withdraw();
            emit finished(0);
        });
        if (m_onWindow)
            m_onWindow(m_window.get());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    qCInfo(lcReminder, "reminder window shown");
}
