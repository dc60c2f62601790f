import QtQuick
import QtQuick.Controls
import Tideglass

// A wallpaper's preview picture: a spinner while it loads, an icon when it
// cannot be loaded. The picture is decoded at the size it is shown.
Item {
    id: preview

    property url source
    property int failureIconSize: 24
    // Off where the holder shows the spinner itself, outside a layer.
    property bool showsBusyIndicator: true
    readonly property bool loading: picture.status === Image.Loading

    Image {
        id: picture
        anchors.fill: parent
        // Through the preview cache: decoded at the shown size, kept for
        // scrolling back.
        source: preview.source.toString() === "" ? "" : "image://preview/" + encodeURIComponent(preview.source)
        asynchronous: true
        cache: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: Math.ceil(preview.width)
        sourceSize.height: Math.ceil(preview.height)
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: preview.showsBusyIndicator && preview.loading
        visible: running
    }
    AppIcon {
        anchors.centerIn: parent
        visible: picture.status === Image.Error
        name: "image_not_supported"
        size: preview.failureIconSize
        color: ColorScheme.on_surface_variant
    }
}
