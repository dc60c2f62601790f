pragma Singleton

import QtQuick

// The application's fixed look: the generated colour roles plus the few
// colours and sizes of its own.
QtObject {
    readonly property color pageBackground: "#050816"
    readonly property color cardColor: "#0b1020"
    readonly property int cardRadius: 18
    readonly property int cardElevation: 4
    readonly property color sidePaneTop: "#050816"
    readonly property color sidePaneBottom: "#111827"
    // The red accent of failure texts and failure messages.
    readonly property color redAccent: "#ff5252"
    readonly property color mutedIcon: "#9e9e9e"
    // How long a wait lasts before its spinner shows, in milliseconds.
    readonly property int spinnerDelay: 300

    readonly property FontLoader iconFont: FontLoader {
        source: Qt.resolvedUrl("../fonts/MaterialIconsRound.otf")
    }
    readonly property string iconFamily: iconFont.name
}
