import QtQuick
import QtQuick.Controls
import Tideglass

// A compact chip holding one tag.
Rectangle {
    id: chip

    property string text
    property int fontSize: 14
    property int horizontalPadding: 8

    implicitWidth: label.implicitWidth + 2 * horizontalPadding
    // Never wider than the row that holds it: a long tag ends with an ellipsis.
    width: parent ? Math.min(implicitWidth, parent.width) : implicitWidth
    implicitHeight: label.implicitHeight + 8
    radius: 8
    color: "transparent"
    border.color: ColorScheme.outline_variant

    Label {
        id: label
        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        font.pixelSize: chip.fontSize
        color: ColorScheme.on_surface_variant
        elide: Text.ElideRight
        width: Math.min(implicitWidth, chip.width - 2 * chip.horizontalPadding)
    }
}
