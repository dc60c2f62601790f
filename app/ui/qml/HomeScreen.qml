pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Tideglass

// The root page: app bar with the downloads, Settings and About actions, the
// categories side pane and the main pane (wallpapers or downloaded files).
Page {
    id: homeScreen
    objectName: "homeScreen"

    property alias state: homeState
    // Made when first opened, so that the first frame does not wait for it.
    property T.Popup downloadsPanel: null

    background: null
    HomeScreenState { id: homeState }
    AfterFirstFrame {
        onPresented: {
            // Later panes are made at once: a switch never shows an empty pane.
            mainPane.asynchronous = false;
            homeState.load();
        }
    }

    header: AppBar {
        title: Product.title
        DownloadsButton {
            panelShown: homeScreen.downloadsPanel !== null && homeScreen.downloadsPanel.visible
            onClicked: homeScreen.openDownloadsPanel()
        }
        IconButton {
            objectName: "settingsButton"
            iconName: "settings"
            toolTipText: "Settings"
            onClicked: homeScreen.StackView.view.push(Qt.resolvedUrl("SettingsScreen.qml"), { home: homeState })
        }
        IconButton {
            objectName: "aboutButton"
            iconName: "info_outline"
            toolTipText: "About"
            onClicked: homeScreen.StackView.view.push(Qt.resolvedUrl("AboutScreen.qml"))
        }
        Item { width: 6; height: 1 }
    }
    function openDownloadsPanel() {
        if (!downloadsPanel)
            downloadsPanel = Qt.createComponent("DownloadsPanel.qml").createObject(homeScreen, { pages: homeScreen.StackView.view });
        downloadsPanel.open();
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        CategoriesPane {
            Layout.preferredWidth: 260
            Layout.fillHeight: true
            home: homeState
        }
        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: ColorScheme.outline_variant
        }
        // A switch of the main pane makes a new pane; a re-render keeps it.
        // The pane comes from its file, not from a component of this one:
        // Qt 6.4's Loader cannot make a component bound to this file.
        Loader {
            id: mainPane
            objectName: "mainPane"
            // The first pane is made while the window's first frame is drawn,
            // which then shows the app bar and the categories sooner.
            asynchronous: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            readonly property url pane: Qt.resolvedUrl(homeState.showingDownloaded ? "DownloadedPane.qml" : "WallpapersPane.qml")
            function showPane() {
                // The Downloaded pane has no use for the home screen's state.
                const pages = homeScreen.StackView.view;
                setSource(pane, homeState.showingDownloaded ? { pages } : { home: homeState, pages });
            }
            onPaneChanged: showPane()
            Component.onCompleted: showPane()
            // Another catalogue: a new pane, which fetches from it.
            Connections {
                target: homeState
                function onCatalogueChanged() {
                    mainPane.source = "";
                    mainPane.showPane();
                }
            }
        }
    }
}
