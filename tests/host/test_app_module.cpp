// An application module for the host tests: it records what its preload and
// its entry receive to the file named by TIDEGLASS_TEST_APP_LOG and shows a
// plain coloured item. With TIDEGLASS_TEST_APP_AGREE_FILE set, it holds every
// close of the window, as while asking the user, until that file exists.

#include "engine/app_module.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

namespace {

void writeToLog(const QByteArray& line)
{
    QFile log(qEnvironmentVariable("TIDEGLASS_TEST_APP_LOG"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line + "\n");
}

// The approval of the close being held, run once the agree file exists.
class HeldClose : public QObject {
public:
    explicit HeldClose(QObject* parent) : QObject(parent)
    {
        connect(&poll_, &QTimer::timeout, this, &HeldClose::agreeOnceTheFileExists);
        poll_.start(20);
    }

    void hold(TideglassAppCloseApproval approve, void* context)
    {
        approve_ = approve;
        context_ = context;
    }

private:
    void agreeOnceTheFileExists()
    {
        if (!approve_ || !QFile::exists(qEnvironmentVariable("TIDEGLASS_TEST_APP_AGREE_FILE")))
            return;
        writeToLog("close agreed");
        std::exchange(approve_, nullptr)(context_);
    }

    QTimer poll_;
    TideglassAppCloseApproval approve_ = nullptr;
    void* context_ = nullptr;
};

QPointer<QQmlEngine> preloadEngine;

} // namespace

extern "C" Q_DECL_EXPORT void tideglassAppPreload(void* qmlEngine)
{
    preloadEngine = static_cast<QQmlEngine*>(qmlEngine);
    writeToLog("windows at preload: " + QByteArray::number(QGuiApplication::allWindows().size()));
}

extern "C" Q_DECL_EXPORT int tideglassAppMain(void* view, int argumentCount, const char* const* arguments)
{
    auto* quickView = static_cast<QQuickView*>(view);
    writeToLog("visible at entry: " + QByteArray(quickView->isVisible() ? "yes" : "no"));
    writeToLog("engine at entry: " + QByteArray(quickView->engine() == preloadEngine ? "the preload's" : "another"));
    writeToLog("argument count: " + QByteArray::number(argumentCount));
    for (int i = 0; i < argumentCount; ++i)
        writeToLog("argument: [" + QByteArray(arguments[i]) + "]");
    auto* component = new QQmlComponent(quickView->engine(), quickView);
    component->setData("import QtQuick\nRectangle { color: \"teal\" }", QUrl());
    quickView->setContent(QUrl(), component, component->create());
    return 0;
}

extern "C" Q_DECL_EXPORT int tideglassAppRequestClose(void* view, TideglassAppCloseApproval approve, void* context)
{
    const bool holds = qEnvironmentVariableIsSet("TIDEGLASS_TEST_APP_AGREE_FILE");
    writeToLog(holds ? "close requested: held" : "close requested: granted");
    if (!holds)
        return 1;
    static QPointer<HeldClose> held;
    if (!held)
        held = new HeldClose(static_cast<QQuickView*>(view));
    held->hold(approve, context);
    return 0;
}
