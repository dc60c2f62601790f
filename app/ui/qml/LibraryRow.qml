import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass

// One downloaded file in the Downloaded pane: its thumbnail (a film icon
// while it is made or when the file cannot be played), name, picture size,
// length and file size, path, and its actions.
AppCard {
    id: row

    required property string file
    required property string name
    required property string sizeText
    required property string thumbnail
    required property string factsText
    required property bool playable
    required property bool currentWallpaper

    signal setRequested(string file)
    signal playRequested(string file)
    signal showInFolderRequested(string file)
    signal deleteRequested(string file)

    implicitHeight: tile.implicitHeight + 24

    RowLayout {
        id: tile
        anchors.fill: parent
        anchors.margins: 12
        spacing: 16

        Rectangle {
            objectName: "thumbnailBox"
            Layout.preferredWidth: 160
            Layout.preferredHeight: 90 // 16:9
            radius: 8
            color: ColorScheme.surface_variant
            clip: true
            Image {
                id: picture
                objectName: "thumbnail"
                anchors.fill: parent
                source: row.thumbnail
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize.width: 320
                visible: status === Image.Ready
            }
            AppIcon {
                objectName: "filmIcon"
                anchors.centerIn: parent
                visible: !picture.visible
                name: "movie"
                size: 32
                color: ColorScheme.on_surface_variant
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "fileName"
                text: row.name
                textFormat: Text.PlainText
                font.pixelSize: 16
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Label {
                objectName: "fileFacts"
                text: !row.playable ? "The video cannot be played"
                                    : row.factsText !== "" ? row.factsText + " \u00B7 " + row.sizeText : row.sizeText
                textFormat: Text.PlainText
                color: row.playable ? ColorScheme.on_surface_variant : Theme.redAccent
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                objectName: "currentWallpaperMark"
                visible: row.currentWallpaper
                text: "Current wallpaper"
                textFormat: Text.PlainText
                color: ColorScheme.primary
                font.weight: Font.Medium
            }
            Label {
                objectName: "filePath"
                // A line may break after each separator, and inside a name
                // only when it is too long alone.
                text: row.file.replace(/[\\/]/g, "$&\u200B")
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
            onClicked: row.setRequested(row.file)
        }
        PillButton {
            objectName: "playButton"
            iconName: "play_arrow"
            text: "Play"
            Layout.leftMargin: -6 // 10 pixels between the two buttons
            onClicked: row.playRequested(row.file)
        }
        IconButton {
            objectName: "showInFolderButton"
            iconName: "folder_open"
            toolTipText: "Show in folder"
            onClicked: row.showInFolderRequested(row.file)
        }
        IconButton {
            objectName: "deleteButton"
            iconName: "delete"
            toolTipText: "Delete"
            onClicked: row.deleteRequested(row.file)
        }
    }
}
