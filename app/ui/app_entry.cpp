// The application module's entry: the engine calls it with its view once the
// native plug-ins are registered.

#include "engine/app_module.h"
#include "preview_image_provider.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

extern "C" Q_DECL_EXPORT int tideglassAppMain(void* view, int, const char* const*)
{
    // The module reads no arguments, settings or files.
    auto* quickView = static_cast<QQuickView*>(view);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    quickView->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    tideglass::ui::installPreviewImages(*quickView->engine());
    quickView->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tideglass/qml/Main.qml")));
    return quickView->status() == QQuickView::Ready ? 0 : 1;
}
