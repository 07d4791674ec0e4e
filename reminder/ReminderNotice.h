#pragma once
// The reminder window and the desktop notification together, as start shows
// them: at logon the window and a notification whose "打开" brings the window
// forward; with --notify the notification alone until its "打开" opens the
// window. Either way no notification is left behind whose button nothing
// answers: it is withdrawn when the window closes or the wait ends.

#include "DesktopNotifier.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

class Platform;
class ReminderWindow;
struct Context;

class ReminderNotice final : public QObject {
    Q_OBJECT
public:
    enum class Start {
        WindowAlone,      // asked for from the ledger: the user is looking already
        WindowAndNotice,  // at logon: the window, and the notification where the desktop has a service
        NoticeFirst,      // start --notify: the window only when the notification is opened
        NoticeAlone,      // start --notify where no window can show: the notification without "打开"
    };

    // How long a notification of --notify waits for the user: half a working
    // day. Then it is withdrawn and start ends; the next day's run posts anew.
    static constexpr std::chrono::hours kWait{4};

    // `onWindow` is told of each window shown (the program parents its
    // message boxes to it).
    ReminderNotice(Context& ctx, const Platform& platform, DesktopNotifier& notifier, QString desktopEntry,
                   std::function<void(ReminderWindow*)> onWindow = {});
    ~ReminderNotice() override;

    // Shows what `how` says. False when there is nothing left to wait for:
    // the notification was posted without a button (it says all there is to
    // say), or none could be posted where no window can show. Otherwise
    // finished() follows.
    bool begin(Start how);
    // Whether a notification was posted.
    bool noticePosted() const { return m_posted; }

    ReminderWindow* window() const { return m_window.get(); }
    QTimer& waitTimer() { return m_wait; }

signals:
    // The window was closed, or the notification went unopened: start ends.
    void finished(int exitCode);

private:
    void showWindow();
    bool postNotice(bool withOpen);

    Context& m_ctx;
    const Platform& m_platform;
    DesktopNotifier& m_notifier;
    QString m_desktopEntry;
    std::function<void(ReminderWindow*)> m_onWindow;
    std::unique_ptr<ReminderWindow> m_window;
    QTimer m_wait;
    bool m_posted = false;
};
