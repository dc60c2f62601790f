// An application module for the host tests: it records what its entry
// receives to the file named by TIDEGLASS_TEST_APP_LOG and shows a plain
// coloured item.

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

extern "C" Q_DECL_EXPORT int tideglassAppMain(void* view, int argumentCount, const char* const* arguments)
{
    auto* quickView = static_cast<QQuickView*>(view);
    QFile log(qEnvironmentVariable("TIDEGLASS_TEST_APP_LOG"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        log.write("visible at entry: " + QByteArray(quickView->isVisible() ? "yes" : "no") + "\n");
        log.write("argument count: " + QByteArray::number(argumentCount) + "\n");
        for (int i = 0; i < argumentCount; ++i)
            log.write("argument: [" + QByteArray(arguments[i]) + "]\n");
    }
    auto* component = new QQmlComponent(quickView->engine(), quickView);
    component->setData("import QtQuick\nRectangle { color: \"teal\" }", QUrl());
    quickView->setContent(QUrl(), component, component->create());
    return 0;
}
