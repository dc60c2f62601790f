/*
 * Checks a message queue without a GUI: messages appear in the order given, each leaves by
 * dismissal or when its time runs out, and the host reached through a page's item survives that
 * page.
 */
#include "message_host.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links in the static QML plugin, which the inline page's Tideglass import needs.
Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass::ui;

class MessageHostTest : public QObject {
    Q_OBJECT

private slots:
    void showsOneAtATimeInOrder()
    {
        MessageHost host;
        QVERIFY(!host.showing());
        host.show("Downloading HD wallpaper...");
        host.show("Downloading 4K wallpaper...");
        host.show("Download failed: Exception: Failed to download file", true);
        QCOMPARE(host.text(), QString("Downloading HD wallpaper..."));
        // The message on display is not counted: three given, one current, two waiting.
        QCOMPARE(host.queuedCount(), 2);
        host.dismiss();
        QCOMPARE(host.text(), QString("Downloading 4K wallpaper..."));
        // The flag follows the current message; the failure still queued does not set it.
        QVERIFY(!host.failure());
        host.dismiss();
        QCOMPARE(host.text(), QString("Download failed: Exception: Failed to download file"));
        QVERIFY(host.failure());
        host.dismiss();
        QVERIFY(!host.showing());
    }

    void eachMessageEndsAfterItsDuration()
    {
        MessageHost host;
        QCOMPARE(MessageHost::defaultDurationMs, 4000);
        host.show("first", false, 30);
        host.show("second", true, 60);
        // Attached after both calls, so the change that put up "first" is not among the two
        // counted.
        QSignalSpy changes(&host, &MessageHost::currentChanged);
        QTRY_COMPARE(host.text(), QString("second"));
        QTRY_VERIFY(!host.showing());
        QCOMPARE(changes.count(), 2); // second shown, then nothing
    }

    void aMessageOutlivesThePageThatAskedForIt()
    {
        QQmlEngine engine;
        QQmlComponent page(&engine);
        page.setData("import QtQuick\nimport Tideglass\nItem {}", QUrl());
        QObject* item = page.create();
        // QPointer becomes null if the host is destroyed, for instance along with the item.
        const QPointer<MessageHost> host = MessageHost::of(item);
        QVERIFY(host);
        delete item; // the page closes while its action still runs
        host->show("Saved to /tmp/x.mp4");
        QCOMPARE(host->text(), QString("Saved to /tmp/x.mp4"));
        QCOMPARE(MessageHost::of(page.create()), host); // one host per window
    }
};

QTEST_GUILESS_MAIN(MessageHostTest)
#include "tst_message_host.moc"
