import QtQuick
import Quarnix

// The engine's suggestion on the board, not played: an arrow from the piece to its point (a ring
// alone for a placement) and a crossed ring on each piece it would take. Green dashes, so that it
// never reads as the last move's cream rings or the red rings of a removal.
Item {
    id: marks
    property int board: 0
    property real unit: 1
    property real pieceSize: 40
    readonly property var hint: App.hint
    readonly property bool showing: hint.shown
    function at(point) { return App.boards.point(marks.board, point) }

    visible: showing
    Accessible.role: Accessible.StaticText
    Accessible.name: hint.notation

    // The line from where the piece stands to where it goes, ending in a head short of the ring.
    Canvas {
        id: arrow
        anchors.fill: parent
        visible: marks.hint.from >= 0 && marks.hint.to >= 0
        onVisibleChanged: requestPaint()
        onWidthChanged: requestPaint()
        Connections {
            target: marks.hint
            function onStateChanged() { arrow.requestPaint() }
        }
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            if (!visible) return
            var a = marks.at(marks.hint.from), b = marks.at(marks.hint.to)
            var ax = a.x * marks.unit, ay = a.y * marks.unit, bx = b.x * marks.unit, by = b.y * marks.unit
            var len = Math.sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay))
            if (len < 1) return
            var ux = (bx - ax) / len, uy = (by - ay) / len
            var start = marks.pieceSize * 0.45, end = len - marks.pieceSize * 0.62
            var head = Math.max(10, marks.pieceSize * 0.42)
            var w = Math.max(3, marks.unit * 10)
            ctx.strokeStyle = Theme.hint
            ctx.fillStyle = Theme.hint
            ctx.lineWidth = w
            ctx.lineCap = "round"
            ctx.shadowColor = Theme.hintEdge
            ctx.shadowBlur = 3
            ctx.beginPath()
            ctx.moveTo(ax + ux * start, ay + uy * start)
            ctx.lineTo(ax + ux * (end - head * 0.6), ay + uy * (end - head * 0.6))
            ctx.stroke()
            var tx = ax + ux * end, ty = ay + uy * end
            ctx.beginPath()
            ctx.moveTo(tx, ty)
            ctx.lineTo(tx - ux * head - uy * head * 0.55, ty - uy * head + ux * head * 0.55)
            ctx.lineTo(tx - ux * head + uy * head * 0.55, ty - uy * head - ux * head * 0.55)
            ctx.closePath()
            ctx.fill()
        }
    }

    component Ring: Rectangle {
        id: ring
        // Where and how large, in the board's pixels.
        property point at: Qt.point(0, 0)
        property real unit: 1
        property real size: 40
        width: size * 1.34
        height: width
        radius: width / 2
        x: at.x * unit - width / 2
        y: at.y * unit - height / 2
        color: "transparent"
        border.color: Theme.hint
        border.width: Math.max(3, unit * 8)
        // A thin dark edge inside keeps the green readable on the light wood and on a white piece.
        Rectangle {
            anchors.fill: parent
            anchors.margins: ring.border.width
            radius: width / 2
            color: "transparent"
            border.color: Theme.hintEdge
            border.width: Math.max(1, ring.unit * 2)
        }
    }

    Ring {
        objectName: "HintFrom" + marks.hint.from
        visible: marks.hint.from >= 0
        at: marks.at(Math.max(0, marks.hint.from))
        unit: marks.unit
        size: marks.pieceSize * 0.84
        border.width: Math.max(2, marks.unit * 4)
    }
    Ring {
        objectName: "HintTo" + marks.hint.to
        visible: marks.hint.to >= 0
        at: marks.at(Math.max(0, marks.hint.to))
        unit: marks.unit
        size: marks.pieceSize
        color: "#501f9d55"
    }
    Repeater {
        model: marks.showing ? marks.hint.removals : []
        delegate: Ring {
            id: removal
            objectName: "HintRemoval" + modelData
            at: marks.at(modelData)
            unit: marks.unit
            size: marks.pieceSize
            Repeater {
                model: 2
                Rectangle {
                    anchors.centerIn: parent
                    width: removal.width * 0.5
                    height: Math.max(3, marks.unit * 8)
                    radius: height / 2
                    rotation: index === 0 ? 45 : -45
                    color: Theme.hint
                    border.color: Theme.hintEdge
                    border.width: 1
                }
            }
        }
    }
}
