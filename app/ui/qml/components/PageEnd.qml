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

    implicitHeight: failed ? 160 : waiting ? 72 : 0

    WaitSpinner {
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
