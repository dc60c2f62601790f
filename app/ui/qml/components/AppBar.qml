import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass

// A flat app bar over a translucent black: an optional back button, a
// left-aligned title on one line, and actions at the right.
ToolBar {
    id: bar

    property string title
    property real shade: 0.2
    property bool showBack: false
    default property alias actions: actionRow.data
    signal backClicked()

    implicitHeight: 56
    background: Rectangle { color: Qt.rgba(0, 0, 0, bar.shade) }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: bar.showBack ? 4 : 16
        spacing: 4
        // Made only where there is a way back: not on the home screen, so
        // that the first frame does not wait for it.
        Loader {
            visible: bar.showBack
            active: bar.showBack
            sourceComponent: IconButton {
                objectName: "backButton"
                iconName: "arrow_back"
                accessibleName: "Back"
                iconColor: ColorScheme.on_surface
            }
            onLoaded: (item as IconButton).clicked.connect(bar.backClicked)
        }
        Label {
            text: bar.title
            textFormat: Text.PlainText
            font.pixelSize: 22
            color: ColorScheme.on_surface
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.leftMargin: bar.showBack ? 8 : 0
        }
        Row {
            id: actionRow
            spacing: 0
        }
    }
}
