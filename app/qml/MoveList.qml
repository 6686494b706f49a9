import QtQuick
import QtQuick.Controls
import Quarnix

// The game's moves in the record's notation, one column a seat, the current move marked; the replay
// buttons, and the record's copy, save and open. Beside the board on a wide window, in a sheet
// under it on a phone.
Rectangle {
    id: panel
    readonly property var moves: App.moves
    readonly property var texts: moves.texts
    // A sheet that can be closed (the phone's); the desktop's panel always shows.
    property bool closable: false
    signal closed()
    property alias list: grid

    objectName: "moveListPanel"
    radius: Theme.radius
    color: "#2a1f2b33"
    border.color: Theme.backdropLight
    border.width: 1

    Column {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        Item {
            width: parent.width
            height: 30
            Text {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                text: panel.texts.moves
                font.pixelSize: 17
                font.bold: true
                color: Theme.onDark
            }
            // Out of a replay, back to the game as it stands.
            GameButton {
                objectName: "BackToGameB"
                alone: true
                visible: panel.moves.replaying
                anchors.right: close.visible ? close.left : parent.right
                anchors.rightMargin: close.visible ? 8 : 0
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(240, parent.width - title.implicitWidth - (close.visible ? close.width + 8 : 0) - 16)
                implicitHeight: 36
                padding: 6
                oneLine: true
                secondary: true
                text: panel.texts.backToGame
                onClicked: panel.moves.backToGame()
            }
            GameButton {
                id: close
                objectName: "MoveListClose"
                alone: panel.closable
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 36
                implicitHeight: 36
                padding: 4
                flat: true
                text: "\u2715"
                Accessible.name: panel.texts.moves + " \u2715"
                onClicked: panel.closed()
            }
        }

        // Whose column is whose: each seat's piece over its column.
        Row {
            x: grid.numberWidth + 8
            visible: grid.count > 0
            Repeater {
                model: panel.moves.seats
                Item {
                    required property int index
                    width: grid.cellWidth - (index === 0 ? grid.numberWidth : 0)
                    height: 20
                    PiecePicture {
                        seat: (index + panel.moves.firstSeat) % panel.moves.seats
                        width: 20
                        height: 20
                    }
                }
            }
        }

        GridView {
            id: grid
            objectName: "MoveList"
            readonly property real numberWidth: 40
            width: parent.width
            height: content.height - y - controls.height - content.spacing
            clip: true
            model: panel.moves
            cellWidth: Math.floor((width - 8) / Math.max(1, panel.moves.seats))
            cellHeight: 30
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: true
            currentIndex: panel.moves.current
            highlightFollowsCurrentItem: false
            Accessible.role: Accessible.List
            Accessible.name: panel.texts.moveList + ": " + panel.moves.moveName(panel.moves.current)
            ScrollBar.vertical: ScrollBar {}

            function follow() { if (panel.moves.current >= 0) positionViewAtIndex(panel.moves.current, GridView.Contain) }
            onHeightChanged: follow()
            Connections {
                target: panel.moves
                function onCurrentChanged() { grid.follow() }
            }

            Keys.onPressed: function(event) {
                if (event.key === Qt.Key_Left || event.key === Qt.Key_Up) panel.moves.stepBack()
                else if (event.key === Qt.Key_Right || event.key === Qt.Key_Down) panel.moves.stepForward()
                else if (event.key === Qt.Key_Home) panel.moves.goToStart()
                else if (event.key === Qt.Key_End) panel.moves.goToEnd()
                else return
                event.accepted = true
            }

            delegate: Item {
                id: cell
                required property int index
                required property string text
                required property int round
                required property int column
                required property string mark
                required property bool pass
                readonly property bool current: index === panel.moves.current
                objectName: "Move" + index
                // The first seat's cell carries the move number in front.
                width: grid.cellWidth
                height: grid.cellHeight
                Accessible.role: Accessible.ListItem
                Accessible.name: panel.moves.moveName(index)
                Accessible.selected: current
                Text {
                    visible: cell.column === 0
                    width: grid.numberWidth - 6
                    height: parent.height
                    text: cell.round + "."
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 15
                    color: Theme.onDarkSoft
                }
                Rectangle {
                    x: cell.column === 0 ? grid.numberWidth : 0
                    width: grid.cellWidth - x - 4
                    height: parent.height - 3
                    y: 1
                    radius: 6
                    color: cell.current ? Theme.accent : mouse.containsMouse && panel.moves.canStep ? "#34ffffff" : "transparent"
                    Text {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 4
                        text: cell.text + cell.mark
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 15
                        font.family: "monospace"
                        font.bold: cell.current
                        color: cell.current ? "white" : cell.pass ? Theme.onDarkSoft : Theme.onDark
                    }
                    MouseArea {
                        id: mouse
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: panel.moves.canStep
                        onClicked: {
                            panel.moves.goTo(cell.index)
                            grid.forceActiveFocus(Qt.MouseFocusReason)
                        }
                    }
                }
            }

            Text {
                visible: grid.count === 0
                anchors.centerIn: parent
                text: panel.texts.noMoves
                font.pixelSize: 15
                color: Theme.onDarkSoft
            }
            FocusRing {
                visible: grid.activeFocus
                gap: -2
            }
        }

        Column {
            id: controls
            width: parent.width
            spacing: 8
            Row {
                id: steps
                visible: panel.moves.canStep
                readonly property real each: (width - spacing * 3) / 4
                width: parent.width
                spacing: 6
                GameButton {
                    objectName: "FirstMoveB"
                    alone: true
                    enabled: panel.moves.current > -1
                    width: steps.each
                    oneLine: true
                    text: "\u21E4"
                    Accessible.name: panel.texts.first
                    onClicked: panel.moves.goToStart()
                }
                GameButton {
                    objectName: "PreviousMoveB"
                    alone: true
                    enabled: panel.moves.current > -1
                    width: steps.each
                    oneLine: true
                    text: "\u25C0"
                    Accessible.name: panel.texts.previous
                    onClicked: panel.moves.stepBack()
                }
                GameButton {
                    objectName: "NextMoveB"
                    alone: true
                    enabled: panel.moves.current < grid.count - 1
                    width: steps.each
                    oneLine: true
                    text: "\u25B6"
                    Accessible.name: panel.texts.next
                    onClicked: panel.moves.stepForward()
                }
                GameButton {
                    objectName: "LastMoveB"
                    alone: true
                    enabled: panel.moves.current < grid.count - 1
                    width: steps.each
                    oneLine: true
                    text: "\u21E5"
                    Accessible.name: panel.texts.last
                    onClicked: panel.moves.goToEnd()
                }
            }
            TextField {
                id: path
                objectName: "RecordFileField"
                width: parent.width
                text: panel.moves.filePath
                placeholderText: panel.texts.file
                font.pixelSize: 14
                // A path too long for the field is shown shortened in its middle while nobody
                // types in it: its start and the file's name say more than whichever part the
                // field happens to have scrolled into view.
                readonly property bool shortened: !activeFocus
                                                  && contentWidth > width - leftPadding - rightPadding
                color: shortened ? "transparent" : Theme.ink
                selectByMouse: true
                Accessible.name: panel.texts.file
                onTextEdited: panel.moves.filePath = text
                Keys.onReturnPressed: panel.moves.openRecord()
                Keys.onEnterPressed: panel.moves.openRecord()
                FocusRing { visible: path.activeFocus; gap: 0 }
                Text {
                    x: path.leftPadding
                    y: path.topPadding
                    width: path.width - path.leftPadding - path.rightPadding
                    height: path.height - path.topPadding - path.bottomPadding
                    visible: path.shortened
                    text: path.text
                    font: path.font
                    color: Theme.ink
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideMiddle
                }
            }
            Row {
                id: files
                readonly property real each: (width - spacing * 2) / 3
                width: parent.width
                spacing: 6
                GameButton {
                    objectName: "CopyRecordB"
                    alone: true
                    enabled: grid.count > 0
                    width: files.each
                    oneLine: true
                    flat: true
                    text: panel.texts.copy
                    Accessible.name: panel.texts.copyName
                    onClicked: panel.moves.copyRecord()
                }
                GameButton {
                    objectName: "SaveRecordB"
                    alone: true
                    width: files.each
                    oneLine: true
                    flat: true
                    text: panel.texts.save
                    Accessible.name: panel.texts.saveName
                    onClicked: panel.moves.saveRecord()
                }
                GameButton {
                    objectName: "OpenRecordB"
                    alone: true
                    width: files.each
                    oneLine: true
                    flat: true
                    text: panel.texts.open
                    Accessible.name: panel.texts.openName
                    onClicked: panel.moves.openRecord()
                }
            }
            Text {
                objectName: "RecordMessage"
                visible: text !== ""
                width: parent.width
                text: panel.moves.message
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.bold: panel.moves.messageIsError
                color: panel.moves.messageIsError ? "#ff9c8f" : Theme.onDarkSoft
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
