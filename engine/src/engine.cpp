// The embedding interface over Qt Quick: an engine is a QQuickView that runs
// the application module's entry; its frames are Qt Quick's scene graph
// frames, always drawn with OpenGL (the video output renders into it).

#define TIDEGLASS_ENGINE_IMPLEMENTATION
#include "engine.h"

#include "engine/app_module.h"
#include "engine_logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <clocale>
#include <iostream>

#ifdef Q_OS_WIN
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
// After windows.h, which it builds on.
#  include <shellscalingapi.h>
#endif

namespace {

// The engine creates the application object on first use; a host that made
// one itself keeps it.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tideglass";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

// Fonts shipped in fonts/ beside the executable, for systems that lack the
// ones the style asks for (the Windows package brings Roboto).
void addBundledFonts()
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList fonts = folder.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
    for (const QString& font : fonts)
        QFontDatabase::addApplicationFont(folder.filePath(font));
}

// Relative paths are taken from the executable's folder, whatever the
// working directory is.
QString resolvedPath(const wchar_t* path)
{
    const QString text = path ? QString::fromWCharArray(path) : QString();
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QDir::fromNativeSeparators(text));
}

void runNextFrameCallback(TideglassEngine* engine)
{
    const TideglassNextFrameCallback callback = std::exchange(engine->nextFrameCallback, nullptr);
    if (callback)
        callback(engine->nextFrameContext);
}

// The callback runs after the next presented frame. A window that is not
// shown yet presents nothing, so for it the frame counts as ready once the
// module has put its content into the view: the host shows the window then,
// and Qt presents that content as its first frame.
void armNextFrameCallback(TideglassEngine* engine)
{
    QQuickView* view = engine->view;
    if (!view)
        return;
    const auto once = Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection);
    if (view->isExposed()) {
        QObject::connect(
            view, &QQuickWindow::frameSwapped, view, [engine] { runNextFrameCallback(engine); }, once);
    } else if (view->rootObject()) {
        QTimer::singleShot(0, view, [engine] { runNextFrameCallback(engine); });
    } else {
        QObject::connect(
            view, &QQuickView::statusChanged, view, [engine] { armNextFrameCallback(engine); }, once);
    }
}

#ifdef Q_OS_WIN
// The host re-parents the view's window into its own top-level window with
// SetParent, which keeps the window's style, so the view's window must be a
// child window from the start, and shown: Qt draws only into a window that it
// shows. Until the host takes it, it waits in a hidden native window of the
// engine's own, invisible with it.
void parkAsChildWindow(TideglassViewController& controller)
{
    const HWND parking = CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
    controller.parking.reset(QWindow::fromWinId(reinterpret_cast<WId>(parking)));
    controller.window->setParent(controller.parking.get());
    controller.window->show();
}

void destroyParking(TideglassViewController& controller)
{
    if (!controller.parking)
        return;
    const HWND parking = reinterpret_cast<HWND>(controller.parking->winId());
    controller.parking.reset(); // a foreign window's QWindow leaves the native one alone
    DestroyWindow(parking);
}
#endif

bool loadAppModule(TideglassEngine* engine)
{
    engine->appModule.setFileName(engine->appModulePath);
    if (!engine->appModule.load()) {
        qCWarning(lcEngine).noquote() << "Cannot load the application module:" << engine->appModule.errorString();
        return false;
    }
    const QByteArray entryName =
        engine->entrypointName.isEmpty() ? QByteArray(TIDEGLASS_APP_DEFAULT_ENTRY) : engine->entrypointName;
    if (!engine->appModule.resolve(entryName.constData())) {
        qCWarning(lcEngine).noquote() << "The application module has no entry" << entryName;
        return false;
    }
    return true;
}

