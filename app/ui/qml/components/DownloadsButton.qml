import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Tideglass

// The app bar's downloads button: its icon inside a ring that fills with the
// running downloads' progress, and turns while a size is still unknown.
IconButton {
    id: button
    objectName: "downloadsButton"

    readonly property bool active: DownloadList.active
    // While the panel it opens is shown, its tooltip would cover the panel.
    property bool panelShown: false
    readonly property real progress: DownloadList.progress

    iconName: "download"
    toolTipText: "Downloads"
    Accessible.name: toolTipText
    ToolTip.visible: hovered && !panelShown

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: button.active ? 18 : 24
            color: button.active ? ColorScheme.primary : button.iconColor
        }

        Shape {
            id: ring
            objectName: "downloadsRing"

            readonly property real radius: 15
            readonly property real stroke: 3

            anchors.centerIn: parent
            width: 2 * radius + stroke
            height: width
            visible: button.active
            // Smooth edges for the thin arcs: multisampling of this small layer.
            layer.enabled: visible
            layer.samples: 4

            ShapePath {
                strokeColor: ColorScheme.surface_variant
                strokeWidth: ring.stroke
                fillColor: "transparent"
                PathAngleArc {
                    centerX: ring.width / 2
                    centerY: ring.height / 2
                    radiusX: ring.radius
                    radiusY: ring.radius
                    startAngle: 0
                    sweepAngle: 360
                }
            }
            ShapePath {
                strokeColor: ColorScheme.primary
                strokeWidth: ring.stroke
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: ring.width / 2
                    centerY: ring.height / 2
                    radiusX: ring.radius
                    radiusY: ring.radius
                    startAngle: -90
                    sweepAngle: button.progress >= 0 ? 360 * button.progress : 90
                }
            }
            // While a size is unknown the quarter arc turns; a known share
            // stands still from the top.
            RotationAnimator on rotation {
                running: ring.visible && button.progress < 0
                from: 0
                to: 360
                duration: 1200
                loops: Animation.Infinite
                onStopped: ring.rotation = 0
            }
        }
    }
}
