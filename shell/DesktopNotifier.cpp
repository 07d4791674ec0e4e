#include "DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// The keys of our one action. "default" is what most servers run on a click
// on the notification and show no button for; "open" is the button.
const QString kDefaultAction = QStringLiteral("default");
const QString kOpenAction = QStringLiteral("open");

// The program's name and the icon's name in the icon theme, as the package
// installs it.
const QString kAppName = QStringLiteral("Paydove");
const QString kAppIcon = QStringLiteral("paydove");

QDBusMessage call(const QDBusConnection& bus, const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, DesktopNotifier::kCallTimeoutMs);
}
}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : DesktopNotifier(QDBusConnection::sessionBus(), parent) {}

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(std::make_unique<QDBusConnection>(bus))
{
}

DesktopNotifier::~DesktopNotifier() = default;

bool DesktopNotifier::post(const Notice& notice)
{
    if (!m_bus->isConnected())
        return false;
    // Asking first what the server can do also finds out whether there is
    // one: the bus answers at once for a name nobody owns and none can start.
    const QDBusMessage capabilities = call(*m_bus, QStringLiteral("GetCapabilities"));
    if (capabilities.type() != QDBusMessage::ReplyMessage || capabilities.arguments().isEmpty())
        return false;
    const QStringList can = capabilities.arguments().constFirst().toStringList();
    const bool markup = can.contains(QStringLiteral("body-markup"));

    if (!m_listening) {
        m_bus->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                       SLOT(onActionInvoked(uint, QString)));
        m_bus->connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
                       SLOT(onActivationToken(uint, QString)));
        m_bus->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                       SLOT(onNotificationClosed(uint, uint)));
        auto* watcher = new QDBusServiceWatcher(kService, *m_bus, QDBusServiceWatcher::WatchForUnregistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &DesktopNotifier::onServerGone);
        m_listening = true;
    }

    QStringList actions;
    if (notice.withOpen)
        actions = {kDefaultAction, QStringLiteral("打开"), kOpenAction, QStringLiteral("打开")};
    QVariantMap hints;
    if (!notice.desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), notice.desktopEntry);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));  // normal
    const QString body = markup ? notice.body.toHtmlEscaped() : notice.body;
    // Kept until the user answers it: an amount due is not news that
    // goes stale in a few seconds.
    const int neverExpires = 0;
    const QDBusMessage reply = call(*m_bus, QStringLiteral("Notify"),
                                    {kAppName, m_id, kAppIcon, notice.title, body, actions, hints, neverExpires});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    m_id = reply.arguments().constFirst().toUInt();
    m_offersOpen = notice.withOpen && can.contains(QStringLiteral("actions"));
    return m_id != 0;
}

void DesktopNotifier::withdraw()
{
    if (m_id == 0)
        return;
    const uint id = m_id;
    m_id = 0;
    // Waited for, so that it reaches the server also when the program ends next.
    call(*m_bus, QStringLiteral("CloseNotification"), {id});
    emit closed();
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action)
{
    if (id != 0 && id == m_id && (action == kDefaultAction || action == kOpenAction))
        emit opened();
}

void DesktopNotifier::onActivationToken(uint id, const QString& token)
{
    // Wayland lets a program bring its window forward only with the token of
    // the user's click; Qt's Wayland support looks for it there when the
    // window asks to be activated.
    if (id != 0 && id == m_id && !token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}

void DesktopNotifier::onNotificationClosed(uint id, uint /*reason*/)
{
    if (id == 0 || id != m_id)
        return;
    m_id = 0;
    emit closed();
}

void DesktopNotifier::onServerGone()
{
    if (m_id == 0)
        return;
    m_id = 0;
    emit closed();
}
