import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass

// A Material 3 button with a leading icon: filled, tonal or text.
Button {
    id: button

    enum Kind { Filled, Tonal, Text }
    property int kind: PillButton.Filled
    property string iconName
    property int iconSize: 18

    readonly property color contentColor: kind === PillButton.Filled ? ColorScheme.on_primary
                                        : kind === PillButton.Tonal ? ColorScheme.on_secondary_container
                                        : ColorScheme.primary

    implicitHeight: 40
    leftPadding: kind === PillButton.Text ? 12 : 16
    rightPadding: kind === PillButton.Text ? 12 : 24
    font.capitalization: Font.MixedCase
    font.weight: Font.Medium

    contentItem: RowLayout {
        spacing: 8
        AppIcon {
            visible: button.iconName !== ""
            name: button.iconName
            size: button.iconSize
            color: button.contentColor
        }
        Label {
            text: button.text
            font: button.font
            color: button.contentColor
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
    background: Rectangle {
        radius: height / 2
        color: button.kind === PillButton.Filled ? ColorScheme.primary
             : button.kind === PillButton.Tonal ? ColorScheme.secondary_container
             : "transparent"
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.contentColor
            opacity: button.pressed ? 0.12 : button.hovered ? 0.08 : 0
        }
    }
}
