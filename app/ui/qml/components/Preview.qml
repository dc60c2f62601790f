import QtQuick
import Tideglass

// A wallpaper's preview picture: a spinner while it loads, an icon when it
// cannot be loaded. The picture is decoded at the size it is shown, and its
// round corners are cut into its pixels, so it draws as a plain image.
Item {
    id: preview

    property url source
    property int failureIconSize: 24
    property real radius: 0
    // The lower corners' radius; 0 for a picture that sits on top of more content.
    property real bottomRadius: radius
    readonly property bool loading: picture.status === Image.Loading
    readonly property bool shown: picture.status === Image.Ready

    readonly property int shownWidth: Math.ceil(width)
    readonly property string corners: radius > 0 || bottomRadius > 0
                                      ? "?radius=" + radius + "&bottomRadius=" + bottomRadius + "&width=" + shownWidth
                                      : ""

    Image {
        id: picture
        anchors.fill: parent
        // Through the preview cache: decoded at the shown size, kept for
        // scrolling back.
        source: String(preview.source) === "" || preview.shownWidth === 0 ? ""
              : "image://preview/" + encodeURIComponent(preview.source) + preview.corners
        asynchronous: true
        cache: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: preview.shownWidth
        sourceSize.height: Math.ceil(preview.height)
    }
    // Pictures from the cache or a quick site appear without a spinner, and
    // a grid scrolled past many cards animates none.
    WaitSpinner {
        objectName: "previewSpinner"
        anchors.centerIn: parent
        waiting: preview.loading
    }
    AppIcon {
        anchors.centerIn: parent
        visible: picture.status === Image.Error
        name: "image_not_supported"
        size: preview.failureIconSize
        color: ColorScheme.on_surface_variant
    }
}
