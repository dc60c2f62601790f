import QtQuick
import QtQuick.Controls
import Tideglass

// The app bar's downloads button: its icon inside a ring that fills with the
// running downloads' progress, and turns while a size is still unknown.
IconButton {
    id: button
    objectName: "downloadsButton"

    readonly property bool active: DownloadList.active
    // While the panel it opens is shown, its tooltip would cover the panel.
    property bool panelShown: false

    iconName: "download"
    toolTipText: "Downloads"
    Accessible.name: toolTipText
    ToolTip.visible: hovered && !panelShown

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: button.active ? 18 : 24
            color: button.active ? ColorScheme.primary : button.iconColor
        }

        // Made only while downloads run: QtQuick.Shapes, which draws it, is
        // then loaded when the first download starts, not with the window.
        Loader {
            anchors.centerIn: parent
            active: button.active
            source: "DownloadsRing.qml"
        }
    }
}
