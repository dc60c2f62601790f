pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass

// The side pane: "Categories", the Downloaded button, "All wallpapers" and the
// list of the site's categories with the selection marks.
Rectangle {
    id: pane

    required property HomeScreenState home
    readonly property PendingResult categories: home.categories

    gradient: Gradient {
        GradientStop { position: 0; color: Theme.sidePaneTop }
        GradientStop { position: 1; color: Theme.sidePaneBottom }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0

        Label {
            text: "Categories"
            font.pixelSize: 20
            font.bold: true
            Layout.bottomMargin: 12
        }
        PillButton {
            objectName: "downloadedButton"
            kind: PillButton.Tonal
            iconName: "download_done"
            text: "Downloaded"
            onClicked: pane.home.showDownloaded()
        }
        Item { Layout.preferredHeight: 8 }
        PillButton {
            objectName: "allWallpapersButton"
            kind: PillButton.Text
            iconName: pane.home.allWallpapersMarked ? "check_circle" : "radio_button_unchecked"
            text: "All wallpapers"
            onClicked: pane.home.selectCategory(null)
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            Layout.topMargin: 4
            color: ColorScheme.outline_variant
        }

        PendingView {
            id: results
            objectName: "categories"
            Layout.fillWidth: true
            Layout.fillHeight: true
            result: pane.categories
            failureHeading: "Failed to load categories."
            emptyText: "No categories found"
            onRetry: pane.home.retryCategories()

            ListView {
                id: list
                objectName: "categoryList"
                anchors.fill: parent
                anchors.topMargin: 4
                clip: true
                spacing: 2
                visible: results.shown
                model: results.rows
                FocusInView { view: list }
                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    readonly property bool marked: pane.home.markedSlug === modelData.slug
                    text: modelData.name
                    Accessible.name: text
                    width: ListView.view.width
                    height: 40
                    padding: 8
                    contentItem: RowLayout {
                        spacing: 12
                        AppIcon {
                            name: row.marked ? "check_circle" : "radio_button_unchecked"
                            size: 18
                            color: row.marked ? ColorScheme.primary : Theme.mutedIcon
                        }
                        Label {
                            text: row.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                        }
                    }
                    focusPolicy: Qt.StrongFocus
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: pane.home.selectCategory(modelData)
                }
            }
        }
    }
}
