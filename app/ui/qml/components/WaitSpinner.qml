import QtQuick
import QtQuick.Controls
import Tideglass

// A spinner that comes only when a wait lasts: a quick answer shows no flash
// of it, and nothing is drawn for it meanwhile. It is made when it shows and
// dropped when the wait ends.
Loader {
    id: spinner

    property bool waiting

    active: waiting && !delay.running
    sourceComponent: BusyIndicator {}

    Timer {
        id: delay
        interval: Theme.spinnerDelay
        running: spinner.waiting
    }
}
