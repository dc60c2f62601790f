import QtQuick
import Tideglass

// The end of a list that grows page by page: a spinner while the next page
// loads, its failure with "Try again" when it failed, nothing otherwise.
// Its parts are named after it (NAMESpinner, NAMEFailure).
Item {
    id: pageEnd

    required property PendingResult nextPage
    property string failureHeading
    signal retry()

    readonly property bool waiting: nextPage !== null && nextPage.status === PendingResult.Waiting
    readonly property bool failed: nextPage !== null && nextPage.status === PendingResult.Failed

    // The spinner's row takes room only once the spinner shows: a page that
    // comes at once leaves the height of the list above alone, and a grid
    // whose height changes while it is flicked stops moving until the next
    // wheel turn or drag.
    implicitHeight: failed ? 160 : spinner.active ? 72 : 0

    WaitSpinner {
        id: spinner
        objectName: pageEnd.objectName + "Spinner"
        anchors.centerIn: parent
        waiting: pageEnd.waiting
    }
    FailureText {
        objectName: pageEnd.objectName + "Failure"
        visible: pageEnd.failed
        heading: pageEnd.failureHeading
        failure: pageEnd.failed ? pageEnd.nextPage.failureText : ""
        onRetry: pageEnd.retry()
    }
}
