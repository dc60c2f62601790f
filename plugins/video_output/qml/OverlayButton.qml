import QtQuick
import QtQuick.Controls

// A flat round button of the overlay. It never takes the keyboard focus, so
// the video keeps its shortcuts.
ToolButton {
    id: button

    property string iconName
    property string tip

    focusPolicy: Qt.NoFocus
    implicitWidth: 40
    implicitHeight: 40
    padding: 8
    contentItem: OverlayIcon { name: button.iconName }
    background: Rectangle {
        radius: width / 2
        color: "white"
        opacity: button.pressed ? 0.24 : button.hovered ? 0.12 : 0
    }
    Accessible.name: tip
    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 600
}
