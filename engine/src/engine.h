#pragma once
// The engine's objects behind the opaque handles of the embedding interface.

#include "engine/embedder.h"

#include <QByteArrayList>
#include <QLibrary>
#include <QQmlEngine>
#include <QQuickView>
#include <QString>

#include <map>
#include <memory>
#include <string>

struct TideglassPluginRegistrar {
    TideglassEngine* engine;
    std::string pluginName;
};

struct TideglassEngine {
    QString appModulePath; // absolute
    QByteArray entrypointName;
    QByteArrayList arguments;
    QLibrary appModule;
    QQuickView* view = nullptr; // owned by the view controller
    std::map<std::string, std::unique_ptr<TideglassPluginRegistrar>> registrars;
    TideglassNextFrameCallback nextFrameCallback = nullptr;
    void* nextFrameContext = nullptr;
};

struct TideglassView {
    QQuickView* window;
};

struct TideglassViewController {
    std::unique_ptr<TideglassEngine> engine;
    // Made before the view, which uses it, so that the module's preload can
    // start on it; it goes after the view.
    std::unique_ptr<QQmlEngine> qmlEngine;
#ifdef Q_OS_WIN
    // Where the view's window waits, as a child window, until the host
    // re-parents it (see tideglassViewControllerCreate).
    std::unique_ptr<QWindow> parking;
#endif
    std::unique_ptr<QQuickView> window;
    TideglassView view{nullptr};
    // The host's callback for a close that the module is asking the user about.
    TideglassCloseApprovedCallback closeApproved = nullptr;
    void* closeApprovedContext = nullptr;
};
