import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass

// Where the catalogue comes from: an address of the user's choosing, checked
// before it is kept, or the built-in catalogue.
Page {
    id: settings
    objectName: "settingsScreen"

    // The home screen, which starts over when another catalogue is in force.
    required property HomeScreenState home

    background: null
    SettingsScreenState {
        id: settingsState
        onCatalogueChanged: settings.home.switchCatalogue()
    }

    header: AppBar {
        title: "Settings"
        showBack: true
        onBackClicked: settings.StackView.view.pop()
    }

    ColumnLayout {
        x: 16
        y: 16
        width: Math.min(parent.width - 32, 720)
        spacing: 8

        Label {
            text: "Catalogue address"
            font.pixelSize: 16
        }
        TextField {
            id: addressField
            objectName: "catalogueAddressField"
            Layout.fillWidth: true
            text: settingsState.address
            placeholderText: "https://walls.example"
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            selectByMouse: true
            Accessible.name: "Catalogue address"
            onAccepted: settingsState.save(text)
        }
        Label {
            objectName: "catalogueAddressError"
            visible: text !== ""
            text: settingsState.errorText
            textFormat: Text.PlainText
            color: ColorScheme.error
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "catalogueInForce"
            text: settingsState.builtInInForce ? "The built-in catalogue is in use."
                                                : "In use: " + settingsState.address
            textFormat: Text.PlainText
            color: ColorScheme.on_surface_variant
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 10
            Layout.topMargin: 8
            PillButton {
                objectName: "saveAddressButton"
                text: "Save"
                iconName: "check"
                onClicked: settingsState.save(addressField.text)
            }
            PillButton {
                objectName: "builtInCatalogueButton"
                kind: PillButton.Tonal
                text: "Use the built-in catalogue"
                iconName: "restore"
                enabled: !settingsState.builtInInForce
                onClicked: {
                    settingsState.useBuiltInCatalogue();
                    addressField.text = settingsState.address;
                }
            }
        }
    }
}
