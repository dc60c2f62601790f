import QtQuick
import Tideglass

// A Material Icons Round glyph, chosen by its ligature name.
Text {
    property string name
    property int size: 24

    text: name
    font.family: Theme.iconFamily
    font.pixelSize: size
    font.capitalization: Font.MixedCase // keeps the ligature intact inside controls
    color: ColorScheme.on_surface
    renderType: Text.QtRendering
}
