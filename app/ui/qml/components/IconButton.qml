import QtQuick
import QtQuick.Controls
import Tideglass

// A round icon button with an optional tooltip.
ToolButton {
    id: button

    property string iconName
    property int iconSize: 24
    property string toolTipText
    property color iconColor: ColorScheme.on_surface_variant

    implicitWidth: 40
    implicitHeight: 40
    contentItem: AppIcon {
        name: button.iconName
        size: button.iconSize
        color: button.iconColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    ToolTip.visible: toolTipText !== "" && hovered
    ToolTip.text: toolTipText
    ToolTip.delay: 500
}
