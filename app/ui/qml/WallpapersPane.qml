pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Tideglass

// The main pane while wallpapers are shown: the search field, a header naming
// what is listed, and the grid of cards.
Item {
    id: pane
    objectName: "wallpapersPane"

    required property HomeScreenState home
    required property T.StackView pages
    property alias state: paneState

    WallpapersPaneState {
        id: paneState
        category: pane.home.selectedCategory
        searchQuery: pane.home.searchQuery
        onSearchChanged: text => pane.home.onSearchChanged(text)
        // New inputs: the field shows the home's text whenever they differ.
        onSearchQueryChanged: if (searchField.text !== searchQuery) searchField.text = searchQuery
    }

    Component.onCompleted: searchField.text = paneState.searchQuery
    AfterFirstFrame { onPresented: paneState.onFirstShown() }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        TextField {
            id: searchField
            objectName: "searchField"
            Layout.fillWidth: true
            placeholderText: "Search wallpapers..."
            clip: true // a text longer than the field scrolls inside it
            leftPadding: 44
            rightPadding: clearButton.visible ? 44 : 12
            background: Rectangle {
                radius: 12
                color: ColorScheme.surface_container_highest
                border.color: searchField.activeFocus ? ColorScheme.primary : ColorScheme.outline
                border.width: searchField.activeFocus ? 2 : 1
            }
            onTextEdited: pane.home.onSearchChanged(text)
            onAccepted: paneState.onSearchSubmitted(text)

            AppIcon {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                color: ColorScheme.on_surface_variant
            }
            IconButton {
                id: clearButton
                objectName: "clearButton"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: pane.home.searchQuery !== ""
                iconName: "close"
                accessibleName: "Clear search"
                onClicked: {
                    searchField.text = "";
                    paneState.onClear();
                }
            }
        }

        // A long title or chip ends with an ellipsis inside the pane.
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Label {
                objectName: "paneTitle"
                text: paneState.title
                textFormat: Text.PlainText
                font.pixelSize: 26
                font.weight: Font.ExtraBold
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
            }
            Rectangle {
                objectName: "paneChip"
                visible: !paneState.searching
                implicitWidth: chipLabel.implicitWidth + 24
                implicitHeight: chipLabel.implicitHeight + 12
                Layout.maximumWidth: parent.width / 2
                radius: 8
                color: Qt.rgba(ColorScheme.primary.r, ColorScheme.primary.g, ColorScheme.primary.b, 0.12)
                Label {
                    id: chipLabel
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    elide: Text.ElideRight
                    text: paneState.chipLabel
                    textFormat: Text.PlainText
                    color: ColorScheme.primary
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
        }

        PendingView {
            id: results
            objectName: "wallpapers"
            Layout.fillWidth: true
            Layout.fillHeight: true
            result: paneState.wallpapers
            failureHeading: "Failed to load wallpapers."
            emptyText: paneState.emptyText
            onRetry: paneState.onRetry()

            GridView {
                id: grid
                objectName: "wallpaperGrid"
                // The view reaches past the pane's edges by the room a card's
                // focus ring takes, so that the ring of a card at an edge is
                // not clipped; the cards themselves stay inside the pane.
                anchors.fill: parent
                anchors.leftMargin: -ringRoom
                anchors.topMargin: -ringRoom
                anchors.rightMargin: -ringRoom
                leftMargin: ringRoom
                topMargin: ringRoom
                visible: results.shown
                clip: true
                model: results.rows

                readonly property int ringRoom: 6
                readonly property int spacing: 20
                readonly property int columns: paneState.columnsFor(pane.Window.width)
                // Cells hold the spacing to their right and below; the last
                // column's spacing overhangs the pane's right edge.
                cellWidth: (width - 2 * ringRoom + spacing) / columns
                cellHeight: (cellWidth - spacing) / 0.8 + spacing
                rightMargin: ringRoom - spacing
                reuseItems: true
                FocusInView { view: grid }

                delegate: Item {
                    id: cell
                    required property var modelData
                    width: grid.cellWidth
                    height: grid.cellHeight
                    WallpaperCard {
                        width: cell.width - grid.spacing
                        height: cell.height - grid.spacing
                        wallpaper: cell.modelData
                        onOpened: pane.pages.push(Qt.resolvedUrl("WallpaperDetailScreen.qml"),
                                                           { wallpaper: cell.modelData })
                    }
                }
            }
        }
    }
}
