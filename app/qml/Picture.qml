import QtQuick
import Quarnix

// Draws a picture by the name the controllers give it: the pieces "Piece0"…"Piece2", the boards
// "Field0"…"Field5" and "Board0"…"Board5", the list item mark, and the settings button's
// attention ring. An unknown or empty name draws nothing.
Item {
    id: root
    property string picture: ""
    // The widget's name, for the marks drawn by what they are rather than by a picture.
    property string name: ""
    readonly property var identiconCells: root.picture.startsWith("identicon:") ? App.screen.identicon(root.picture) : []
    readonly property real side: Math.min(width, height)
    readonly property var pieceMatch: /^Piece([0-2])$/.exec(picture)
    readonly property var boardMatch: /^(?:Field|Board)([0-5])$/.exec(picture)

    PiecePicture {
        anchors.fill: parent
        visible: root.pieceMatch !== null
        seat: root.pieceMatch ? Number(root.pieceMatch[1]) : 0
    }
    BoardPicture {
        anchors.fill: parent
        visible: root.boardMatch !== null
        compact: true
        board: root.boardMatch ? Number(root.boardMatch[1]) : 0
    }
    // The list item mark: a small point of the board.
    Rectangle {
        visible: root.picture === "DropdownImage"
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height) * 0.55
        height: width
        radius: width / 2
        color: Theme.card
        border.color: Theme.accent
        border.width: Math.max(2, width / 5)
    }
    // Players: the default picture, a profile pattern drawn from the identifier, plain white or black.
    ProfilePicture {
        visible: root.picture === "defaultPlayerImage"
        width: root.side
        height: root.side
    }
    Grid {
        visible: root.identiconCells.length === 26
        columns: 5
        width: root.side
        height: root.side
        Repeater {
            model: 25
            Rectangle {
                width: root.side / 5
                height: root.side / 5
                color: root.identiconCells.length === 26 && root.identiconCells[index + 1] ? root.identiconCells[0]
                                                                                          : Theme.card
            }
        }
    }
    Rectangle {
        visible: root.picture === "White" || root.picture === "Black"
        width: root.side
        height: root.side
        radius: width / 2
        color: root.picture === "Black" ? "black" : "white"
    }
    // The waiting room's marks: a tick for a player who wants to start, dots for an empty place.
    Text {
        visible: /Wantstart$/.test(root.name)
        text: "\u2713"
        color: Theme.accent
        font.pixelSize: root.side * 0.8
        font.bold: true
    }
    Text {
        visible: /^WaitForPlayer\dPoints$/.test(root.name)
        text: "\u2022 \u2022 \u2022"
        color: Theme.onDarkSoft
        font.pixelSize: root.side * 0.5
        anchors.verticalCenter: parent.verticalCenter
    }
}
