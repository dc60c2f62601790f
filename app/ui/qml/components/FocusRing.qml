import QtQuick
import QtQuick.Templates as T
import Tideglass

// The mark of the control that the keyboard reaches, shown only for focus
// that came from the keyboard: a light ring around a black one. Every colour
// stands at 3:1 or more against black or against the light ring, so the mark
// shows on any background and on the control's own fill alike (a ring in
// the primary colour vanished around a filled button).
Rectangle {
    id: ring
    objectName: "focusRing"
    required property T.Control control
    readonly property int lineWidth: 2

    anchors.fill: parent
    anchors.margins: -2 * lineWidth
    color: "transparent"
    border.width: lineWidth
    border.color: ColorScheme.on_surface
    visible: control.visualFocus

    Rectangle {
        objectName: "focusRingInner"
        anchors.fill: parent
        anchors.margins: ring.lineWidth
        radius: Math.max(0, ring.radius - ring.lineWidth)
        color: "transparent"
        border.width: ring.lineWidth
        border.color: ColorScheme.scrim
    }
}
