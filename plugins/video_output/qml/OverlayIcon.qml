import QtQuick
import QtQuick.Shapes

// A 24-unit icon of the overlay, drawn as a filled path.
Shape {
    id: icon

    property string name
    property color color: "white"

    readonly property var paths: ({
        "play": "M8 5 L19 12 L8 19 Z",
        "pause": "M6 5 H10 V19 H6 Z M14 5 H18 V19 H14 Z",
        "volume": "M3 9 H7 L12 4 V20 L7 15 H3 Z M14 7.5 Q19 12 14 16.5 L14 14.2 Q16.5 12 14 9.8 Z"
                  + " M14 3.5 Q23.5 12 14 20.5 L14 18.4 Q21 12 14 5.6 Z",
        "muted": "M3 9 H7 L12 4 V20 L7 15 H3 Z M14.6 9.4 L16 8 L18 10 L20 8 L21.4 9.4 L19.4 11.4 L21.4 13.4"
                 + " L20 14.8 L18 12.8 L16 14.8 L14.6 13.4 L16.6 11.4 Z",
        "fullscreen": "M4 4 H10 V6 H6 V10 H4 Z M14 4 H20 V10 H18 V6 H14 Z M4 14 H6 V18 H10 V20 H4 Z"
                      + " M18 14 H20 V20 H14 V18 H18 Z",
        "fullscreen_exit": "M8 4 H10 V10 H4 V8 H8 Z M14 4 H16 V8 H20 V10 H14 Z M4 14 H10 V20 H8 V16 H4 Z"
                           + " M14 14 H20 V16 H16 V20 H14 Z"
    })

    implicitWidth: 24
    implicitHeight: 24

    ShapePath {
        strokeWidth: -1
        fillColor: icon.color
        scale: Qt.size(icon.width / 24, icon.height / 24)
        PathSvg { path: icon.paths[icon.name] || "" }
    }
}
