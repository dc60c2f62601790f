import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tideglass

// The window's content: one dark Material theme whatever the system says,
// a page stack with the home screen at its root, and the message bar.
Page {
    id: root

    Material.theme: Material.Dark
    Material.primary: ColorScheme.primary
    Material.accent: ColorScheme.primary
    Material.background: Theme.pageBackground
    Material.foreground: ColorScheme.on_surface
    locale: Qt.locale("en_US")
    // The window itself is cleared to the page background: a full-window
    // rectangle would be drawn again under everything in every frame.
    background: null
    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "color"
        value: Theme.pageBackground
    }

    StackView {
        id: pages
        objectName: "pages"
        anchors.fill: parent
        initialItem: HomeScreen {}
        popEnter: null
        popExit: null
        pushEnter: null
        pushExit: null
    }

    MessageBar {}
}
