import QtQuick
import Quarnix

// The board with its point buttons, the pieces and the supply rows under it. Coordinates are the
// pieces' space: the board is the square 0…1000, the supply rows lie below it.
Item {
    id: area
    property int board: 0
    property int seats: 2
    property int focusPoint: 0
    // The ring shows for keys, not under a pointer that has just tapped.
    property bool pointerUsed: false
    // A recorded position drawn in place of the game's pieces (a replay); empty for the game itself.
    property var shownOwners: []
    readonly property bool replaying: shownOwners.length > 0
    readonly property real unit: width / 1000
    readonly property real pieceSize: App.boards.pieceSize(board) * unit
    readonly property real spaceHeight: App.screen.game.spaceHeight

    objectName: "boardArea"
    implicitHeight: width * spaceHeight / 1000
    activeFocusOnTab: true
    Accessible.role: Accessible.Grouping
    Accessible.name: App.speech.board(board, focusPoint, ownerAt(focusPoint))
    // Read once a change: every point reads its owner from here, not from the model's own copy.
    readonly property var owners: App.screen.game.owners
    function ownerAt(point) { return point < owners.length ? owners[point] : -1 }

    function pointWidget(i) { return i >= 0 && i < App.screen.game.points.length ? App.screen.game.points[i] : null }
    function tapFocused() {
        var w = pointWidget(focusPoint)
        if (w && !replaying) w.click()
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
        focusPoint = App.boards.step(board, focusPoint, dx, dy)
        event.accepted = true
    }

    BoardPicture {
        objectName: "boardPicture"
        width: parent.width
        height: parent.width
        board: area.board
    }

    Repeater {
        model: App.boards.pointCount(area.board)
        delegate: Item {
            readonly property var widget: area.pointWidget(index)
            readonly property point at: App.boards.point(area.board, index)
            objectName: "Point" + index
            x: at.x * area.unit - width / 2
            y: at.y * area.unit - height / 2
            width: area.pieceSize * 1.15
            height: width
            visible: widget !== null && widget.shown && !area.replaying
            z: 50
            Accessible.role: Accessible.Button
            Accessible.name: App.speech.point(area.board, index, area.ownerAt(index))
            Accessible.onPressAction: if (widget) widget.click()
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    area.pointerUsed = true
                    area.focusPoint = index
                    if (parent.widget) parent.widget.click()
                }
            }
        }
    }

    // The keyboard's focus ring: one, which goes to the point the keys are on.
    Item {
        readonly property point p: App.boards.point(area.board, area.focusPoint)
        objectName: "BoardFocusRing"
        width: area.pieceSize * 1.15 * 1.08
        height: width
        x: p.x * area.unit - width / 2
        y: p.y * area.unit - height / 2
        z: 50
        visible: area.activeFocus && !area.pointerUsed
        FocusRing {
            gap: -4
            round: width / 2
        }
    }

    // Play aids, from the game's facts: where the selected piece may go, which pieces a removal may
    // take, the last move, and a mill as it closes.
    readonly property var facts: App.screen.game
    property bool aids: true
    function at(point) { return App.boards.point(area.board, point) }

    Repeater {
        model: area.aids ? area.facts.destinations : []
        delegate: Rectangle {
            readonly property point p: area.at(modelData)
            objectName: "Destination" + modelData
            // In the accent colour and larger than a point, so that it cannot pass for an empty one.
            width: area.pieceSize * 0.5
            height: width
            radius: width / 2
            x: p.x * area.unit - width / 2
            y: p.y * area.unit - height / 2
            z: 40
            color: Theme.accent
            border.color: "#fff6d8"
            border.width: Math.max(2, area.unit * 5)
        }
    }
    Repeater {
        model: area.aids ? area.facts.removable : []
        delegate: Rectangle {
            readonly property point p: area.at(modelData)
            objectName: "Removable" + modelData
            width: area.pieceSize * 1.28
            height: width
            radius: width / 2
            x: p.x * area.unit - width / 2
            y: p.y * area.unit - height / 2
            z: 40
            color: "transparent"
            border.color: Theme.danger
            border.width: Math.max(2.5, area.unit * 7)
        }
    }
    // The last move: a faint ring where the piece came from, a ring round where it went, a cross
    // where a piece was taken.
    Rectangle {
        readonly property point p: area.at(Math.max(0, area.facts.lastFrom))
        objectName: "LastFrom"
        visible: area.aids && area.facts.lastFrom >= 0
        width: area.pieceSize * 0.7
        height: width
        radius: width / 2
        x: p.x * area.unit - width / 2
        y: p.y * area.unit - height / 2
        z: 5
        color: "transparent"
        border.color: "#b0fff1c9"
        border.width: Math.max(2, area.unit * 5)
    }
    Rectangle {
        readonly property point p: area.at(Math.max(0, area.facts.lastTo))
        objectName: "LastTo"
        visible: area.aids && area.facts.lastTo >= 0
        width: area.pieceSize * 1.22
        height: width
        radius: width / 2
        x: p.x * area.unit - width / 2
        y: p.y * area.unit - height / 2
        z: 5
        color: "#50fff1c9"
        border.color: "#e0fff1c9"
        border.width: Math.max(2, area.unit * 5)
    }
    Item {
        readonly property point p: area.at(Math.max(0, area.facts.lastRemoved))
        objectName: "LastRemoved"
        visible: area.aids && area.facts.lastRemoved >= 0 && area.facts.lastRemoved !== area.facts.lastTo
        width: area.pieceSize * 0.5
        height: width
        x: p.x * area.unit - width / 2
        y: p.y * area.unit - height / 2
        z: 5
        Repeater {
            model: 2
            Rectangle {
                anchors.centerIn: parent
                width: parent.width * 1.2
                height: Math.max(2, area.unit * 6)
                radius: height / 2
                rotation: index === 0 ? 45 : -45
                color: "#d0c0392b"
            }
        }
    }
    HintMarks {
        anchors.fill: parent
        board: area.board
        unit: area.unit
        pieceSize: area.pieceSize
        z: 45
    }
    // A mill that closes glows for a moment; nothing keeps running afterwards.
    Repeater {
        id: millGlow
        model: area.aids ? area.facts.closedMill : []
        delegate: Rectangle {
            readonly property point p: area.at(modelData)
            objectName: "MillPoint" + modelData
            width: area.pieceSize * 1.5
            height: width
            radius: width / 2
            x: p.x * area.unit - width / 2
            y: p.y * area.unit - height / 2
            z: 4
            color: "#ffe08a"
            SequentialAnimation on opacity {
                running: true
                loops: 1
                NumberAnimation { from: 0; to: 0.8; duration: 260; easing.type: Easing.OutQuad }
                PauseAnimation { duration: 500 }
                NumberAnimation { to: 0; duration: 700; easing.type: Easing.InQuad }
            }
        }
    }

    Repeater {
        model: App.screen.sprites
        delegate: PiecePicture {
            id: piece
            readonly property var sprite: modelData
            // Where it is drawn, in the pieces' space: its place, or a glide towards it.
            property real atX: 0
            property real atY: 0
            function follow() {
                glide.stop()
                if (sprite.moving && sprite.glideMs > 0) {
                    glideX.from = sprite.fromX
                    glideX.to = sprite.x
                    glideY.from = sprite.fromY
                    glideY.to = sprite.y
                    glideX.duration = sprite.glideMs
                    glideY.duration = sprite.glideMs
                    glide.start()
                } else {
                    atX = sprite.x
                    atY = sprite.y
                }
            }
            Component.onCompleted: follow()
            Connections {
                target: piece.sprite
                function onMoved() { piece.follow() }
                function onMovingChanged() { piece.follow() }
            }
            ParallelAnimation {
                id: glide
                NumberAnimation { id: glideX; target: piece; property: "atX" }
                NumberAnimation { id: glideY; target: piece; property: "atY" }
            }
            objectName: "Piece" + sprite.index
            width: area.pieceSize * grown
            height: width
            x: atX * area.unit - width / 2
            y: atY * area.unit - height / 2
            visible: sprite.visible && sprite.seat >= 0 && !area.replaying
            seat: Math.max(0, sprite.seat)
            z: 10 + sprite.drawOrder + (sprite.moving ? 20 : 0)
            Accessible.role: Accessible.Graphic
            Accessible.name: App.speech.piece(seat)
            // A picked piece grows by its size rather than by a scale, so that it is drawn afresh at
            // the larger size instead of a small picture blown up with jagged edges.
            property real grown: sprite.scale
            Behavior on grown { NumberAnimation { duration: piece.sprite.scaleMs } }
        }
    }

    Repeater {
        model: area.replaying ? area.shownOwners : []
        delegate: PiecePicture {
            required property int index
            required property int modelData
            readonly property point p: area.at(index)
            objectName: "ShownPiece" + index
            visible: modelData >= 0
            seat: Math.max(0, modelData)
            width: area.pieceSize
            height: width
            x: p.x * area.unit - width / 2
            y: p.y * area.unit - height / 2
            z: 10
        }
    }
}
