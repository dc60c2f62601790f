/*
 * Builds the window that the video tests drive. The constructor registers the QML types, loads a
 * small scene from memory, finds the output item in it and binds a first player. Playing and key
 * presses then act on that pair, and a test can swap the player while the window stays.
 */
#include "video_scene.h"

#include "engine/plugin_registration.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

namespace tideglass::test {

QString testClip(const QString& name)
{
    return QStringLiteral(TIDEGLASS_TEST_CLIP_DIR "/") + name;
}

QString patternClip()
{
    return testClip(QStringLiteral("testsrc-3s-640x360.mp4"));
}

namespace {

// Grey around the output, so that a picture that is not drawn at all shows.
const char sceneQml[] = R"(
import QtQuick
import Tideglass.Video
Rectangle {
    color: "#808080"
    VideoOutput { objectName: "output"; anchors.fill: parent; focus: true }
}
)";

void registerVideoTypes()
{
    // A static's initialiser runs once per process, so further scenes do not register the types
    // again.
    static const bool registered = [] {
        tideglassVideoOutputPluginRegister(nullptr);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

VideoScene::VideoScene(QSize size)
{
    registerVideoTypes();
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    view_.resize(size);
    auto* component = new QQmlComponent(view_.engine(), &view_);
    // The text comes from memory; the URL only serves as its base address and in error messages.
    component->setData(sceneQml, QUrl(QStringLiteral("file:///video_scene.qml")));
    QObject* root = component->create();
    if (!root)
        qFatal("The test scene does not load: %s", qPrintable(component->errorString()));
    view_.setContent(component->url(), component, root);
    output_ = root->findChild<VideoOutput*>(QStringLiteral("output"));
    replacePlayer();
}

VideoScene::~VideoScene()
{
    // The output belongs to view_, which is destroyed after player_, so it has to let go of the
    // player first.
    output_->setPlayer(nullptr);
    player_.reset();
}

bool VideoScene::show()
{
    view_.show();
    return QTest::qWaitForWindowExposed(&view_);
}

VideoPlayer* VideoScene::replacePlayer()
{
    if (player_)
        player_->release();
    player_ = std::make_unique<VideoPlayer>();
    player_->setAudioOutput(QStringLiteral("null"));
    output_->setPlayer(player_.get());
    return player_.get();
}

void VideoScene::play(const QString& path)
{
    player_->setLoopSingle();
    player_->open(path);
}

void VideoScene::pressKey(Qt::Key key)
{
    output_->forceActiveFocus();
    // sendEvent() delivers at once, so both events have been handled on return.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(output_, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(output_, &release);
}

bool colourNear(QColor actual, QColor expected, int tolerance)
{
    // With the default tolerance of 48, a channel expected at 128 may lie between 80 and 176.
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace tideglass::test
