import QtQuick
import QtQuick.Controls
import Tideglass

// A fetch as a pane shows it: a spinner while it lasts, its failure with
// "Try again", a line when it found nothing, else the pane's own view of the
// rows, given as this item's child. Its parts are named after it (NAMESpinner,
// NAMEFailure, NAMEEmpty).
Item {
    id: view

    required property PendingResult result
    property string failureHeading
    property string emptyText
    signal retry()

    readonly property bool done: result !== null && result.status === PendingResult.Done
    readonly property bool empty: done && (!result.data || result.data.length === 0)
    // Bound to the fetch, not to visible: a page pushed over the home hides
    // the pane, and the view's rows and scroll stay for the return.
    readonly property bool shown: done && !empty
    readonly property var rows: shown ? result.data : []

    WaitSpinner {
        objectName: view.objectName + "Spinner"
        anchors.centerIn: parent
        waiting: view.result === null || view.result.status === PendingResult.Waiting
    }
    FailureText {
        objectName: view.objectName + "Failure"
        visible: view.result !== null && view.result.status === PendingResult.Failed
        heading: view.failureHeading
        failure: view.result ? view.result.failureText : ""
        onRetry: view.retry()
    }
    Label {
        objectName: view.objectName + "Empty"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 16
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        visible: view.empty
        text: view.emptyText
        textFormat: Text.PlainText
    }
}
