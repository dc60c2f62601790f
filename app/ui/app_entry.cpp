// The application module's entry: the engine calls it with its view once the
// native plug-ins are registered.

#include "core/owned_threads.h"
#include "engine/app_module.h"
#include "preview_image_provider.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

extern "C" Q_DECL_EXPORT int tideglassAppMain(void* view, int, const char* const*)
{
    // The module reads no arguments, settings or files.
    auto* quickView = static_cast<QQuickView*>(view);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    std::setlocale(LC_NUMERIC, "C"); // the video player parses numbers the C way
    quickView->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    tideglass::ui::installPreviewImages(*quickView->engine());
    quickView->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tideglass/qml/Main.qml")));
    return quickView->status() == QQuickView::Ready ? 0 : 1;
}

// Transfers still running when the window goes are stopped and waited for,
// and the screens' pending work ends while the screens still exist.
extern "C" Q_DECL_EXPORT void tideglassAppStop(void*)
{
    tideglass::settleBackgroundWork();
}
