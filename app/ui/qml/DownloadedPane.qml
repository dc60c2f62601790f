import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass

// The main pane while the downloaded files are shown: newest first, each
// with Set (Lively) and Play.
Item {
    id: pane
    objectName: "downloadedPane"

    required property StackView pages
    property alias state: paneState

    DownloadedPaneState {
        id: paneState
    }
    Component.onCompleted: paneState.onFirstShown()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        RowLayout {
            spacing: 12
            Label {
                text: "Downloaded"
                font.pixelSize: 26
                font.weight: Font.ExtraBold
            }
            IconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                toolTipText: "Refresh"
                onClicked: paneState.refresh()
            }
        }

        Item {
            id: results
            Layout.fillWidth: true
            Layout.fillHeight: true

            readonly property PendingResult listing: paneState.files
            readonly property bool done: listing && listing.status === PendingResult.Done
            readonly property bool empty: done && (!listing.data || listing.data.length === 0)

            WaitSpinner {
                objectName: "downloadedSpinner"
                anchors.centerIn: parent
                waiting: !results.listing || results.listing.status === PendingResult.Waiting
            }
            FailureText {
                objectName: "downloadsFailure"
                visible: results.listing && results.listing.status === PendingResult.Failed
                heading: "Failed to load downloads."
                failure: results.listing ? results.listing.failureText : ""
                onRetry: paneState.refresh()
            }
            Label {
                objectName: "downloadsEmpty"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                visible: results.empty
                horizontalAlignment: Text.AlignHCenter
                text: "No downloaded wallpapers yet.\nDownload an MP4 and it will appear here."
            }
            ListView {
                objectName: "downloadList"
                anchors.fill: parent
                // Bound to the listing, not to visible: the player page hides
                // the list, and its rows and scroll stay for the return.
                readonly property bool shown: results.done && !results.empty
                visible: shown
                clip: true
                spacing: 10
                model: shown ? results.listing.data : []
                delegate: AppCard {
                    id: row
                    required property string modelData
                    width: ListView.view.width
                    implicitHeight: tile.implicitHeight + 24

                    RowLayout {
                        id: tile
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 16
                        AppIcon { name: "movie"; color: ColorScheme.on_surface_variant }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "fileName"
                                text: paneState.fileNameOf(row.modelData)
                                textFormat: Text.PlainText
                                font.pixelSize: 16
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                Layout.fillWidth: true
                            }
                            Label {
                                objectName: "filePath"
                                // A line may break after each separator, and
                                // inside a name only when it is too long alone.
                                text: row.modelData.replace(/[\\/]/g, "$&\u200B")
                                textFormat: Text.PlainText
                                color: ColorScheme.on_surface_variant
                                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                Layout.fillWidth: true
                            }
                        }
                        PillButton {
                            objectName: "setButton"
                            kind: PillButton.Tonal
                            iconName: "wallpaper"
                            text: "Set"
                            onClicked: paneState.setAsWallpaper(row.modelData)
                        }
                        PillButton {
                            objectName: "playButton"
                            iconName: "play_arrow"
                            text: "Play"
                            Layout.leftMargin: -6 // 10 pixels between the two buttons
                            onClicked: pane.pages.push(Qt.resolvedUrl("DownloadedPlayerScreen.qml"), { file: row.modelData })
                        }
                    }
                }
            }
        }
    }
}
