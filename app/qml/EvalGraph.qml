import QtQuick
import Quarnix

// How the game stood after every turn, for the first seat above the middle line and the other below
// it, with the marked mistakes as coloured dots. A point clicked (or chosen with the arrow keys) asks
// the replay to go to that move.
Item {
    id: graph
    objectName: "EvalGraph"
    readonly property var analysis: App.analysis
    readonly property var values: analysis.evaluations
    readonly property var marks: analysis.marks
    readonly property var entries: analysis.entries
    readonly property int count: values.length
    // The row of the move the game has gone to (from here or from the move list), −1 for none.
    readonly property int row: entries.indexOf(analysis.currentEntry)
    // Ten pieces ahead fill the height; a won game is drawn at the edge, not off the chart.
    readonly property real scale: Math.max(200, Math.min(1000, analysis.extent))
    readonly property real pad: 8
    // Room on the left for the seats' pieces.
    readonly property real leftRoom: 26

    implicitHeight: 120
    activeFocusOnTab: true
    Accessible.role: Accessible.Chart
    Accessible.name: analysis.graphLabel + (row >= 0 ? ", " + analysis.describe(row) : "")

    readonly property real step: count < 2 ? 0 : (width - leftRoom - pad) / (count - 1)
    function xOf(i) { return count < 2 ? (width + leftRoom - pad) / 2 : leftRoom + i * step }
    function yOf(v) {
        var c = Math.max(-scale, Math.min(scale, v))
        return height / 2 - c / scale * (height / 2 - pad)
    }
    function markColour(mark) {
        return mark === "??" ? Theme.danger : mark === "?" ? Theme.accentLight : "#e8c547"
    }
    function choose(i) {
        if (i >= 0 && i < count) analysis.goToMove(entries[i])
    }
    onValuesChanged: chart.requestPaint()
    onWidthChanged: chart.requestPaint()
    onHeightChanged: chart.requestPaint()
    onRowChanged: chart.requestPaint()

    // The ring shows for keys, not under a pointer that has just clicked.
    property bool pointerUsed: false
    Keys.onLeftPressed: { pointerUsed = false; choose(row < 0 ? count - 1 : Math.max(0, row - 1)) }
    Keys.onRightPressed: { pointerUsed = false; choose(row < 0 ? 0 : Math.min(count - 1, row + 1)) }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius
        color: "#26000000"
        border.color: Theme.onDarkSoft
        border.width: 1
    }
    Canvas {
        id: chart
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            var mid = graph.height / 2
            ctx.strokeStyle = "#60b8c4cc"
            ctx.lineWidth = 1
            ctx.beginPath()
            ctx.moveTo(graph.leftRoom, mid)
            ctx.lineTo(graph.width - graph.pad, mid)
            ctx.stroke()
            if (graph.count === 0) return
            // The first seat's advantage as a light area, the other's as a dark one.
            for (var half = 0; half < 2; ++half) {
                ctx.save()
                ctx.beginPath()
                ctx.rect(0, half === 0 ? 0 : mid, graph.width, mid)
                ctx.clip()
                ctx.beginPath()
                ctx.moveTo(graph.xOf(0), mid)
                for (var i = 0; i < graph.count; ++i) ctx.lineTo(graph.xOf(i), graph.yOf(graph.values[i]))
                ctx.lineTo(graph.xOf(graph.count - 1), mid)
                ctx.closePath()
                ctx.fillStyle = half === 0 ? "#60f4ecdc" : "#a0101418"
                ctx.fill()
                ctx.restore()
            }
            ctx.strokeStyle = Theme.onDark
            ctx.lineWidth = 2
            ctx.beginPath()
            for (var j = 0; j < graph.count; ++j) {
                if (j === 0) ctx.moveTo(graph.xOf(j), graph.yOf(graph.values[j]))
                else ctx.lineTo(graph.xOf(j), graph.yOf(graph.values[j]))
            }
            ctx.stroke()
            if (graph.row >= 0) {
                ctx.strokeStyle = Theme.focus
                ctx.lineWidth = 2
                ctx.beginPath()
                ctx.moveTo(graph.xOf(graph.row), graph.pad / 2)
                ctx.lineTo(graph.xOf(graph.row), graph.height - graph.pad / 2)
                ctx.stroke()
            }
        }
    }
    // The marked turns, drawn over the line where a finger can find them.
    Repeater {
        model: graph.count
        delegate: Rectangle {
            readonly property string mark: graph.marks[index] || ""
            objectName: "GraphMark" + index
            visible: mark !== ""
            width: mark === "??" ? 12 : 10
            height: width
            radius: width / 2
            x: graph.xOf(index) - width / 2
            y: graph.yOf(graph.values[index]) - height / 2
            color: graph.markColour(mark)
            border.color: Theme.backdrop
            border.width: 1.5
        }
    }
    // Whose side is whose: the seats' pieces at the ends of the scale.
    Repeater {
        model: 2
        PiecePicture {
            seat: index
            width: 16
            height: 16
            x: 5
            y: index === 0 ? 5 : graph.height - height - 5
            opacity: 0.85
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: function(mouse) {
            graph.pointerUsed = true
            graph.forceActiveFocus()
            if (graph.count === 0) return
            var i = graph.step > 0 ? Math.round((mouse.x - graph.leftRoom) / graph.step) : 0
            graph.choose(Math.max(0, Math.min(graph.count - 1, i)))
        }
    }
    FocusRing {
        visible: graph.activeFocus && !graph.pointerUsed
        gap: 0
    }
}
