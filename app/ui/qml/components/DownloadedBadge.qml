import QtQuick
import QtQuick.Controls
import Tideglass

// "Downloaded · 4K": shown while a file of the wallpaper is in the downloads
// folder, with the qualities found there.
Rectangle {
    id: badge

    property alias title: mark.title

    visible: mark.qualities !== ""
    implicitWidth: badgeRow.implicitWidth + 16
    implicitHeight: badgeRow.implicitHeight + 6
    radius: height / 2
    color: Qt.rgba(0, 0, 0, 0.5)

    DownloadedMark { id: mark }

    Row {
        id: badgeRow
        anchors.centerIn: parent
        spacing: 4
        AppIcon { name: "download_done"; size: 14; color: "white"; anchors.verticalCenter: parent.verticalCenter }
        Label {
            objectName: "downloadedBadgeText"
            text: "Downloaded \u00B7 " + mark.qualities
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
