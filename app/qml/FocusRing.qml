import QtQuick
import Quarnix

// The keyboard's focus mark: a light ring round a dark one, so that one of the two stands out
// clearly on any ground (the dark backdrop, the light cards, the wooden board).
Rectangle {
    id: ring
    property real gap: 3
    property real round: Theme.radius
    anchors.fill: parent
    anchors.margins: -gap - 4
    radius: round + gap + 4
    color: "transparent"
    border.width: 3
    border.color: Theme.focus
    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        radius: Math.max(0, ring.radius - 3)
        color: "transparent"
        border.width: 2
        border.color: Theme.focusDark
    }
}
