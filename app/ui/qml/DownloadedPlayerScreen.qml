import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass
import Tideglass.Video

// One downloaded file playing in a loop, with Play/Pause and a seek bar.
Page {
    id: screen
    objectName: "playerScreen"

    required property string file
    // Full screen shows the picture alone: no app bar, no control row.
    readonly property bool fullScreen: video.fullScreen
    function leaveFullScreen() { video.leaveFullScreen() }

    background: null
    DownloadedPlayerScreenState {
        id: screenState
        file: screen.file
    }
    AfterFirstFrame { onPresented: screenState.load() }
    // The keys of the player (space, arrows, F) work from the start.
    StackView.onActivated: video.forceActiveFocus()

    header: AppBar {
        visible: !screen.fullScreen
        title: screenState.fileName
        showBack: true
        onBackClicked: screen.StackView.view.pop()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: screen.fullScreen ? 0 : 16
        spacing: 12

        RoundedClip {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: screen.fullScreen ? 0 : 12

            Rectangle { anchors.fill: parent; color: "black" }
            VideoOutput {
                id: video
                objectName: "videoOutput"
                anchors.fill: parent
                visible: screenState.player !== null
                player: screenState.player
                focus: true
            }
            Label {
                objectName: "playerFailure"
                anchors.fill: parent
                anchors.margins: 16
                visible: screenState.failureText !== ""
                text: screenState.failureText
                textFormat: Text.PlainText
                color: Theme.redAccent
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        RowLayout {
            visible: !screen.fullScreen
            spacing: 8
            IconButton {
                objectName: "screenPlayPause"
                iconName: screenState.showsPauseIcon ? "pause" : "play_arrow"
                toolTipText: "Play/Pause"
                onClicked: screenState.onPlayPause()
            }
            Slider {
                objectName: "seekBar"
                Layout.fillWidth: true
                from: 0
                to: screenState.seekMaximum
                // The bar shows what the player reports; a drag only asks it to seek.
                value: screenState.seekValue
                onMoved: screenState.onSeek(value)
            }
        }
    }
}