// The module may start loading its QML before the view exists: making the
// view's window loads and probes the OpenGL driver, tens of milliseconds in
// which the QML engine's loading thread works on its own, up to the first QML
// plug-in whose set-up for the engine has to run on the GUI thread.
void preloadAppModule(TideglassEngine* engine, QQmlEngine* qmlEngine)
{
    if (const auto preload = reinterpret_cast<TideglassAppPreload>(engine->appModule.resolve(TIDEGLASS_APP_PRELOAD)))
        preload(qmlEngine);
}

// The module's entry runs from the event loop, after the host has registered
// its plug-ins.
void scheduleAppEntry(TideglassEngine* engine)
{
    QTimer::singleShot(0, engine->view, [engine] {
        const auto entry = reinterpret_cast<TideglassAppEntry>(engine->appModule.resolve(
            engine->entrypointName.isEmpty() ? TIDEGLASS_APP_DEFAULT_ENTRY : engine->entrypointName.constData()));
        std::vector<const char*> arguments;
        for (const QByteArray& argument : engine->arguments)
            arguments.push_back(argument.constData());
        if (entry(engine->view, int(arguments.size()), arguments.empty() ? nullptr : arguments.data()) != 0)
            qCWarning(lcEngine) << "The application module did not start";
    });
}

// Lets the module end its background work while its objects still exist.
void stopAppModule(TideglassViewController& controller)
{
    QLibrary& module = controller.engine->appModule;
    if (!module.isLoaded())
        return;
    if (const auto stop = reinterpret_cast<TideglassAppStop>(module.resolve(TIDEGLASS_APP_STOP)))
        stop(controller.window.get());
}

// The module approves from its own code, such as a button's handler; the
// host's callback runs later, from the event loop, so that the host may
// destroy the view controller in it.
void approveClose(void* context)
{
    auto* controller = static_cast<TideglassViewController*>(context);
    QTimer::singleShot(0, controller->window.get(), [controller] {
        if (const TideglassCloseApprovedCallback callback = std::exchange(controller->closeApproved, nullptr))
            callback(controller->closeApprovedContext);
    });
}

} // namespace

