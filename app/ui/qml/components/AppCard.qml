import QtQuick
import QtQuick.Controls
import Tideglass

// The application's card: its own colour, corners of radius 18, and a soft
// shadow for its elevation of 4 (a few translucent rings below the card, so
// that no layer effect is needed).
Pane {
    id: card

    padding: 0
    background: Item {
        Repeater {
            model: 4
            Rectangle {
                required property int index
                x: -index
                y: 2 - index + 2
                width: card.width + 2 * index
                height: card.height + 2 * index
                radius: Theme.cardRadius + index
                color: Qt.rgba(0, 0, 0, 0.16 - index * 0.035)
            }
        }
        Rectangle {
            anchors.fill: parent
            color: Theme.cardColor
            radius: Theme.cardRadius
        }
    }
}
