#pragma once
// Video is drawn only on a real display: these tests run on the xcb platform
// under the X server the test runner names in DISPLAY, and skip without one.

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

namespace tideglass::test {

// A connection to the X server that DISPLAY names, if one answers. Held
// while the application connects: an X server resets when its last client
// leaves, and for that moment refuses new ones.
class XServerConnection {
public:
    XServerConnection();
    ~XServerConnection();
    XServerConnection(const XServerConnection&) = delete;
    XServerConnection& operator=(const XServerConnection&) = delete;

    bool isOpen() const { return display_ != nullptr; }

private:
    void* display_;
};

} // namespace tideglass::test

#define TIDEGLASS_REQUIRE_X_SERVER()                                                                                   \
  do {                                                                                                                 \
    if (QGuiApplication::platformName() != QLatin1String("xcb"))                                                       \
      QSKIP("No X server: video is drawn only on a real display");                                                     \
  } while (false)

// A QtTest main that starts on the offscreen platform when there is no X
// server (the tests then skip), with Qt Quick drawing through OpenGL as the
// engine makes it do.
#define TIDEGLASS_VIDEO_TEST_MAIN(TestClass)                                                                           \
  int main(int argc, char** argv)                                                                                      \
  {                                                                                                                    \
    const tideglass::test::XServerConnection xServer;                                                                  \
    if (!xServer.isOpen())                                                                                             \
      qputenv("QT_QPA_PLATFORM", "offscreen");                                                                         \
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);                                                        \
    QGuiApplication app(argc, argv);                                                                                   \
    TestClass test;                                                                                                    \
    return QTest::qExec(&test, argc, argv);                                                                            \
  }
