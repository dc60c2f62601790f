// The Linux host as a real process under Xvfb: its window, its arguments
// reaching the module's entry, its exit codes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Other tests share the X server and their windows come and go while this
// one walks the tree: a window gone between listing and reading it is no
// failure (Xlib's own handler would end the process).
int ignoreErrorsOfWindowsGone(Display*, XErrorEvent* error)
{
    if (error->error_code != BadWindow)
        qWarning("X error %d on request %d", int(error->error_code), int(error->request_code));
    return 0;
}

// The top-level X window with the title, or 0.
Window findWindow(Display* display, Window root, const QByteArray& title)
{
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = findWindow(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

// What a window manager sends when the user closes a window.
void sendDeleteWindow(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The host with its libraries in a folder of its own, and a chosen module.
class InstalledHost {
public:
    explicit InstalledHost(bool withModule)
    {
        const QDir bin(TIDEGLASS_BIN_DIR);
        for (const QString& file : bin.entryList({"tideglass", "*.so"}, QDir::Files))
            QFile::copy(bin.filePath(file), folder_.filePath(file));
        QFile::setPermissions(folder_.filePath("tideglass"), QFile::permissions(bin.filePath("tideglass")));
        QDir(folder_.path()).mkdir("data");
        if (withModule)
            QFile::copy(TIDEGLASS_TEST_APP_MODULE, folder_.filePath("data/app.so"));
    }

    QString executable() const { return folder_.filePath("tideglass"); }
    QString logPath() const { return folder_.filePath("entry.log"); }
    QString agreeFilePath() const { return folder_.filePath("agree"); }

private:
    QTemporaryDir folder_;
};

} // namespace

class LinuxHostTest : public QObject {
    Q_OBJECT

    Display* display_ = nullptr;
    QTemporaryDir config_;

private slots:
    void initTestCase()
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            QSKIP("needs an X server (DISPLAY)");
        XSetErrorHandler(ignoreErrorsOfWindowsGone);
    }

    void cleanupTestCase()
    {
        if (display_)
            XCloseDisplay(display_);
    }

    // Starts the host with its settings in config_.
    void start(QProcess& process, const InstalledHost& host, const QStringList& arguments = {},
               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        environment.insert("TIDEGLASS_TEST_APP_LOG", host.logPath());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("XDG_CONFIG_HOME", config_.path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QDir::tempPath()); // the data folder is found beside the executable
        process.start(host.executable(), arguments);
    }

    // The host's window once it is shown, or 0.
    Window shownWindow()
    {
        Window window = 0;
        XWindowAttributes attributes{};
        const auto shown = [&] {
            window = findWindow(display_, DefaultRootWindow(display_), "Orvik: 4k - wallpaper");
            return window && XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
        };
        return QTest::qWaitFor(shown, 20000) ? window : 0;
    }

    QRect geometryOf(Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        return QRect(attributes.x, attributes.y, attributes.width, attributes.height);
    }

    void closeAndWait(QProcess& process, Window window)
    {
        sendDeleteWindow(display_, window);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 0);
    }

    void cleanup() { QDir(config_.path()).removeRecursively(); }

    // The lines of the module's log that start with prefix.
    static QStringList logLines(const InstalledHost& host, const QString& prefix)
    {
        QFile log(host.logPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n').filter(QRegularExpression("^" + prefix));
    }

    // First start: the default size, centred on the 1920x1200 screen. Moved
    // and resized, closed, started again: where it was.
    void windowComesBackWhereItWasClosed()
    {
        const InstalledHost host(true);
        QProcess first;
        start(first, host);
        Window window = shownWindow();
        QVERIFY(window);
        QCOMPARE(geometryOf(window), QRect(320, 240, 1280, 720));
        XMoveResizeWindow(display_, window, 100, 120, 900, 600);
        XFlush(display_);
        QTRY_COMPARE(geometryOf(window), QRect(100, 120, 900, 600));
        closeAndWait(first, window);

        QProcess second;
        start(second, host);
        QVERIFY((window = shownWindow()));
        QTRY_COMPARE(geometryOf(window), QRect(100, 120, 900, 600));
        closeAndWait(second, window);
    }

    // A place stored for a larger screen, or one that is gone, is fitted to
    // the screen there is.
    void storedPlaceIsFittedToTheScreen()
    {
        QDir(config_.path()).mkpath("Tideglass");
        QFile settings(config_.filePath("Tideglass/Tideglass.conf"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[window]\ngeometry=@Rect(5000 -300 2500 700)\nmaximized=false\nscreen=HDMI-9\n");
        settings.close();
        const InstalledHost host(true);
        QProcess process;
        start(process, host);
        const Window window = shownWindow();
        QVERIFY(window);
        QCOMPARE(geometryOf(window), QRect(0, 0, 1920, 700));
        closeAndWait(process, window);
    }

    void runsTheModuleAndEndsWithZeroWhenClosed()
    {
        const InstalledHost host(true);
        QProcess process;
        start(process, host, {"one", "two words", "", "caf\u00e9"});

        Window window = 0;
        QTRY_VERIFY_WITH_TIMEOUT((window =
                                      findWindow(display_, DefaultRootWindow(display_), "Orvik: 4k - wallpaper")) != 0,
                                 20000);
        XWindowAttributes attributes{};
        QTRY_VERIFY_WITH_TIMEOUT(XGetWindowAttributes(display_, window, &attributes) &&
                                     attributes.map_state == IsViewable,
                                 20000);
        QCOMPARE(attributes.width, 1280);
        QCOMPARE(attributes.height, 720);

        sendDeleteWindow(display_, window);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        QFile log(host.logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The preload comes before the view, whose engine it was handed.
        QCOMPARE(QString::fromUtf8(log.readAll()), QString::fromUtf8("windows at preload: 0\n"
                                                                     "visible at entry: no\n"
                                                                     "engine at entry: the preload's\n"
                                                                     "argument count: 4\n"
                                                                     "argument: [one]\n"
                                                                     "argument: [two words]\n"
                                                                     "argument: []\n"
                                                                     "argument: [caf\u00e9]\n"
                                                                     "close requested: granted\n"));
    }

    // While the module asks the user, a close leaves the window open and its
    // place unstored, however often it comes. Once the user agrees, the host
    // closes without asking again and stores the place the window has then.
    void closeWaitsUntilTheModuleAgrees()
    {
        const InstalledHost host(true);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TIDEGLASS_TEST_APP_AGREE_FILE", host.agreeFilePath());
        QProcess process;
        start(process, host, {}, environment);
        const Window window = shownWindow();
        QVERIFY(window);

        for (int closes = 1; closes <= 2; ++closes) {
            sendDeleteWindow(display_, window);
            QTRY_COMPARE_WITH_TIMEOUT(logLines(host, "close").size(), closes, 20000);
        }
        QCOMPARE(logLines(host, "close"), QStringList(2, "close requested: held"));
        QCOMPARE(process.state(), QProcess::Running);
        QVERIFY(shownWindow());
        QVERIFY(!QFile::exists(config_.filePath("Tideglass/Tideglass.conf")));

        XMoveResizeWindow(display_, window, 100, 120, 900, 600);
        XFlush(display_);
        QTRY_COMPARE(geometryOf(window), QRect(100, 120, 900, 600));
        QFile agree(host.agreeFilePath());
        QVERIFY(agree.open(QIODevice::WriteOnly));
        agree.close();
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(logLines(host, "close"),
                 (QStringList{"close requested: held", "close requested: held", "close agreed"}));
        const QSettings stored(config_.filePath("Tideglass/Tideglass.conf"), QSettings::IniFormat);
        QCOMPARE(stored.value("window/geometry").toRect(), QRect(100, 120, 900, 600));
    }

    void withoutTheModuleFailsWithExitCodeOne()
    {
        const InstalledHost host(false);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("XDG_CONFIG_HOME", config_.path());
        process.setProcessEnvironment(environment);
        process.start(host.executable(), QStringList{});
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("Failed to create view controller.\n"));
        QCOMPARE(findWindow(display_, DefaultRootWindow(display_), "Orvik: 4k - wallpaper"), Window(0));
    }
};

QTEST_GUILESS_MAIN(LinuxHostTest)
#include "tst_linux_host.moc"
