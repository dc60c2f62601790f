import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass

// A failed fetch: the pane's own first line, a line break and the failure's
// text, centred in red, with a button under it that asks again.
Item {
    id: failureText

    property string heading
    property string failure
    readonly property alias text: label.text
    readonly property alias color: label.color
    signal retry()

    anchors.fill: parent
    anchors.margins: 16

    ColumnLayout {
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Label {
            id: label
            Layout.fillWidth: true
            text: failureText.heading + "\n" + failureText.failure
            textFormat: Text.PlainText
            color: Theme.redAccent
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
        PillButton {
            objectName: "tryAgainButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            kind: PillButton.Tonal
            iconName: "refresh"
            text: "Try again"
            onClicked: failureText.retry()
        }
    }
}
