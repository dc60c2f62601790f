// The three plug-ins register through the engine's registrars; the video
// types then come from the QML module Tideglass.Video, and the system volume
// says it is not offered here.

#include "engine/embedder.h"
#include "engine/plugin_registration.h"
#include "system_volume/system_volume.h"
#include "video_output/video_output.h"
#include "video_output/video_player.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

class TestPluginRegistration : public QObject {
    Q_OBJECT

private slots:
    void registersTheVideoTypes();
    void systemVolumeIsNotOffered();
};

void TestPluginRegistration::registersTheVideoTypes()
{
    const TideglassEngineProperties properties{
        L"data/assets", L"data/icudtl.dat", L"data/app.so", nullptr, 0, nullptr, 0, 0};
    TideglassEngineRef engine = tideglassEngineCreate(&properties);
    QVERIFY(engine);
    tideglassVideoLibsPluginRegister(tideglassEngineGetPluginRegistrar(engine, TIDEGLASS_VIDEO_LIBS_PLUGIN_NAME));
    tideglassVideoOutputPluginRegister(tideglassEngineGetPluginRegistrar(engine, TIDEGLASS_VIDEO_OUTPUT_PLUGIN_NAME));
    tideglassSystemVolumePluginRegister(tideglassEngineGetPluginRegistrar(engine, TIDEGLASS_SYSTEM_VOLUME_PLUGIN_NAME));
    // No application module here: the view controller is not made, and the
    // engine is freed with it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot load the application module"));
    QCOMPARE(tideglassViewControllerCreate(10, 10, engine), nullptr);

    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData(R"(
        import QtQuick
        import Tideglass.Video 1.0
        Item {
            property VideoPlayer player: VideoPlayer { audioOutput: "null" }
            VideoOutput { objectName: "output"; player: parent.player }
        }
    )",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto* player = root->property("player").value<tideglass::VideoPlayer*>();
    auto* output = root->findChild<tideglass::VideoOutput*>(QStringLiteral("output"));
    QVERIFY(player && output);
    QCOMPARE(output->player(), player);
    QCOMPARE(player->audioOutput(), QStringLiteral("null"));
}

void TestPluginRegistration::systemVolumeIsNotOffered()
{
    QCOMPARE(tideglass::systemVolumeAvailable(), false);
}

QTEST_MAIN(TestPluginRegistration)
#include "tst_plugin_registration.moc"
