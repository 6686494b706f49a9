import QtQuick
import QtQuick.Window
import QtQuick.Controls

// The one window of the game. It shows whichever screen the platform has loaded; everything on it
// comes from that screen's widgets.
ApplicationWindow {
    id: window
    width: initialWidth
    height: initialHeight
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: "Quarnix"
    color: Theme.backdrop

    // The device's back key.
    Shortcut {
        sequences: ["Escape", "Back"]
        context: Qt.ApplicationShortcut
        onActivated: screenModel.backKey()
    }

    Loader {
        id: screen
        objectName: "screenLoader"
        anchors.fill: parent
        focus: true
        source: screenModel.screenName === "Menu" ? "MenuScreen.qml"
              : screenModel.screenName === "Game" ? "GameScreen.qml" : ""
    }
}
