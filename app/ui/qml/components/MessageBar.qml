import QtQuick
import QtQuick.Controls
import Tideglass

// The window's message bar: shows the message host's current message, in the
// default look or on red for a failure. It holds its one line of height even
// without a message, so that the page above it never moves or hides under a
// message: every press still lands on the control that was there.
Item {
    id: bar

    readonly property bool failure: MessageHost.failure
    // Whether the bar keeps its height while no message is shown.
    property bool reserved: true

    implicitHeight: Math.max(reserved ? 48 : 0, MessageHost.showing ? messageText.implicitHeight + 28 : 0)
    visible: reserved || MessageHost.showing

    Rectangle {
        anchors.fill: parent
        visible: MessageHost.showing
        color: bar.failure ? Theme.redAccent : ColorScheme.inverse_surface

        Label {
            id: messageText
            objectName: "messageText"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: actionButton.visible ? actionButton.width + 24 : 16
            verticalAlignment: Text.AlignVCenter
            text: MessageHost.text
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            color: bar.failure ? "white" : ColorScheme.inverse_on_surface
        }
        MouseArea {
            anchors.fill: parent
            onClicked: MessageHost.dismiss()
        }
        ToolButton {
            id: actionButton
            objectName: "messageAction"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: MessageHost.actionText !== ""
            text: MessageHost.actionText
            font.capitalization: Font.MixedCase
            font.weight: Font.Medium
            contentItem: Label {
                text: actionButton.text
                textFormat: Text.PlainText
                font: actionButton.font
                color: ColorScheme.inverse_primary // the action's colour on the inverse surface
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: MessageHost.triggerAction()
        }
    }
}
