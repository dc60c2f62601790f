pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Tideglass

// The main pane while the downloaded files are shown: newest first, each
// with Set (Lively) and Play.
Item {
    id: pane
    objectName: "downloadedPane"

    required property T.StackView pages
    property alias state: paneState

    DownloadedPaneState {
        id: paneState
    }
    AfterFirstFrame { onPresented: paneState.onFirstShown() }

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

        PendingView {
            id: results
            objectName: "downloads"
            Layout.fillWidth: true
            Layout.fillHeight: true
            result: paneState.files
            failureHeading: "Failed to load downloads."
            emptyText: "No downloaded wallpapers yet.\nDownload an MP4 and it will appear here."
            onRetry: paneState.refresh()

            ListView {
                id: downloadList
                objectName: "downloadList"
                anchors.fill: parent
                visible: results.shown
                clip: true
                spacing: 10
                model: results.rows
                FocusInView { view: downloadList }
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
