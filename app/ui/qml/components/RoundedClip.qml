pragma ComponentBehavior: Bound

import QtQuick

// Clips its content to round corners (clip: true would leave them square).
Item {
    id: rounded

    property real radius: 12
    // The lower corners' radius; 0 for a picture that sits on top of more content.
    property real bottomRadius: radius
    default property alias content: inner.data

    Item {
        id: inner
        anchors.fill: parent
        layer.enabled: true
        layer.smooth: true
        layer.effect: ShaderEffect {
            property vector2d size: Qt.vector2d(rounded.width, rounded.height)
            property real radius: rounded.radius
            property real bottomRadius: rounded.bottomRadius
            fragmentShader: "qrc:/qt/qml/Tideglass/shaders/rounded_clip.frag.qsb"
        }
    }
}
