import QtQuick
import QtQuick.Templates as T
import Quarnix

// A card that lies over the screen: the light card of the game's dialogs.
T.Popup {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 20

    background: Rectangle {
        radius: Theme.radius * 1.5
        color: Theme.card
        border.width: 1
        border.color: Theme.cardLine
    }

    T.Overlay.modal: Rectangle { color: "#b0101418" }
    T.Overlay.modeless: Rectangle { color: "#60101418" }
}