extern "C" {

TideglassEngineRef tideglassEngineCreate(const TideglassEngineProperties* properties)
{
    if (!properties)
        return nullptr;
#ifdef Q_OS_WIN
    // Qt's regular expressions keep a JIT stack per thread in a thread_local
    // with a destructor, which MinGW's emulated TLS runs on freed storage when
    // a thread that matched one ends: the interpreter, which needs no such
    // stack, is plenty for the short patterns matched here.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif
    ensureApplication();
    // Once, here, before any thread of the application runs (setlocale is not
    // thread-safe) and after the application object has taken the system's
    // locale: libmpv reads and writes numbers the C way and refuses to start
    // under any other number format.
    std::setlocale(LC_NUMERIC, "C");
    addBundledFonts();
    // Before any window exists: the video output draws with OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    auto engine = std::make_unique<TideglassEngine>();
    engine->appModulePath = resolvedPath(properties->appModulePath);
    engine->entrypointName = properties->entrypointName ? QByteArray(properties->entrypointName) : QByteArray();
    for (int i = 0; i < properties->entrypointArgumentCount; ++i)
        engine->arguments.append(QByteArray(properties->entrypointArguments[i]));
    return engine.release();
}

TideglassViewControllerRef tideglassViewControllerCreate(int width, int height, TideglassEngineRef engine)
{
    std::unique_ptr<TideglassEngine> owned(engine); // taken over whatever happens
    if (!owned || !loadAppModule(owned.get()))
        return nullptr;
    auto controller = std::make_unique<TideglassViewController>();
    controller->qmlEngine = std::make_unique<QQmlEngine>();
    preloadAppModule(owned.get(), controller->qmlEngine.get());
    controller->window = std::make_unique<QQuickView>(controller->qmlEngine.get(), nullptr);
    controller->window->setResizeMode(QQuickView::SizeRootObjectToView);
    controller->window->resize(width, height);
#ifdef Q_OS_WIN
    parkAsChildWindow(*controller);
#endif
    controller->view.window = controller->window.get();
    owned->view = controller->window.get();
    controller->engine = std::move(owned);
    scheduleAppEntry(controller->engine.get());
    return controller.release();
}

void tideglassViewControllerDestroy(TideglassViewControllerRef controller)
{
    if (!controller)
        return;
    stopAppModule(*controller);
    controller->engine->view = nullptr;
    controller->window.reset(); // the QML scene goes before the module's code is unloaded
    controller->qmlEngine.reset();
#ifdef Q_OS_WIN
    destroyParking(*controller);
#endif
    delete controller;
}

TideglassViewRef tideglassViewControllerGetView(TideglassViewControllerRef controller)
{
    return controller ? &controller->view : nullptr;
}

void* tideglassViewGetNativeWindow(TideglassViewRef view)
{
    if (!view)
        return nullptr;
#ifdef Q_OS_WIN
    return reinterpret_cast<void*>(view->window->winId());
#else
    // Elsewhere the view's own window is the top-level window the host shows.
    return view->window;
#endif
}

int tideglassViewControllerHandleTopLevelWindowMessage(TideglassViewControllerRef, void*, uint32_t, uintptr_t, intptr_t,
                                                       intptr_t*)
{
    return 0; // Qt handles its own window's messages; the host's stay the host's
}

int tideglassViewControllerRequestClose(TideglassViewControllerRef controller, TideglassCloseApprovedCallback callback,
                                        void* context)
{
    if (!controller)
        return 1;
    QLibrary& module = controller->engine->appModule;
    const auto request = module.isLoaded()
                             ? reinterpret_cast<TideglassAppRequestClose>(module.resolve(TIDEGLASS_APP_REQUEST_CLOSE))
                             : nullptr;
    if (!request)
        return 1;
    controller->closeApproved = callback;
    controller->closeApprovedContext = context;
    if (request(controller->window.get(), approveClose, controller) == 0)
        return 0;
    controller->closeApproved = nullptr;
    return 1;
}

void tideglassViewControllerForceRedraw(TideglassViewControllerRef controller)
{
    if (controller && controller->window)
        controller->window->update();
}

void tideglassEngineSetNextFrameCallback(TideglassEngineRef engine, TideglassNextFrameCallback callback, void* context)
{
    if (!engine)
        return;
    engine->nextFrameCallback = callback;
    engine->nextFrameContext = context;
    armNextFrameCallback(engine);
}

void tideglassEngineReloadSystemFonts(TideglassEngineRef)
{
    // Qt reads the system's fonts through fontconfig (or DirectWrite), which
    // notices new fonts by itself.
}

TideglassPluginRegistrarRef tideglassEngineGetPluginRegistrar(TideglassEngineRef engine, const char* pluginName)
{
    if (!engine || !pluginName)
        return nullptr;
    auto& registrar = engine->registrars[pluginName];
    if (!registrar)
        registrar = std::make_unique<TideglassPluginRegistrar>(TideglassPluginRegistrar{engine, pluginName});
    return registrar.get();
}

unsigned tideglassMonitorDpi(void* monitor)
{
#ifdef Q_OS_WIN
    // The Windows host hands over an HMONITOR; the system knows its DPI
    // (the process is per-monitor DPI aware, so this is the effective DPI).
    HMONITOR handle =
        monitor ? static_cast<HMONITOR>(monitor) : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (FAILED(GetDpiForMonitor(handle, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        return 96;
    return dpiX;
#else
    ensureApplication();
    const QScreen* screen = monitor ? static_cast<QScreen*>(monitor) : QGuiApplication::primaryScreen();
    return screen ? unsigned(96 * screen->devicePixelRatio()) : 96;
#endif
}

void tideglassResyncOutputStreams(void)
{
    std::ios::sync_with_stdio(true);
}

} // extern "C"
