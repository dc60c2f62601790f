import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tideglass

// The application's card: its own colour, elevation 4, corners of radius 18.
Pane {
    padding: 0
    Material.elevation: Theme.cardElevation
    Material.background: Theme.cardColor
    background: Rectangle {
        color: Theme.cardColor
        radius: Theme.cardRadius
    }
}
