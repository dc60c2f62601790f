// The Linux host: the same start, run and stop as the Windows host, over the
// engine's embedding interface. Here the view's own window is the top-level
// window, so the host titles, shows and watches that window.

#include "engine/embedder.h"
#include "engine/plugin_registration.h"
#include "product.h"
#include "window_placement.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char windowTitle[] = TIDEGLASS_PRODUCT_TITLE;
constexpr int windowWidth = 1280;
constexpr int windowHeight = 720;

struct EngineProject {
    std::wstring assetsPath = L"data/assets";
    std::wstring icuDataPath = L"data/icudtl.dat";
    std::wstring appModulePath = L"data/app.so";
    std::string entrypointName;
    std::vector<std::string> entrypointArguments;
};

TideglassEngineRef createEngine(const EngineProject& project)
{
    std::vector<const char*> arguments;
    for (const std::string& argument : project.entrypointArguments)
        arguments.push_back(argument.c_str());
    const TideglassEngineProperties properties{
        project.assetsPath.c_str(),
        project.icuDataPath.c_str(),
        project.appModulePath.c_str(),
        project.entrypointName.c_str(),
        int(arguments.size()),
        arguments.empty() ? nullptr : arguments.data(),
        0,
        0,
    };
    return tideglassEngineCreate(&properties);
}

void registerNativePlugins(TideglassEngineRef engine)
{
    tideglassVideoLibsPluginRegister(tideglassEngineGetPluginRegistrar(engine, TIDEGLASS_VIDEO_LIBS_PLUGIN_NAME));
    tideglassVideoOutputPluginRegister(tideglassEngineGetPluginRegistrar(engine, TIDEGLASS_VIDEO_OUTPUT_PLUGIN_NAME));
    tideglassSystemVolumePluginRegister(tideglassEngineGetPluginRegistrar(engine, TIDEGLASS_SYSTEM_VOLUME_PLUGIN_NAME));
}

struct ShownWindow {
    QWindow* window;
    bool maximized;
};

void showWindow(void* context)
{
    const auto* shown = static_cast<const ShownWindow*>(context);
    if (shown->maximized)
        shown->window->showMaximized();
    else
        shown->window->show();
}

// Lets the user's close of the window through once the engine agrees, and
// then runs an action. The engine may ask the user first: the close waits,
// and comes again, agreed, when the user answers that the window may close.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWindow& window, std::function<void()> onClosed) : window_(window), onClosed_(std::move(onClosed)) {}

    void watch(TideglassViewControllerRef controller)
    {
        controller_ = controller;
        window_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        if (!closeAgreed_ && !tideglassViewControllerRequestClose(controller_, closeAgreed, this)) {
            event->ignore();
            return true;
        }
        QTimer::singleShot(0, this, onClosed_); // not from inside the window's own event
        return QObject::eventFilter(watched, event);
    }

private:
    static void closeAgreed(void* context)
    {
        auto* self = static_cast<CloseWatcher*>(context);
        self->closeAgreed_ = true;
        self->window_.close();
    }

    QWindow& window_;
    std::function<void()> onClosed_;
    TideglassViewControllerRef controller_ = nullptr;
    bool closeAgreed_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    EngineProject project;
    project.entrypointArguments.assign(argv + 1, argv + argc);

    const TideglassEngineRef engine = createEngine(project);
    TideglassViewControllerRef controller = tideglassViewControllerCreate(windowWidth, windowHeight, engine);
    if (!controller) {
        std::cerr << "Failed to create view controller." << std::endl;
        return 1;
    }
    registerNativePlugins(engine);

    auto* window = static_cast<QQuickWindow*>(tideglassViewGetNativeWindow(tideglassViewControllerGetView(controller)));
    window->setTitle(QString::fromUtf8(windowTitle));
    WindowPlacementKeeper placement(*window, {windowWidth, windowHeight});
    ShownWindow shown{window, placement.startsMaximized()};
    tideglassEngineSetNextFrameCallback(engine, showWindow, &shown);
    tideglassViewControllerForceRedraw(controller);

    // Closing the window releases the view controller, and with it the view
    // and the engine, before the loop ends.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    CloseWatcher closeWatcher(*window, [&controller, &placement] {
        placement.store();
        tideglassViewControllerDestroy(std::exchange(controller, nullptr));
        QCoreApplication::quit();
    });
    closeWatcher.watch(controller);
    QGuiApplication::exec();
    return 0;
}
