#pragma once
// Video is drawn only on a real display: these tests run on the xcb platform
// under the X server the test runner names in DISPLAY, and skip without one.

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

namespace tideglass::test {

// Whether DISPLAY names an X server that answers.
bool xServerReachable();

} // namespace tideglass::test

#define TIDEGLASS_REQUIRE_X_SERVER()                                                                   \
    do {                                                                                               \
        if (QGuiApplication::platformName() != QLatin1String("xcb"))                                   \
            QSKIP("No X server: video is drawn only on a real display");                               \
    } while (false)

// A QtTest main that starts on the offscreen platform when there is no X
// server (the tests then skip), with Qt Quick drawing through OpenGL as the
// engine makes it do.
#define TIDEGLASS_VIDEO_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char** argv)                                                                    \
    {                                                                                                  \
        if (!tideglass::test::xServerReachable())                                                      \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);                                    \
        QGuiApplication app(argc, argv);                                                               \
        TestClass test;                                                                                \
        return QTest::qExec(&test, argc, argv);                                                        \
    }
