import QtQuick
import Quarnix

// The review of a finished game: the button that starts it, its progress while the engine works, and
// then the evaluation graph with the move it has gone to and what would have been better.
Column {
    id: panel
    objectName: "AnalysisPanel"
    readonly property var analysis: App.analysis
    property real graphHeight: 120
    // How many of the marked turns the caption lists before the graph is used.
    property int mistakeLines: 3
    spacing: 8

    GameButton {
        objectName: "AnalyseButton"
        widget: null
        visible: !panel.analysis.running && !panel.analysis.done
        enabled: panel.analysis.available
        text: panel.analysis.analyseLabel
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(190, panel.width)
        oneLine: true
        secondary: true
        onClicked: panel.analysis.start()
    }

    Column {
        width: parent.width
        spacing: 4
        visible: panel.analysis.running
        Text {
            width: parent.width
            text: panel.analysis.runningLabel
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 15
            color: Theme.onDark
        }
        Rectangle {
            objectName: "AnalysisProgress"
            width: parent.width
            height: 10
            radius: 5
            color: Theme.backdropLight
            border.color: Theme.onDarkSoft
            border.width: 1
            Accessible.role: Accessible.ProgressBar
            Accessible.name: panel.analysis.runningLabel
            Rectangle {
                width: Math.max(parent.height, parent.width * panel.analysis.progress)
                height: parent.height
                radius: parent.radius
                color: Theme.accent
            }
        }
    }

    EvalGraph {
        id: graph
        visible: panel.analysis.done
        width: parent.width
        height: panel.graphHeight
    }
    Text {
        objectName: "AnalysisCaption"
        visible: panel.analysis.done
        width: parent.width
        text: graph.row >= 0 ? panel.analysis.describe(graph.row) : panel.mistakes()
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 15
        color: Theme.onDark
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // The marked turns in a line, as the move list shows them, or that there were none.
    function mistakes() {
        var marks = panel.analysis.marks, out = []
        for (var i = 0; i < marks.length; ++i)
            if (marks[i] !== "") out.push(panel.analysis.describe(i))
        return out.length === 0 ? panel.analysis.noMistakesLabel : out.slice(0, panel.mistakeLines).join("\n")
    }
}
