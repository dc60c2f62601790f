// Loops one clip in a window through the video output, as the player screen
// does, until it is killed or, with a screenshot path, until it has taken
// that screenshot after the given number of seconds.
//
//   player_loop CLIP [WIDTHxHEIGHT] [--screenshot PATH SECONDS] [--overlay]

#include "engine/plugin_registration.h"
#include "video_libs/playback_library.h"
#include "video_output/video_output.h"
#include "video_output/video_player.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <clocale>
#include <cstdio>

namespace {

// The objectName is what main looks the output up by, so both must change together. The margins
// leave a black border: a 1280x720 window gives an output of 1248x688.
const char sceneQml[] = R"(
import QtQuick
import Tideglass.Video
Rectangle {
    color: "black"
    VideoOutput { objectName: "output"; anchors.fill: parent; anchors.margins: 16; focus: true }
}
)";

struct Arguments {
    QString clip;
    QSize size{1280, 720};
    // Empty means no screenshot: the clip then loops until the process is killed.
    QString screenshot;
    int screenshotSeconds = 0;
    // Read only when the screenshot is due, so it changes nothing without --screenshot.
    bool overlay = false;
};

Arguments parse(const QStringList& list)
{
    Arguments arguments;
    for (int i = 1; i < list.size(); ++i) {
        if (list[i] == "--screenshot" && i + 2 < list.size()) {
            arguments.screenshot = list[++i];
            arguments.screenshotSeconds = list[++i].toInt();
        } else if (list[i] == "--overlay") {
            // An x without a slash marks a size, so 1920x1080 is one, and a clip with an x in its
            // name must be given with a path, as in ./box.mp4.
            arguments.overlay = true;
        } else if (list[i].contains('x') && !list[i].contains('/')) {
            arguments.size = QSize(list[i].section('x', 0, 0).toInt(), list[i].section('x', 1).toInt());
        } else {
            arguments.clip = list[i];
        }
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt wants the graphics API chosen before the first window is created.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    // Must follow the application object, whose constructor applies the user's locale on Unix and
    // would undo this.
    std::setlocale(LC_NUMERIC, "C"); // as the engine does at its start, for libmpv
    const Arguments arguments = parse(app.arguments());
    if (arguments.clip.isEmpty()) {
        std::fprintf(stderr, "usage: player_loop CLIP [WIDTHxHEIGHT] [--screenshot PATH SECONDS] [--overlay]\n");
        return 2;
    }
    tideglassVideoOutputPluginRegister(nullptr);

    QString error;
    if (!tideglass::initializePlaybackLibrary(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(arguments.size);
    auto* component = new QQmlComponent(view.engine(), &view);
    // The scene comes from memory; the URL only gives the component a base address and a name for
    // error messages.
    component->setData(sceneQml, QUrl(QStringLiteral("file:///player_loop.qml")));
    QObject* root = component->create();
    view.setContent(component->url(), component, root);
    auto* output = root->findChild<tideglass::VideoOutput*>(QStringLiteral("output"));

    // The timers below capture this local by reference, which holds because they fire inside
    // exec(), before main returns.
    tideglass::VideoPlayer player;
    player.setAudioOutput(QStringLiteral("null"));
    output->setPlayer(&player);
    player.setLoopSingle();
    player.open(arguments.clip);
    view.show();

    if (!arguments.screenshot.isEmpty()) {
        // The count starts once the window has been asked to show, not at the first frame. With 5
        // seconds the overlay appears at about 5 s and the picture is taken at about 5.5 s.
        QTimer::singleShot(arguments.screenshotSeconds * 1000, &view, [&] {
            if (arguments.overlay)
                output->showOverlay();
            // The half second lets the event loop draw the overlay before the grab; it passes
            // without an overlay too.
            QTimer::singleShot(500, &view, [&] {
                view.grabWindow().save(arguments.screenshot);
                player.release();
                QCoreApplication::quit();
            });
        });
    }
    return QGuiApplication::exec();
}
