import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Tideglass

// The downloads started since the application opened, newest first, in a
// panel over the home screen under the app bar's downloads button. Escape or
// a click outside closes it.
Popup {
    id: panel
    objectName: "downloadsPanel"

    required property T.StackView pages

    parent: Overlay.overlay
    // The overlay is no child of the page: the page's look is set again here.
    Material.theme: Material.Dark
    Material.primary: ColorScheme.primary
    Material.accent: ColorScheme.primary
    Material.foreground: ColorScheme.on_surface
    x: parent ? parent.width - width - 8 : 0
    y: 52
    width: 480
    height: Math.min(implicitHeight, parent ? parent.height - y - 8 : implicitHeight)
    padding: 8
    // Modal, so that the click that closes the panel reaches nothing below.
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: ColorScheme.surface_container_high
        radius: 16
        border.color: ColorScheme.outline_variant
    }

    contentItem: ColumnLayout {
        spacing: 8

        Label {
            text: "Downloads"
            font.pixelSize: 20
            font.bold: true
            Layout.margins: 8
        }
        Label {
            objectName: "downloadsPanelEmpty"
            visible: DownloadList.count === 0
            text: "No downloads yet."
            color: ColorScheme.on_surface_variant
            Layout.margins: 8
        }
        ListView {
            objectName: "downloadsPanelList"
            visible: DownloadList.count > 0
            implicitHeight: contentHeight
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: DownloadList
            delegate: DownloadRow {
                width: ListView.view.width
                onPlayRequested: file => {
                    panel.close()
                    panel.pages.push(Qt.resolvedUrl("DownloadedPlayerScreen.qml"), { file: file })
                }
            }
            ScrollBar.vertical: ScrollBar {}
        }
    }
}
