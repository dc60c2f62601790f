import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass.Video

// The desktop playback controls over the picture: a seek bar above a row of
// play/pause, volume, elapsed and total time, and full screen.
Item {
    id: overlay

    required property VideoOutput output
    readonly property var player: output.player
    // Hidden, the overlay does not follow the position that changes with
    // every frame.
    readonly property real position: player && visible ? player.positionMs : 0
    readonly property real duration: player ? player.durationMs : 0

    anchors.fill: parent
    opacity: output.overlayVisible ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 150 } }

    // Keeps the overlay up while the pointer works its controls.
    function keepShown() { output.showOverlay() }

    Rectangle {
        anchors.fill: controls
        anchors.topMargin: -24
        gradient: Gradient {
            GradientStop { position: 0; color: "#00000000" }
            GradientStop { position: 1; color: "#b0000000" }
        }
    }

    ColumnLayout {
        id: controls
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        spacing: 0

        Slider {
            id: seekBar
            Layout.fillWidth: true
            focusPolicy: Qt.NoFocus
            from: 0
            to: Math.max(1, overlay.duration)
            onMoved: {
                overlay.keepShown()
                if (overlay.player)
                    overlay.player.seekTo(value)
            }
            onPressedChanged: overlay.keepShown()
        }
        // The bar follows the player except while it is being dragged.
        Binding {
            target: seekBar
            property: "value"
            value: Math.min(Math.max(overlay.position, 0), seekBar.to)
            when: !seekBar.pressed
            restoreMode: Binding.RestoreNone
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            OverlayButton {
                objectName: "playPauseButton"
                iconName: overlay.player && overlay.player.playing ? "pause" : "play"
                tip: overlay.player && overlay.player.playing ? "Pause" : "Play"
                onClicked: {
                    overlay.keepShown()
                    if (overlay.player)
                        overlay.player.togglePlayPause()
                }
            }
            OverlayButton {
                objectName: "muteButton"
                iconName: overlay.player && (overlay.player.muted || overlay.player.volume === 0) ? "muted" : "volume"
                tip: overlay.player && overlay.player.muted ? "Unmute" : "Mute"
                onClicked: {
                    overlay.keepShown()
                    if (overlay.player)
                        overlay.player.muted = !overlay.player.muted
                }
            }
            Slider {
                id: volumeBar
                objectName: "volumeBar"
                Layout.preferredWidth: 96
                focusPolicy: Qt.NoFocus
                from: 0
                to: 100
                value: overlay.player ? overlay.player.volume : 0
                onMoved: {
                    overlay.keepShown()
                    if (overlay.player)
                        overlay.player.volume = value
                }
            }
            Label {
                objectName: "timeLabel"
                Layout.leftMargin: 8
                color: "white"
                text: overlay.output.clockText(overlay.position) + " / " + overlay.output.clockText(overlay.duration)
            }
            Item { Layout.fillWidth: true }
            OverlayButton {
                objectName: "fullScreenButton"
                iconName: overlay.output.fullScreen ? "fullscreen_exit" : "fullscreen"
                tip: overlay.output.fullScreen ? "Exit full screen" : "Full screen"
                onClicked: {
                    overlay.keepShown()
                    overlay.output.toggleFullScreen()
                }
            }
        }
    }
}
