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
    implicitHeight: label.implicitHeight + 8
    radius: 8
    color: "transparent"
    border.color: ColorScheme.outline_variant

    Label {
        id: label
        anchors.centerIn: parent
        text: chip.text
        font.pixelSize: chip.fontSize
        color: ColorScheme.on_surface_variant
        elide: Text.ElideRight
        width: Math.min(implicitWidth, chip.width - 2 * chip.horizontalPadding)
    }
}
