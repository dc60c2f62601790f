import QtQuick
import Tideglass

// A Material Icons Round glyph, chosen by its ligature name. Screen readers
// skip it: the control that shows it carries the name.
Text {
    property string name
    property int size: 24

    text: name
    textFormat: Text.PlainText
    font.family: Theme.iconFamily
    font.pixelSize: size
    font.capitalization: Font.MixedCase // keeps the ligature intact inside controls
    color: ColorScheme.on_surface
    renderType: Text.QtRendering
    Accessible.ignored: true
}
