import QtQuick
import Quarnix 1.0

// The board with its point buttons, the pieces and the supply rows under it. Coordinates are the
// pieces' space: the board is the square 0…1000, the supply rows lie below it.
Item {
    id: area
    property int board: 0
    property int seats: 2
    property int focusPoint: 0
    // The ring shows for keys, not under a pointer that has just tapped.
    property bool pointerUsed: false
    readonly property real unit: width / 1000
    readonly property real pieceSize: boards.pieceSize(board) * unit
    readonly property real spaceHeight: 1000 + 30 + 85 * seats

    objectName: "boardArea"
    implicitHeight: width * spaceHeight / 1000
    activeFocusOnTab: true
    Accessible.role: Accessible.Grouping
    Accessible.name: "Board " + (board + 1) + ", point " + focusPoint

    function pointWidget(i) { return screenModel.widget("Point" + i) }
    function tapFocused() {
        var w = pointWidget(focusPoint)
        if (w) w.click()
    }
    onBoardChanged: focusPoint = 0

    Keys.onPressed: function(event) {
        pointerUsed = false
        var dx = 0, dy = 0
        if (event.key === Qt.Key_Left) dx = -1
        else if (event.key === Qt.Key_Right) dx = 1
        else if (event.key === Qt.Key_Up) dy = -1
        else if (event.key === Qt.Key_Down) dy = 1
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            tapFocused()
            event.accepted = true
            return
        } else return
        focusPoint = boards.step(board, focusPoint, dx, dy)
        event.accepted = true
    }

    BoardPicture {
        objectName: "boardPicture"
        width: parent.width
        height: parent.width
        board: area.board
    }

    Repeater {
        model: boards.pointCount(area.board)
        delegate: Item {
            readonly property var widget: area.pointWidget(index)
            readonly property point at: boards.point(area.board, index)
            objectName: "Point" + index
            x: at.x * area.unit - width / 2
            y: at.y * area.unit - height / 2
            width: area.pieceSize * 1.15
            height: width
            visible: widget !== null && widget.shown
            z: 50
            Accessible.role: Accessible.Button
            Accessible.name: "Point " + index
            Accessible.onPressAction: if (widget) widget.click()
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    area.pointerUsed = true
                    area.focusPoint = index
                    if (parent.widget) parent.widget.click()
                }
            }
            // The keyboard's focus ring.
            Rectangle {
                anchors.centerIn: parent
                width: parent.width * 1.08
                height: width
                radius: width / 2
                color: "transparent"
                border.color: Theme.focus
                border.width: Math.max(3, area.unit * 8)
                visible: area.activeFocus && !area.pointerUsed && area.focusPoint === index
            }
        }
    }

    Repeater {
        model: screenModel.sprites
        delegate: PiecePicture {
            readonly property var sprite: modelData
            readonly property var seatMatch: /^Piece([0-2])$/.exec(sprite.picture)
            objectName: "Piece" + sprite.index
            width: area.pieceSize
            height: width
            x: sprite.x * area.unit - width / 2
            y: sprite.y * area.unit - height / 2
            visible: sprite.visible && seatMatch !== null
            seat: seatMatch ? Number(seatMatch[1]) : 0
            scale: sprite.scale
            z: 10 + sprite.drawOrder + (sprite.moving ? 20 : 0)
            Behavior on scale { NumberAnimation { duration: 120 } }
        }
    }
}
