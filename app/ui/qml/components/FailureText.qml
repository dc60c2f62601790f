import QtQuick
import QtQuick.Controls
import Tideglass

// A failed fetch: the pane's own first line, a line break and the failure's
// text, centred in red.
Label {
    property string heading
    property string failure

    anchors.fill: parent
    anchors.margins: 16
    text: heading + "\n" + failure
    color: Theme.redAccent
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.Wrap
}
