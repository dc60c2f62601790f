pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Tideglass

// The main pane while the downloaded files are shown: newest first unless
// sorted otherwise, narrowed by a filter, each with its thumbnail, Set
// (Lively), Play, Show in folder and Delete.
Item {
    id: pane
    objectName: "downloadedPane"

    required property T.StackView pages
    property alias state: paneState

    DownloadedPaneState {
        id: paneState
        onDeletionNeedsConfirmation: file => {
            confirmDeletion.file = file
            confirmDeletion.open()
        }
    }
    AfterFirstFrame { onPresented: paneState.refresh() }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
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
            Label {
                objectName: "libraryTotals"
                visible: results.shown
                text: paneState.library.totalsText
                textFormat: Text.PlainText
                color: ColorScheme.on_surface_variant
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Item { Layout.fillWidth: true; visible: !results.shown }
            TextField {
                objectName: "libraryFilter"
                placeholderText: "Filter by name"
                Layout.preferredWidth: 220
                onTextEdited: paneState.filterText = text
            }
            ComboBox {
                objectName: "librarySort"
                model: ["Newest", "Name", "Size"]
                currentIndex: paneState.sortOrder
                onActivated: index => paneState.sortOrder = index
                Accessible.name: "Sort by"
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
                model: paneState.rows
                FocusInView { view: downloadList }
                delegate: LibraryRow {
                    width: ListView.view.width
                    onSetRequested: file => paneState.setAsWallpaper(file)
                    onPlayRequested: file => pane.pages.push(Qt.resolvedUrl("DownloadedPlayerScreen.qml"), { file: file })
                    onShowInFolderRequested: file => paneState.showInFolder(file)
                    onDeleteRequested: file => paneState.deleteFile(file)
                }
            }
        }
    }

    Dialog {
        id: confirmDeletion
        objectName: "confirmDeletion"
        property string file
        anchors.centerIn: parent
        // A popup takes the style's light default, not the page's look.
        Material.theme: Material.Dark
        Material.primary: ColorScheme.primary
        Material.accent: ColorScheme.primary
        Material.foreground: ColorScheme.on_surface
        modal: true
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: paneState.deleteForGood(file)
        Label {
            objectName: "confirmDeletionText"
            text: "Delete " + paneState.fileNameOf(confirmDeletion.file) + " for good?"
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            width: Math.min(implicitWidth, pane.width - 96)
        }
    }
}
