#pragma once
// A notification server of the tests' own, on the session bus the test runs
// under (dbus-run-session): it owns org.freedesktop.Notifications, records
// every call, and sends the signals a desktop sends when the user opens or
// dismisses a notification. It answers on a thread of its own, so that a
// caller in the test's thread may wait on it.

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

class NotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString method;
        QVariantList arguments;
    };
    explicit NotificationService(QStringList capabilities) : m_capabilities(std::move(capabilities)) {}

    std::vector<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public slots:
    Q_SCRIPTABLE QStringList GetCapabilities()
    {
        record(QStringLiteral("GetCapabilities"), {});
        return m_capabilities;
    }
    Q_SCRIPTABLE uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                             const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        record(QStringLiteral("Notify"), {appName, replacesId, appIcon, summary, body, actions, hints, timeout});
        QMutexLocker lock(&m_mutex);
        return replacesId != 0 ? replacesId : ++m_lastId;
    }
    Q_SCRIPTABLE void CloseNotification(uint id) { record(QStringLiteral("CloseNotification"), {id}); }
    Q_SCRIPTABLE QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("Paydove tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test server");
    }

signals:
    Q_SCRIPTABLE void NotificationClosed(uint id, uint reason);
    Q_SCRIPTABLE void ActionInvoked(uint id, const QString& actionKey);
    Q_SCRIPTABLE void ActivationToken(uint id, const QString& token);

private:
    void record(const QString& method, const QVariantList& arguments)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.push_back({method, arguments});
    }

    const QStringList m_capabilities;
    mutable QMutex m_mutex;
    std::vector<Call> m_calls;
    uint m_lastId = 0;
};

class NotificationServer {
public:
    explicit NotificationServer(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body"),
                                                            QStringLiteral("body-markup")})
        : m_service(new NotificationService(std::move(capabilities))),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification-server")))
    {
        // Registered first: the bus gives the object a helper child, which
        // must move with it.
        m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), m_service,
                             QDBusConnection::ExportScriptableContents);
        m_thread.start();
        m_service->moveToThread(&m_thread);
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~NotificationServer()
    {
        leave();
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
        // Gone in its own thread, where the bus relays its signals.
        QObject::connect(&m_thread, &QThread::finished, m_service, &QObject::deleteLater);
        m_thread.quit();
        m_thread.wait();
    }
    NotificationServer(const NotificationServer&) = delete;
    NotificationServer& operator=(const NotificationServer&) = delete;

    bool registered() const { return m_registered; }
    // The server goes away, as when the desktop's shell restarts.
    void leave()
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }

    std::vector<NotificationService::Call> calls(const QString& method) const
    {
        std::vector<NotificationService::Call> found;
        for (const auto& call : m_service->calls()) {
            if (call.method == method)
                found.push_back(call);
        }
        return found;
    }

    // What a desktop sends when the user clicks a button, dismisses, ….
    void invokeAction(uint id, const QString& key)
    {
        QMetaObject::invokeMethod(m_service, [this, id, key] { emit m_service->ActionInvoked(id, key); });
    }
    void sendToken(uint id, const QString& token)
    {
        QMetaObject::invokeMethod(m_service, [this, id, token] { emit m_service->ActivationToken(id, token); });
    }
    void closeByUser(uint id)
    {
        QMetaObject::invokeMethod(m_service, [this, id] { emit m_service->NotificationClosed(id, 2); });
    }

private:
    QThread m_thread;
    NotificationService* m_service;
    QDBusConnection m_bus;
    bool m_registered = false;
};
