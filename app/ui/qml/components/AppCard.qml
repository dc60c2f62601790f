pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tideglass

// The application's card: its own colour, corners of radius 18, and a soft
// shadow for its elevation of 4: four translucent rims, each one pixel wider
// than the last and darker towards the card, so that no layer effect is
// needed and no pixel under the card is drawn twice.
Pane {
    id: card

    padding: 0
    background: Item {
        Repeater {
            model: card.shadowAlphas
            Rectangle {
                required property int index
                required property real modelData
                x: -index
                y: 4 - index
                width: card.width + 2 * index
                height: card.height + 2 * index
                radius: Theme.cardRadius + index
                color: "transparent"
                // The innermost rim shows only below the card, where the
                // shadow is offset by 4 pixels.
                border.width: index === 0 ? 4 : 1
                border.color: Qt.rgba(0, 0, 0, modelData)
            }
        }
        Rectangle {
            y: card.fillTop
            width: card.width
            height: card.height - card.fillTop
            color: Theme.cardColor
            radius: Theme.cardRadius
        }
    }

    // Where the card's colour starts. A card whose upper part is covered by
    // an opaque picture leaves that part to the picture, so those pixels are
    // drawn once; the colour's round upper corners then hide behind it.
    property real fillTop: 0

    // Rim n is where the shadows n..3 of alpha 0.16, 0.125, 0.09 and 0.055
    // overlap.
    readonly property var shadowAlphas: [0.368, 0.248, 0.140, 0.055]
}
