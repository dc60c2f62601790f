import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass
import Tideglass.Video

// One wallpaper on a page of its own: a larger preview, which comes to life
// with its HD clip, more tags and the two downloads.
Page {
    id: detail
    objectName: "detailScreen"

    required property var wallpaper

    background: null
    WallpaperDetailScreenState {
        id: detailState
        wallpaper: detail.wallpaper
    }
    StackView.onActivated: detailState.showMotion()
    StackView.onDeactivating: detailState.stopMotion()

    header: AppBar {
        title: detail.wallpaper.title
        shade: 0.3
        showBack: true
        onBackClicked: detail.StackView.view.pop()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.bottomMargin: 12
        anchors.topMargin: 8
        spacing: 0

        // The clip plays under the still, which stays until its first frame
        // is drawn and comes back when the clip goes.
        Item {
            objectName: "detailPreview"
            Layout.fillWidth: true
            Layout.fillHeight: true

            RoundedClip {
                anchors.fill: parent
                radius: 12
                visible: detailState.motionPlayer !== null
                Rectangle { anchors.fill: parent; color: "black" }
                VideoOutput {
                    objectName: "detailMotion"
                    anchors.fill: parent
                    player: detailState.motionPlayer
                    interactive: false // a preview: the picture alone
                }
            }
            Preview {
                anchors.fill: parent
                visible: !detailState.motionShown
                radius: 12
                source: detail.wallpaper.thumbnailUrl
                failureIconSize: 64
            }
            DownloadedBadge {
                objectName: "downloadedBadge"
                title: detail.wallpaper.title
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 12
            }
        }
        Item { Layout.preferredHeight: 12 }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: detail.wallpaper.tags.slice(0, 6)
                TagChip {
                    required property string modelData
                    text: modelData
                }
            }
        }
        Item { Layout.preferredHeight: 16 }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 12
            PillButton {
                objectName: "detailDownloadHd"
                iconName: "download"
                text: "Download HD"
                onClicked: detailState.download(false)
            }
            PillButton {
                objectName: "detailDownload4k"
                iconName: "download_for_offline"
                text: "Download 4K"
                onClicked: detailState.download(true)
            }
        }
    }
}
