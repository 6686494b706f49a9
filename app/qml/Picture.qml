import QtQuick
import Quarnix

// Draws a picture the controllers name (a piece, a board, the list item mark, a profile picture,
// plain white or black), or the waiting room's marks by the role of their widget. Only what is
// shown is built: a picture is one of many on a screen, and most are never drawn.
Item {
    id: root
    property string picture: ""
    // The role of the widget the picture belongs to, for the marks drawn by what they are for.
    property string role: ""
    readonly property int kind: Pictures.kindOf(picture)
    readonly property int number: Pictures.numberOf(picture)
    readonly property real side: Math.min(width, height)

    // Unsized, so that each drawing takes the size it needs: a piece or a board the whole item, the
    // rest a square at its start.
    Loader {
        sourceComponent: root.role === "wantStartMark" ? tick
                       : root.role === "waitingMark" ? dots
                       : root.kind === Pictures.Piece ? piece
                       : root.kind === Pictures.Board ? board
                       : root.kind === Pictures.ListMark ? listMark
                       : root.kind === Pictures.DefaultPlayer ? defaultPlayer
                       : root.kind === Pictures.Identicon ? identicon
                       : root.kind === Pictures.WhiteDisc || root.kind === Pictures.BlackDisc ? disc
                       : null
    }

    Component { id: piece; PiecePicture { width: root.width; height: root.height; seat: root.number } }
    Component { id: board; BoardPicture { width: root.width; height: root.height; compact: true; board: root.number } }
    Component { id: defaultPlayer; ProfilePicture { width: root.side; height: root.side } }
    // The list item mark: a small point of the board.
    Component {
        id: listMark
        Item {
            width: root.width
            height: root.height
            Rectangle {
                anchors.centerIn: parent
                width: root.side * 0.55
                height: width
                radius: width / 2
                color: Theme.card
                border.color: Theme.accent
                border.width: Math.max(2, width / 5)
            }
        }
    }
    Component {
        id: identicon
        Grid {
            readonly property var cells: App.screen.identicon(root.picture)
            columns: 5
            width: root.side
            height: root.side
            Repeater {
                model: 25
                Rectangle {
                    width: root.side / 5
                    height: root.side / 5
                    color: cells.length === 26 && cells[index + 1] ? cells[0] : Theme.card
                }
            }
        }
    }
    Component {
        id: disc
        Rectangle {
            width: root.side
            height: root.side
            radius: width / 2
            color: root.kind === Pictures.BlackDisc ? "black" : "white"
        }
    }
    // The waiting room's marks: a tick for a player who wants to start, dots for an empty place.
    Component {
        id: tick
        Text {
            text: "\u2713"
            color: Theme.accent
            font.pixelSize: root.side * 0.8
            font.bold: true
        }
    }
    Component {
        id: dots
        Text {
            text: "\u2022 \u2022 \u2022"
            color: Theme.onDarkSoft
            font.pixelSize: root.side * 0.5
            y: (root.height - height) / 2
        }
    }
}
