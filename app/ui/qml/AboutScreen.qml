import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tideglass

// What the application is and where its catalogue comes from, each fact with
// a button that copies it.
Page {
    id: about
    objectName: "aboutScreen"

    background: null
    AboutScreenState { id: aboutState }

    header: AppBar {
        title: "About"
        showBack: true
        onBackClicked: about.StackView.view.pop()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: body
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 0

            Label {
                text: Product.title
                font.pixelSize: 28
                font.weight: Font.ExtraBold
            }
            Item { Layout.preferredHeight: 6 }
            Label {
                text: "Live 4K wallpapers for Windows"
                color: Qt.rgba(ColorScheme.on_surface.r, ColorScheme.on_surface.g, ColorScheme.on_surface.b, 0.7)
            }
            Item { Layout.preferredHeight: 18 }
            AppCard {
                Layout.fillWidth: true
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0
                    FactRow {
                        iconName: "public"; title: "Source"; value: aboutState.sourceDisplayName
                        copyToolTip: "Copy source"; onCopy: aboutState.copy(value)
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ColorScheme.outline_variant }
                    FactRow {
                        iconName: "person"; title: "Developer"; value: aboutState.developerName
                        copyToolTip: "Copy developer name"; onCopy: aboutState.copy(value)
                    }
                    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: ColorScheme.outline_variant }
                    FactRow {
                        iconName: "language"; title: "Website"; value: aboutState.developerWebsite
                        copyToolTip: "Copy website"; onCopy: aboutState.copy(value)
                    }
                }
            }
        }
    }

    component FactRow: RowLayout {
        id: fact
        property string iconName
        property string title
        property string value
        property string copyToolTip
        signal copy()

        Layout.fillWidth: true
        Layout.margins: 8
        spacing: 16
        AppIcon { name: fact.iconName; color: ColorScheme.on_surface_variant; Layout.leftMargin: 8 }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label { text: fact.title; font.pixelSize: 16 }
            Label { text: fact.value; textFormat: Text.PlainText; color: ColorScheme.on_surface_variant; Layout.fillWidth: true; elide: Text.ElideRight }
        }
        IconButton {
            iconName: "content_copy"
            toolTipText: fact.copyToolTip
            onClicked: fact.copy()
        }
    }
}
