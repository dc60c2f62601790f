import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The least a Material window with controls can be: a page holding one of
// each common control, on the app's page colour.
Page {
    Material.theme: Material.Dark
    background: Rectangle { color: "#050816" }

    Column {
        anchors.centerIn: parent
        spacing: 8
        Label { text: "Reference window" }
        Button { text: "Button" }
        TextField { placeholderText: "Text field" }
        ItemDelegate { text: "Item delegate" }
        ToolButton { text: "Tool" }
    }
}
