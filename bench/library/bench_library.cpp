// Opens the application's window on the Downloaded pane of the HOME it is
// given and prints, as one JSON line, how long after the click the rows'
// names were shown, how long until every shown row had its thumbnail (or
// its "cannot be played" line), and the process's memory before and at the
// end. Run by bench/library/run.sh.

#include "engine/plugin_registration.h"
#include "main_window_view.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

namespace {

constexpr int giveUpMs = 180000;

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double memoryMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024 : -1;
}

QList<QQuickItem*> itemsBelow(QQuickItem* root)
{
    QList<QQuickItem*> items;
    for (QQuickItem* child : root->childItems())
        items << child << itemsBelow(child);
    return items;
}

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    for (QQuickItem* item : itemsBelow(root))
        if (item->objectName() == name && item->isVisible())
            return item;
    return nullptr;
}

// The rows inside the list's viewport.
QList<QQuickItem*> shownRows(QQuickItem* list)
{
    QList<QQuickItem*> rows;
    const QRectF viewport = list->mapRectToScene(list->boundingRect());
    for (QQuickItem* item : itemsBelow(list)) {
        if (!item->property("file").isValid() || !item->isVisible())
            continue;
        if (viewport.intersects(item->mapRectToScene(item->boundingRect())))
            rows << item;
    }
    return rows;
}

// Whether the row shows its thumbnail, or says that it cannot be played.
bool rowFinished(QQuickItem* row)
{
    return findItem(row, QStringLiteral("thumbnail")) || !row->property("playable").toBool();
}

// Spins the event loop until done() or the limit; the milliseconds it took.
qint64 waitFor(const QElapsedTimer& clock, const std::function<bool()>& done)
{
    while (!done()) {
        if (clock.elapsed() > giveUpMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return clock.elapsed();
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    std::setlocale(LC_NUMERIC, "C");             // as the engine does, for libmpv
    tideglassVideoOutputPluginRegister(nullptr); // as the host does
    // The window that tests load keeps its caches in a folder of its own; the
    // second start of a run must find the first one's thumbnails.
    const QByteArray cacheFolder = qgetenv("XDG_CACHE_HOME");
    const std::unique_ptr<QQuickView> view = tideglass::test::loadMainWindow({1280, 900});
    qputenv("XDG_CACHE_HOME", cacheFolder);
    if (view->status() != QQuickView::Ready)
        return 1;
    // The click comes once the window has shown its first frame, as a user's
    // would: until then the home screen still makes its panes asynchronously,
    // and a Downloaded pane asked for that early is not made at all (Qt
    // reports its required pages missing). The connection is queued, so the
    // home screen hears of the frame first.
    bool presented = false;
    QObject::connect(view.get(), &QQuickWindow::frameSwapped, view.get(), [&presented] { presented = true; });
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()) || !QTest::qWaitFor([&presented] { return presented; }))
        return 1;
    QQuickItem* root = view->rootObject();
    const double rssBefore = memoryMiB("VmRSS");
    QQuickItem* button = findItem(root, QStringLiteral("downloadedButton"));
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());

    QQuickItem* list = nullptr;
    const qint64 namesMs = waitFor(clock, [&] {
        list = findItem(root, QStringLiteral("downloadList"));
        return list && !shownRows(list).isEmpty() && findItem(list, QStringLiteral("fileName"));
    });
    if (namesMs < 0) {
        std::fprintf(stderr, "The pane showed no rows\n");
        return 1;
    }
    int rows = 0;
    const qint64 thumbnailsMs = waitFor(clock, [&] {
        const QList<QQuickItem*> shown = shownRows(list);
        rows = int(shown.size());
        return std::all_of(shown.begin(), shown.end(), rowFinished);
    });
    // The rows made beyond the view have asked for theirs too: the second
    // start then finds every one of them in the cache.
    waitFor(clock, [&] {
        QList<QQuickItem*> made;
        for (QQuickItem* item : itemsBelow(list))
            if (item->property("file").isValid())
                made << item;
        return std::all_of(made.begin(), made.end(), rowFinished);
    });
    std::printf("{\"files\": %d, \"namesMs\": %lld, \"shownRows\": %d, \"thumbnailsMs\": %lld, "
                "\"rssBeforeMiB\": %.1f, \"rssAfterMiB\": %.1f, \"peakRssMiB\": %.1f}\n",
                list ? list->property("count").toInt() : 0, namesMs, rows, thumbnailsMs, rssBefore, memoryMiB("VmRSS"),
                memoryMiB("VmHWM"));
    return namesMs < 0 || thumbnailsMs < 0 ? 1 : 0;
}
