// Keeping the display on over the session bus: without a screen saver
// service nothing happens and the session is told once; with one, playing
// inhibits it and stopping withdraws that cookie. Runs on a private bus.

#include "platform/display_keep_awake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

using tideglass::DisplayKeepAwake;

namespace {

// Stands in for the desktop's screen saver.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList inhibitions; // "application: reason"
    QList<uint> cookiesGiven;
    QList<uint> withdrawn;

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        inhibitions.append(application + QStringLiteral(": ") + reason);
        cookiesGiven.append(uint(100 + cookiesGiven.size()));
        return cookiesGiven.last();
    }
    void UnInhibit(uint cookie) { withdrawn.append(cookie); }
};

QStringList infoMessages;

void collectInfo(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtInfoMsg)
        infoMessages.append(message);
}

} // namespace

class TestDisplayKeepAwake : public QObject {
    Q_OBJECT

private slots:
    void withoutServiceNothingHappensAndTheSessionIsToldOnce();
    void playingInhibitsAndStoppingWithdraws();
};

void TestDisplayKeepAwake::withoutServiceNothingHappensAndTheSessionIsToldOnce()
{
    infoMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectInfo);
    {
        DisplayKeepAwake first;
        first.setPlaying(true);
        QVERIFY(first.isPlaying());
        first.setPlaying(false);
        first.setPlaying(true);
        DisplayKeepAwake second;
        second.setPlaying(true);
    }
    qInstallMessageHandler(previous);
    QCOMPARE(infoMessages.size(), 1);
    QVERIFY2(infoMessages.first().contains("no freedesktop screen saver service"), qPrintable(infoMessages.first()));
}

void TestDisplayKeepAwake::playingInhibitsAndStoppingWithdraws()
{
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("No session bus (dbus-run-session is missing)");
    FakeScreenSaver screenSaver;
    QDBusConnection serviceSide = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "screen-saver");
    QVERIFY(serviceSide.registerObject("/org/freedesktop/ScreenSaver", &screenSaver, QDBusConnection::ExportAllSlots));
    QVERIFY(serviceSide.registerService("org.freedesktop.ScreenSaver"));
    QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.ScreenSaver"));

    auto keepAwake = std::make_unique<DisplayKeepAwake>();
    keepAwake->setPlaying(true);
    keepAwake->setPlaying(true);
    QTRY_COMPARE(screenSaver.inhibitions, QStringList{"Tideglass: Playing a video"});
    keepAwake->setPlaying(false);
    QTRY_COMPARE(screenSaver.withdrawn, QList<uint>{100});

    // Stopped before the answer came: the cookie is withdrawn when it arrives.
    keepAwake->setPlaying(true);
    keepAwake->setPlaying(false);
    QTRY_COMPARE(screenSaver.withdrawn, (QList<uint>{100, 101}));

    // Going away while playing withdraws too.
    keepAwake->setPlaying(true);
    QTRY_COMPARE(screenSaver.cookiesGiven.size(), 3);
    keepAwake.reset();
    QTRY_COMPARE(screenSaver.withdrawn, (QList<uint>{100, 101, 102}));
    QCOMPARE(screenSaver.inhibitions.size(), 3);

    // Going away before the answer came: the cookie is withdrawn when it arrives.
    keepAwake = std::make_unique<DisplayKeepAwake>();
    keepAwake->setPlaying(true);
    keepAwake.reset();
    QTRY_COMPARE(screenSaver.withdrawn, (QList<uint>{100, 101, 102, 103}));
    QCOMPARE(screenSaver.inhibitions.size(), 4);

    serviceSide.unregisterService("org.freedesktop.ScreenSaver");
    QDBusConnection::disconnectFromBus("screen-saver");
}

QTEST_GUILESS_MAIN(TestDisplayKeepAwake)
#include "tst_display_keep_awake.moc"
