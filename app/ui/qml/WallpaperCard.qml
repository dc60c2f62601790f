pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass

// One wallpaper in the grid: preview with the "Live" badge, title, the first
// two tags and the two downloads. A click opens the detail screen.
AppCard {
    id: card
    objectName: "wallpaperCard"

    required property string title
    required property list<string> tags
    required property string preview
    // The record itself, for the downloads.
    required property wallpaper wallpaper
    signal opened()

    fillTop: preview.shown ? preview.height - Theme.cardRadius : 0
    // The keyboard reaches the card before its buttons; Enter or Space opens it.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: opened()
    Keys.onEnterPressed: opened()
    Keys.onSpacePressed: opened()
    Accessible.role: Accessible.Button
    Accessible.name: card.title
    Accessible.onPressAction: opened()
    FocusRing { control: card; radius: Theme.cardRadius + 4; z: 1 }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.opened()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Preview {
            id: preview
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: card.preview
            radius: Theme.cardRadius
            bottomRadius: 0

            Rectangle {
                objectName: "liveBadge"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 8
                width: badgeRow.implicitWidth + 16
                height: badgeRow.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.5)
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 4
                    AppIcon { name: "live_tv"; size: 14; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    Label { text: "Live"; font.pixelSize: 11; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            DownloadedBadge { objectName: "downloadedBadge"; title: card.title; anchors.left: parent.left; anchors.bottom: parent.bottom; anchors.margins: 8 }
        }
        // Room for two lines on every card: the title is cut by its line
        // count alone, never by a height that the layout gave it.
        Item {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.preferredHeight: 2 * Math.ceil(titleMetrics.lineSpacing) // lines start on whole pixels
            FontMetrics { id: titleMetrics; font: titleLabel.font }
            Label {
                id: titleLabel
                objectName: "cardTitle"
                width: parent.width
                text: card.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                maximumLineCount: 2
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                elide: Text.ElideRight
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 4
            Layout.bottomMargin: 4
            spacing: 8
            // Chips for the first two tags, kept when the card is reused for
            // another wallpaper. They share one line: whole where it has room,
            // else the wider one gives way first, down to half the line each,
            // with an ellipsis.
            Item {
                id: tagLine
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                implicitHeight: firstTag.implicitHeight

                readonly property list<string> tags: card.tags
                // Whole pixels, rounded up: a chip one fraction of a pixel
                // narrower than its text would cut the text's last letters.
                readonly property real firstWhole: Math.ceil(firstTag.implicitWidth)
                readonly property real secondWhole: secondTag.visible ? Math.ceil(secondTag.implicitWidth) : 0
                readonly property real room: Math.max(0, width - (secondTag.visible ? tagRow.spacing : 0))
                readonly property real half: Math.floor(room / 2)
                readonly property real firstWidth: firstWhole + secondWhole <= room ? firstWhole
                                                 : secondWhole <= half ? room - secondWhole
                                                 : Math.min(firstWhole, half)
                readonly property real secondWidth: Math.min(secondWhole, room - firstWidth)

                Row {
                    id: tagRow
                    spacing: 4
                    TagChip {
                        id: firstTag
                        objectName: "cardTag"
                        visible: tagLine.tags.length > 0
                        text: visible ? tagLine.tags[0] : ""
                        fontSize: 11
                        horizontalPadding: 4
                        width: tagLine.firstWidth
                    }
                    TagChip {
                        id: secondTag
                        objectName: "cardTag"
                        visible: tagLine.tags.length > 1
                        text: visible ? tagLine.tags[1] : ""
                        fontSize: 11
                        horizontalPadding: 4
                        width: tagLine.secondWidth
                    }
                }
            }
            IconButton {
                id: downloadHd
                objectName: "downloadHd"
                iconName: "download"
                iconSize: 20
                toolTipText: "Download HD"
                onClicked: DownloadList.download(card.wallpaper, false)
                // The card is a focus scope that would hand the focus straight
                // back to this button: Shift+Tab lets go of it first, so the
                // card itself comes before its buttons both ways.
                Keys.onBacktabPressed: {
                    downloadHd.focus = false;
                    card.forceActiveFocus(Qt.BacktabFocusReason);
                }
            }
            IconButton {
                objectName: "download4k"
                iconName: "download_for_offline"
                iconSize: 20
                toolTipText: "Download 4K"
                onClicked: DownloadList.download(card.wallpaper, true)
            }
        }
    }
}
