import QtQuick
import Quarnix 1.0

// Draws a picture by the name the controllers give it: the pieces "Piece0"…"Piece2", the boards
// "Field0"…"Field5" and "Board0"…"Board5", the list item mark, and the settings button's
// attention ring. An unknown or empty name draws nothing.
Item {
    id: root
    property string picture: ""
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
}
