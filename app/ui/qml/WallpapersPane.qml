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
        home: pane.home
    }
    // The field shows the home's search text, which it edits.
    Connections {
        target: pane.home
        function onSearchQueryChanged() {
            if (searchField.text !== pane.home.searchQuery)
                searchField.text = pane.home.searchQuery;
        }
    }

    Component.onCompleted: searchField.text = pane.home.searchQuery
    AfterFirstFrame { onPresented: paneState.load() }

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
            onTextEdited: pane.home.searchQuery = text
            onAccepted: paneState.submitSearch(text)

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
                onClicked: paneState.clearSearch()
            }
        }

        // A long title or chip ends with an ellipsis inside the pane.
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Label {
                id: paneTitle
                objectName: "paneTitle"
                text: paneState.title
                textFormat: Text.PlainText
                font.pixelSize: 26
                font.weight: Font.ExtraBold
                elide: Text.ElideRight
                // An eliding label's implicit width may lag behind a text
                // that grows while it is laid out (typing), which cut short
                // titles: the whole text's width is measured apart, in whole
                // pixels.
                readonly property real wholeWidth: Math.ceil(titleMetrics.advanceWidth)
                Layout.fillWidth: true
                Layout.preferredWidth: wholeWidth
                Layout.maximumWidth: wholeWidth
                TextMetrics {
                    id: titleMetrics
                    font: paneTitle.font
                    text: paneTitle.text
                }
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
            onRetry: paneState.retry()

            // The grid, and under it the end of the pages fetched so far. The
            // grid reaches past the pane's edges by the room a card's focus
            // ring takes, so that the ring of a card at an edge is not
            // clipped; the cards themselves stay inside the pane.
            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: -grid.ringRoom
                anchors.topMargin: -grid.ringRoom
                anchors.rightMargin: -grid.ringRoom
                visible: results.shown
                spacing: 0

                GridView {
                    id: grid
                    objectName: "wallpaperGrid"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: paneState.wallpaperList

                    readonly property int ringRoom: 6
                    readonly property int spacing: 20
                    readonly property int columns: paneState.columnsFor(pane.Window.width)
                    // Cells hold the spacing to their right and below; the last
                    // column's spacing overhangs the pane's right edge.
                    cellWidth: (width - 2 * ringRoom + spacing) / columns
                    cellHeight: (cellWidth - spacing) / 0.8 + spacing
                    leftMargin: ringRoom
                    topMargin: ringRoom
                    rightMargin: ringRoom - spacing
                    reuseItems: true
                    FocusInView { view: grid }

                    // Once the rows in sight come within two rows of the last,
                    // the next page is asked for; the state asks only once, and
                    // not at all when the listing has ended. The count is the
                    // model's at once, while its change is told only after the
                    // next layout: so it is read here, not through a binding.
                    function askForNextPage() {
                        if (!visible || count === 0)
                            return;
                        const rows = Math.ceil(count / columns);
                        const lastRowInSight = Math.floor((contentY - originY + height) / cellHeight);
                        paneState.noteCardsInSight(Math.min(count, (lastRowInSight + 1) * columns) - 1);
                        if (rows - 1 - lastRowInSight <= 2)
                            paneState.fetchNextPage();
                    }
                    onContentYChanged: askForNextPage()
                    onHeightChanged: askForNextPage()
                    onCountChanged: askForNextPage()
                    onVisibleChanged: askForNextPage()
                    // A page that arrived may still leave the end in sight.
                    Connections {
                        target: paneState.nextPage
                        function onChanged() { grid.askForNextPage() }
                    }

                    delegate: Item {
                        id: cell
                        required property string title
                        required property list<string> tags
                        required property string preview
                        required property wallpaper wallpaper
                        width: grid.cellWidth
                        height: grid.cellHeight
                        WallpaperCard {
                            width: cell.width - grid.spacing
                            height: cell.height - grid.spacing
                            title: cell.title
                            tags: cell.tags
                            preview: cell.preview
                            wallpaper: cell.wallpaper
                            onOpened: pane.pages.push(Qt.resolvedUrl("WallpaperDetailScreen.qml"),
                                                               { wallpaper: cell.wallpaper })
                        }
                    }
                }
                // A spinner while the next page loads; its failure with
                // "Try again" when it failed.
                PageEnd {
                    objectName: "nextPage"
                    Layout.fillWidth: true
                    Layout.leftMargin: grid.ringRoom
                    Layout.rightMargin: grid.ringRoom
                    Layout.preferredHeight: implicitHeight
                    nextPage: paneState.nextPage
                    failureHeading: results.failureHeading
                    onRetry: paneState.retryNextPage()
                }
            }
        }
    }
}
