import QtQuick

Rectangle {
    color: "#050816"
}
