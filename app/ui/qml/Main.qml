import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Tideglass

// The window's content: one dark Material theme whatever the system says,
// a page stack with the home screen at its root, and the message bar.
Page {
    id: root

    readonly property bool fullScreen: Window.window !== null && Window.window.visibility === Window.FullScreen
    // Long texts wrap or elide down to this size; below it they could not.
    readonly property size minimumSize: Product.minimumWindowSize
    property T.Dialog quitDialog: null

    Material.theme: Material.Dark
    Material.primary: ColorScheme.primary
    Material.accent: ColorScheme.primary
    Material.background: Theme.pageBackground
    Material.foreground: ColorScheme.on_surface
    // Qt 6.4's type information has no QLocale, so qmllint cannot type a
    // control's locale; the property itself is fine.
    locale: Qt.locale("en_US") // qmllint disable type
    // The window itself is cleared to the page background: a full-window
    // rectangle would be drawn again under everything in every frame.
    background: null
    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "color"
        value: Theme.pageBackground
    }
    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "minimumWidth"
        value: root.minimumSize.width
    }
    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "minimumHeight"
        value: root.minimumSize.height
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

        // Escape first leaves a page's full screen, then closes the page.
        function escapeFromPage() {
            const player = currentItem as DownloadedPlayerScreen;
            if (player && player.fullScreen)
                player.leaveFullScreen();
            else
                leavePage();
        }
        function leavePage() {
            if (depth > 1)
                pop();
        }
    }

    // Back from any page over the home screen: Escape, Alt+Left, the
    // keyboard's and the mouse's back buttons.
    Shortcut {
        sequence: "Escape"
        enabled: pages.depth > 1
        onActivated: pages.escapeFromPage()
    }
    Shortcut {
        sequences: ["Alt+Left", "Back"]
        enabled: pages.depth > 1
        onActivated: pages.leavePage()
    }
    // Over the pages, which take every press of their own: it takes only
    // the back button's, so the pages still get all other presses.
    MouseArea {
        anchors.fill: pages
        z: 1
        acceptedButtons: Qt.BackButton
        onClicked: pages.leavePage()
    }

    // Below the pages, so that no message covers what they offer; in full
    // screen the picture alone fills the screen, and messages pass over its top.
    footer: MessageBar {
        objectName: "messageBar"
        visible: !root.fullScreen
    }
    // Made for full screen only, so that the first frame does not wait for it.
    Loader {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        z: 2
        active: root.fullScreen
        sourceComponent: MessageBar {
            objectName: "fullScreenMessageBar"
            reserved: false
            visible: MessageHost.showing
        }
    }

    // Made when a close first waits for the user, so that the first frame
    // does not wait for it; it opens and closes itself from then on.
    Connections {
        target: QuitConfirmation
        enabled: root.quitDialog === null
        function onAskingChanged() {
            if (QuitConfirmation.asking)
                root.quitDialog = Qt.createComponent("QuitDialog.qml").createObject(root);
        }
    }
}
