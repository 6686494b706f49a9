import QtQuick
import Quarnix

// The keyboard's mark on a control: a light ring outside a dark one, so that it shows on the dark
// backdrop and on the light cards alike.
Rectangle {
    property real gap: 3
    property real cornerRadius: Theme.radius
    anchors.fill: parent
    anchors.margins: -gap - 3
    radius: cornerRadius + gap + 3
    color: "transparent"
    border.width: 3
    border.color: Theme.focus
    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        radius: parent.radius - 3
        color: "transparent"
        border.width: 2
        border.color: Theme.backdrop
    }
}
