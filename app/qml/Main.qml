import QtQuick
import QtQuick.Window
import QtQuick.Controls
import Quarnix

// The one window of the game. It shows whichever screen the platform has loaded; everything on it
// comes from that screen's widgets.
ApplicationWindow {
    id: window
    width: App.initialWidth
    height: App.initialHeight
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: "Quarnix"
    color: Theme.backdrop

    // Keys nothing on the screen took end here; a list or popup that is open takes its Escape first.
    // (Checked once the focus has settled: moving it passes through "nothing" on the way.)
    function keepKeysOnScreen() {
        if (activeFocusItem === null || activeFocusItem === contentItem) screen.forceActiveFocus()
    }
    onActiveFocusItemChanged: focusSettles.restart()
    Timer {
        id: focusSettles
        interval: 0
        onTriggered: window.keepKeysOnScreen()
    }

    Loader {
        id: screen
        objectName: "screenLoader"
        anchors.fill: parent
        focus: true
        source: App.screen.screenName === "Menu" ? "MenuScreen.qml"
              : App.screen.screenName === "Game" ? "GameScreen.qml" : ""
        // The device's back key.
        Keys.onPressed: function(event) {
            event.accepted = false
            if (event.key !== Qt.Key_Escape && event.key !== Qt.Key_Back) return
            event.accepted = true
            App.screen.backKey()
        }
    }
}
