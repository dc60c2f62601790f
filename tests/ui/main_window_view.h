#pragma once
// The application's window as the view tests open it, and its screenshots.

#include "preview_image_provider.h"
#include "temporary_cache.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSize>
#include <QString>
#include <QTest>

#include <memory>

namespace tideglass::test {

// Main.qml in a view of that size whose root follows the view; not shown yet.
// Check its status(): QQuickView::Ready once it loaded. Its previews are kept
// in a cache folder of the test program's own, never the user's.
inline std::unique_ptr<QQuickView> loadMainWindow(QSize size)
{
    static const TemporaryCache cache;
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath("qrc:/qt/qml");
    ui::installPreviewImages(*view->engine());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    view->setSource(QUrl("qrc:/qt/qml/Tideglass/qml/Main.qml"));
    // The home screen makes its main pane in the background; the tests start
    // from the whole screen.
    const QObject* mainPane = view->rootObject() ? view->rootObject()->findChild<QObject*>("mainPane") : nullptr;
    const auto paneMade = [mainPane] { return mainPane->property("item").value<QObject*>() != nullptr; };
    if (mainPane && !QTest::qWaitFor(paneMade))
        qWarning("The home screen's main pane was not made");
    return view;
}

// Saves what the window shows as NAME.png in the folder that
// TIDEGLASS_SCREENSHOT_DIR names; nothing without it.
inline void saveScreenshot(QQuickWindow& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("TIDEGLASS_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        window.grabWindow().save(folder + "/" + name + ".png");
}

} // namespace tideglass::test
