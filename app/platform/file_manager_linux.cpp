/*
 * Asks the file manager on the session bus to show the file. When that service is neither running
 * nor startable, or the message cannot be sent, the desktop opens the file's folder instead,
 * without a selection.
 */
#include "file_manager.h"

#include "platform_logging.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tideglass {
namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool fileManagerOnBus(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    const QDBusConnectionInterface* services = bus.interface();
    if (services->isServiceRegistered(fileManagerService))
        return true;
    // A file manager that is not running yet counts too: the bus starts an activatable service
    // when a call is sent to it.
    const QDBusReply<QStringList> startable = services->activatableServiceNames();
    return startable.isValid() && startable.value().contains(fileManagerService);
}

} // namespace

void showInFileManager(const QString& file)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (fileManagerOnBus(bus)) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                           fileManagerService, QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
        // The file manager answers when it likes; nothing waits for it.
        if (bus.send(call))
            return;
    }
    qCDebug(lcPlatform).noquote() << "No file manager on the session bus; opening the folder of" << file;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

} // namespace tideglass
