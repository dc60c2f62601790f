import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass

// A Material 3 button with a leading icon: filled, tonal or text. Enter
// presses it like Space.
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
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: text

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
            textFormat: Text.PlainText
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
        FocusRing { control: button; radius: height / 2 }
    }
}
