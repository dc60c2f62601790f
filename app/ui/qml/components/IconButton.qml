import QtQuick
import QtQuick.Controls
import Tideglass

// A round icon button with an optional tooltip. Its accessible name is the
// tooltip, or accessibleName where it has none; Enter presses it like Space.
ToolButton {
    id: button

    property string iconName
    property int iconSize: 24
    property string toolTipText
    property string accessibleName: toolTipText
    property color iconColor: ColorScheme.on_surface_variant

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    contentItem: AppIcon {
        name: button.iconName
        size: button.iconSize
        color: button.iconColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    FocusRing { control: button; radius: width / 2 }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: accessibleName
    ToolTip.visible: toolTipText !== "" && (hovered || visualFocus)
    ToolTip.text: toolTipText
    ToolTip.delay: 500
}
