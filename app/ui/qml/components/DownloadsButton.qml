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
    // The progress ring around the icon.
    readonly property real ringRadius: 15
    readonly property real ringStroke: 3
    readonly property real ringSize: 2 * ringRadius + ringStroke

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
            objectName: "downloadsRing"
            anchors.centerIn: parent
            width: button.ringSize
            height: button.ringSize
            visible: button.active
            // Smooth edges for the thin arcs: multisampling of this small layer.
            layer.enabled: visible
            layer.samples: 4

            ShapePath {
                strokeColor: ColorScheme.surface_variant
                strokeWidth: button.ringStroke
                fillColor: "transparent"
                PathAngleArc {
                    centerX: button.ringSize / 2
                    centerY: button.ringSize / 2
                    radiusX: button.ringRadius
                    radiusY: button.ringRadius
                    startAngle: 0
                    sweepAngle: 360
                }
            }
            ShapePath {
                strokeColor: ColorScheme.primary
                strokeWidth: button.ringStroke
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: button.ringSize / 2
                    centerY: button.ringSize / 2
                    radiusX: button.ringRadius
                    radiusY: button.ringRadius
                    startAngle: -90
                    sweepAngle: button.progress >= 0 ? 360 * button.progress : 90
                }
            }
            // While a size is unknown the quarter arc turns; a known share
            // stands still from the top.
            RotationAnimator on rotation {
                running: button.visible && button.active && button.progress < 0
                from: 0
                to: 360
                duration: 1200
                loops: Animation.Infinite
                onStopped: if (target) target.rotation = 0 // none once the button is going
            }
        }
    }
}
