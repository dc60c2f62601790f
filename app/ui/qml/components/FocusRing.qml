import QtQuick
import QtQuick.Templates as T
import Tideglass

// The mark of the control that the keyboard reaches: a ring in the primary
// colour around it, shown only for focus that came from the keyboard.
Rectangle {
    required property T.Control control

    anchors.fill: parent
    anchors.margins: -2
    color: "transparent"
    border.width: 2
    border.color: ColorScheme.primary
    visible: control.visualFocus
}
