import QtQuick
import QtQuick.Controls
import Tideglass

// The window's message bar: shows the message host's current message at the
// bottom, in the default look or on red for a failure.
Rectangle {
    id: bar

    readonly property bool failure: MessageHost.failure

    visible: MessageHost.showing
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: messageText.implicitHeight + 28
    color: failure ? Theme.redAccent : ColorScheme.inverse_surface
    z: 1000

    Label {
        id: messageText
        objectName: "messageText"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        verticalAlignment: Text.AlignVCenter
        text: MessageHost.text
        wrapMode: Text.Wrap
        color: bar.failure ? "white" : ColorScheme.inverse_on_surface
    }
    MouseArea {
        anchors.fill: parent
        onClicked: MessageHost.dismiss()
    }
}
