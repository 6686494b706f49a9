import QtQuick
import Quarnix

// The default profile picture: a head and shoulders on a round ground, in the seat's colour.
Item {
    id: root
    property color ground: "#7d8b94"
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.ground
        border.color: Theme.card
        border.width: 2
    }
    Rectangle {
        width: parent.width * 0.36
        height: width
        radius: width / 2
        x: (parent.width - width) / 2
        y: parent.height * 0.18
        color: Theme.card
    }
    Rectangle {
        width: parent.width * 0.62
        height: parent.height * 0.3
        radius: height / 2
        x: (parent.width - width) / 2
        y: parent.height * 0.58
        color: Theme.card
    }
}
