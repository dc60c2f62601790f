import QtQuick
import QtQuick.Shapes
import Tideglass

// The downloads button's progress ring: a track, and over it the running
// downloads' share from the top, or a quarter arc that turns while a size is
// still unknown. The button makes it only while downloads run, so that a
// start without downloads loads no shapes at all.
Shape {
    id: ring
    objectName: "downloadsRing"

    readonly property real progress: DownloadList.progress
    readonly property real radius: 15
    readonly property real stroke: 3
    readonly property real size: 2 * radius + stroke

    width: size
    height: size
    // Smooth edges for the thin arcs: multisampling of this small layer.
    layer.enabled: visible
    layer.samples: 4

    ShapePath {
        strokeColor: ColorScheme.surface_variant
        strokeWidth: ring.stroke
        fillColor: "transparent"
        PathAngleArc {
            centerX: ring.size / 2
            centerY: ring.size / 2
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
            centerX: ring.size / 2
            centerY: ring.size / 2
            radiusX: ring.radius
            radiusY: ring.radius
            startAngle: -90
            sweepAngle: ring.progress >= 0 ? 360 * ring.progress : 90
        }
    }
    // A known share stands still from the top.
    RotationAnimator on rotation {
        running: ring.visible && ring.progress < 0
        from: 0
        to: 360
        duration: 1200
        loops: Animation.Infinite
        onStopped: if (target) target.rotation = 0 // none once the ring is going
    }
}
