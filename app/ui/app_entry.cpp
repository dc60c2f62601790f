// The application module's entry: the engine calls it with its view once the
// native plug-ins are registered.

#include "core/owned_threads.h"
#include "download_list.h"
#include "engine/app_module.h"
#include "preview_image_provider.h"
#include "quit_confirmation.h"
#include "repository/built_in_catalogue.h"
#include "site/catalogue_address.h"
#include "ui_logging.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include <optional>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

namespace {

QUrl mainScreen()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Tideglass/qml/Main.qml"));
}

// The window's content as the preload started loading it. Until the view has
// made it, it holds the loaded types in the engine's cache, where the view's
// own, synchronous load finds them, or waits for them to be done.
QPointer<QQmlComponent> mainScreenLoading;

// Filling the font database (fontconfig reads its configuration and its
// caches) takes some 4 ms, which would otherwise fall to the QML loading
// thread or the GUI thread when the first text asks for a font. The database
// is thread-safe: whoever asks while it is being filled waits for it.
void fillFontDatabaseInTheBackground()
{
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
}

// What the window's content needs of the engine before it is loaded: the
// style of its controls and where its module lies.
void prepareEngine(QQmlEngine& engine)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

// The value of `--site ORIGIN` or `--site=ORIGIN`, the last one given.
std::optional<QString> siteOption(int count, const char* const* arguments)
{
    std::optional<QString> site;
    for (int i = 0; i < count; ++i) {
        const QString argument = QString::fromUtf8(arguments[i]);
        if (argument == QLatin1String("--site") && i + 1 < count)
            site = QString::fromUtf8(arguments[++i]);
        else if (argument.startsWith(QLatin1String("--site=")))
            site = argument.mid(7);
    }
    return site;
}

} // namespace

// The engine's loading thread reads and links the window's QML while the
// engine makes the view, whose window and OpenGL driver take the GUI thread
// for tens of milliseconds.
extern "C" Q_DECL_EXPORT void tideglassAppPreload(void* qmlEngine)
{
    auto& engine = *static_cast<QQmlEngine*>(qmlEngine);
    fillFontDatabaseInTheBackground();
    prepareEngine(engine);
    mainScreenLoading = new QQmlComponent(&engine, mainScreen(), QQmlComponent::Asynchronous, &engine);
}

extern "C" Q_DECL_EXPORT int tideglassAppMain(void* view, int argumentCount, const char* const* arguments)
{
    const std::optional<QString> site = siteOption(argumentCount, arguments);
    if (!tideglass::applyCatalogueAddress(site)) {
        qCWarning(tideglass::lcUi).noquote() << "--site is not an http or https origin, ignored:" << *site;
        tideglass::applyCatalogueAddress(std::nullopt);
    }
    // Served once the screens first ask for it, after the first frame.
    tideglass::serveBuiltInCatalogueOnFirstUse();
    auto* quickView = static_cast<QQuickView*>(view);
    if (!mainScreenLoading)
        prepareEngine(*quickView->engine());
    tideglass::ui::installPreviewImages(*quickView->engine());
    quickView->setSource(mainScreen());
    delete mainScreenLoading;
    return quickView->status() == QQuickView::Ready ? 0 : 1;
}

// Transfers still running when the window goes are stopped and waited for,
// and the screens' pending work ends while the screens still exist; the
// built-in catalogue, which they may have been talking to, goes after them.
extern "C" Q_DECL_EXPORT void tideglassAppStop(void*)
{
    tideglass::settleBackgroundWork();
    tideglass::stopBuiltInCatalogue();
}

// A close of the window while downloads run waits for the user's answer.
extern "C" Q_DECL_EXPORT int tideglassAppRequestClose(void* view, TideglassAppCloseApproval approve, void* context)
{
    const QQuickItem* root = static_cast<QQuickView*>(view)->rootObject();
    const QPointer<tideglass::ui::QuitConfirmation> confirmation =
        root ? tideglass::ui::QuitConfirmation::of(root) : nullptr;
    if (!confirmation)
        return 1;
    return confirmation->requestClose(tideglass::ui::DownloadList::of(root), [approve, context] { approve(context); })
               ? 1
               : 0;
}
