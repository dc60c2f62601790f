import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass

// One download of the downloads panel: title and quality; while it runs a
// progress bar with the bytes, the speed and the time left; how it ended;
// and the actions its state allows.
Pane {
    id: row
    objectName: "downloadRow"

    required property int index
    required property string title
    required property string quality
    required property int status
    required property string statusText
    required property real progress
    required property string bytesText
    required property string speedText
    required property string timeLeftText
    required property string filePath

    signal playRequested(string file)

    readonly property bool running: status === DownloadList.Running || status === DownloadList.Stalled
    // Two texts with a dot between them, or the one that is not empty.
    function joined(first: string, second: string): string {
        return first === "" || second === "" ? first + second : first + " · " + second
    }

    padding: 12
    background: Rectangle {
        color: Theme.cardColor
        radius: 12
    }

    contentItem: RowLayout {
        spacing: 12

        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: row.status === DownloadList.Saved ? "check_circle"
                : row.status === DownloadList.Failed ? "error_outline"
                : row.status === DownloadList.Cancelled ? "cancel"
                : row.status === DownloadList.Stalled ? "hourglass_empty"
                : row.status === DownloadList.Interrupted ? "pause_circle_outline"
                : "downloading"
            color: row.status === DownloadList.Saved ? ColorScheme.primary
                 : row.status === DownloadList.Failed ? Theme.redAccent
                 : ColorScheme.on_surface_variant
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            RowLayout {
                spacing: 8
                Label {
                    objectName: "downloadTitle"
                    text: row.title
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "downloadQuality"
                    text: row.quality
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    color: ColorScheme.on_secondary_container
                    leftPadding: 6
                    rightPadding: 6
                    topPadding: 2
                    bottomPadding: 2
                    background: Rectangle {
                        color: ColorScheme.secondary_container
                        radius: 4
                    }
                }
            }

            ProgressBar {
                objectName: "downloadProgress"
                visible: row.running
                Layout.fillWidth: true
                from: 0
                to: 1
                value: Math.max(row.progress, 0)
                indeterminate: row.progress < 0
            }

            RowLayout {
                spacing: 8
                Label {
                    objectName: "downloadDetails"
                    visible: text !== ""
                    text: row.running ? row.joined(row.joined(row.bytesText, row.speedText), row.timeLeftText)
                                      : row.filePath
                    textFormat: Text.PlainText
                    color: ColorScheme.on_surface_variant
                    font.pixelSize: 12
                    elide: row.running ? Text.ElideRight : Text.ElideMiddle
                    maximumLineCount: 1
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "downloadStatus"
                    text: row.statusText
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: row.status === DownloadList.Failed ? Theme.redAccent
                         : row.status === DownloadList.Stalled ? ColorScheme.tertiary
                         : ColorScheme.on_surface_variant
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    // A failure's text may be long: it takes the line alone.
                    Layout.fillWidth: row.status === DownloadList.Failed
                    Layout.maximumWidth: row.status === DownloadList.Failed ? Infinity : implicitWidth
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                PillButton {
                    objectName: "cancelDownload"
                    visible: row.running
                    kind: PillButton.Text
                    iconName: "close"
                    text: "Cancel"
                    onClicked: DownloadList.cancel(row.index)
                }
                PillButton {
                    objectName: "removeDownload"
                    visible: row.status === DownloadList.Interrupted
                    kind: PillButton.Text
                    iconName: "delete_outline"
                    text: "Remove"
                    onClicked: DownloadList.remove(row.index)
                }
                PillButton {
                    objectName: "retryDownload"
                    visible: row.status === DownloadList.Failed || row.status === DownloadList.Cancelled
                             || row.status === DownloadList.Interrupted
                    kind: PillButton.Tonal
                    iconName: row.status === DownloadList.Interrupted ? "play_arrow" : "refresh"
                    text: row.status === DownloadList.Interrupted ? "Resume" : "Retry"
                    onClicked: DownloadList.retry(row.index)
                }
                PillButton {
                    objectName: "showDownloadInFolder"
                    visible: row.status === DownloadList.Saved
                    kind: PillButton.Text
                    iconName: "folder_open"
                    text: "Show in folder"
                    onClicked: DownloadList.showInFolder(row.index)
                }
                PillButton {
                    objectName: "playDownload"
                    visible: row.status === DownloadList.Saved
                    iconName: "play_arrow"
                    text: "Play"
                    onClicked: row.playRequested(row.filePath)
                }
            }
        }
    }
}
