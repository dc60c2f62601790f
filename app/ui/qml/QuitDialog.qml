import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tideglass

// Open while the window's close waits for the user: quitting stops the
// downloads that run (they are kept as Interrupted for the next start).
// Escape answers Cancel.
Dialog {
    id: dialog
    objectName: "quitDialog"

    readonly property int running: DownloadList.runningCount

    parent: Overlay.overlay
    // The overlay is no child of the page: the page's look is set again here.
    Material.theme: Material.Dark
    Material.primary: ColorScheme.primary
    Material.accent: ColorScheme.primary
    Material.foreground: ColorScheme.on_surface
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape

    // Made while the first question is asked.
    Component.onCompleted: {
        if (QuitConfirmation.asking)
            open();
    }
    onAccepted: QuitConfirmation.quit()
    onRejected: QuitConfirmation.cancel()

    Connections {
        target: QuitConfirmation
        function onAskingChanged() {
            if (QuitConfirmation.asking)
                dialog.open();
            else
                dialog.close();
        }
    }

    Label {
        objectName: "quitQuestion"
        text: dialog.running === 1 ? "Quit and stop 1 download?"
                                   : "Quit and stop " + dialog.running + " downloads?"
        textFormat: Text.PlainText
    }

    footer: DialogButtonBox {
        Button {
            objectName: "quitButton"
            text: "Quit"
            onClicked: dialog.accept()
        }
        Button {
            objectName: "keepOpenButton"
            text: "Cancel"
            onClicked: dialog.reject()
        }
    }
}
