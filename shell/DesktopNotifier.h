#pragma once
// One desktop notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus): posted, told when the
// user opens it or it goes away, withdrawn. Where there is no service (no
// session bus, no server owning or able to start the name) post() says so
// within a couple of seconds, so that a logon never waits on the bus.

#include <QObject>
#include <QString>
#include <memory>

class QDBusConnection;

class DesktopNotifier final : public QObject {
    Q_OBJECT
public:
    struct Notice {
        QString title;
        QString body;  // plain text: escaped where the server reads markup
        // The desktop entry's name (the application id) without ".desktop",
        // so that the desktop shows the program's name and icon with it.
        QString desktopEntry = {};
        // Offer "打开" (as a button, and as a click on the notification).
        bool withOpen = true;
    };

    // How long each call to the service may take before it counts as absent.
    static constexpr int kCallTimeoutMs = 2500;

    // The session bus; tests pass a bus of their own.
    explicit DesktopNotifier(QObject* parent = nullptr);
    explicit DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);
    ~DesktopNotifier() override;

    // Posts the notice; a second post replaces the first. False when no
    // service took it.
    bool post(const Notice& notice);
    // Whether the server shows "打开" (it may show no actions at all); known
    // after a post that went through.
    bool offersOpen() const { return m_offersOpen; }
    bool isShown() const { return m_id != 0; }
    // Takes the notification back, so that no button is left that nothing
    // answers any more. Nothing when none is shown.
    void withdraw();

signals:
    // The user chose "打开". The activation token, when the server gives one,
    // is in XDG_ACTIVATION_TOKEN for the window to be shown.
    void opened();
    // The notification is gone: dismissed, expired, withdrawn, or its server
    // left the bus.
    void closed();

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onActivationToken(uint id, const QString& token);
    void onNotificationClosed(uint id, uint reason);
    void onServerGone();

private:
    std::unique_ptr<QDBusConnection> m_bus;
    uint m_id = 0;
    bool m_offersOpen = false;
    bool m_listening = false;
};
