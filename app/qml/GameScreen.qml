import QtQuick
import QtQuick.Controls
import Quarnix

// The game screen: the seats' bars and whose turn it is above the board, the information line and
// the buttons below it; on a wide window the bars and buttons sit beside the board.
Item {
    id: game
    objectName: "gameScreen"
    readonly property bool wide: width > height * 1.05
    readonly property var model: App.screen.game
    readonly property int board: model.board
    readonly property int seats: model.seats
    readonly property var infoLine: model.infoLine
    readonly property var turnLine: model.turnLine
    readonly property var notice: model.notice
    // The phone's move list, in a sheet under the board that takes the seats' bars' room.
    property bool movesOpen: false
    readonly property var moveTexts: App.moves.texts
    readonly property real topBottom: topPanel.visible ? topPanel.y + topPanel.height : 0

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.backdropLight }
            GradientStop { position: 1; color: Theme.backdrop }
        }
    }

    // The space the board may take: all of the width on a phone, the height beside the panel when wide.
    readonly property real side: wide ? Math.min((height - 24) * 1000 / model.spaceHeight, (width - 24) * 0.62)
                                      : Math.min(width - 16, (height - topBottom - bottomPanel.height - 36) * 1000 / model.spaceHeight)

    // On a wide window the panel beside the board has a ground of its own, from the board's top
    // down to the window's foot: what it holds, the move list to the end, sits in one frame.
    Rectangle {
        objectName: "SidePanel"
        visible: game.wide
        x: topPanel.x - 12
        y: boardArea.y
        width: topPanel.width + 24
        height: game.height - y - 12
        radius: Theme.radius * 1.5
        color: "#14ffffff"
        border.color: "#24ffffff"
        border.width: 1
    }

    Column {
        id: topPanel
        x: game.wide ? boardArea.x + boardArea.width + 28 : 12
        y: game.wide ? boardArea.y + 14 : 12
        width: game.wide ? game.width - x - 24 : game.width - 24
        visible: game.wide || !game.movesOpen
        spacing: 8
        Repeater {
            model: game.seats
            // Narrow enough that the bar of the seat to move, drawn larger, still fits.
            NameBar {
                seat: index
                width: topPanel.width / 1.12
                x: (topPanel.width - width) / 2
            }
        }
        Text {
            objectName: "PlayerTurnText"
            width: parent.width
            // Once the game is over the result card says how it ended; no turn is left to show.
            visible: game.turnLine !== null && game.turnLine.shown && !game.model.over
            text: game.turnLine ? game.turnLine.richText : ""
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 18
            font.bold: true
            color: Theme.onDark
            Accessible.role: Accessible.StaticText
            Accessible.name: game.turnLine ? game.turnLine.text : ""
        }
    }

    Board {
        id: boardArea
        // A replayed record may be of another board than the game's.
        board: App.moves.replaying ? App.moves.board : game.board
        seats: game.seats
        aids: App.playAids.enabled && !App.moves.replaying
        shownOwners: App.moves.shownOwners
        width: game.side
        x: game.wide ? 12 : (game.width - width) / 2
        y: game.wide ? (game.height - height) / 2 : game.topBottom + 8
        focus: true
    }

    Column {
        id: bottomPanel
        x: topPanel.x
        width: topPanel.width
        y: game.wide ? topPanel.y + topPanel.height + 16 : game.height - height - 12
        spacing: 10
        MoveList {
            id: movesSheet
            visible: !game.wide && game.movesOpen
            closable: true
            width: parent.width
            // Room for a few rounds, the replay and the file controls; the board takes the rest.
            height: Math.min(App.moves.canStep ? 400 : 350, game.height * 0.55)
            onClosed: {
                game.movesOpen = false
                movesButton.forceActiveFocus()
            }
        }
        Text {
            objectName: "InfoLine"
            width: parent.width
            visible: game.infoLine !== null && game.infoLine.shown && text !== "" && !game.model.over
            text: game.infoLine ? game.infoLine.richText : ""
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 17
            color: Theme.onDark
            Accessible.role: Accessible.StaticText
            Accessible.name: game.infoLine ? game.infoLine.text : ""
        }
        AnalysisPanel {
            width: parent.width
            visible: App.analysis.available
            graphHeight: game.wide ? 150 : 96
            mistakeLines: game.wide ? 8 : 2
        }
        Row {
            id: buttons
            readonly property int shownButtons: (undo.visible ? 1 : 0) + (hintButton.visible ? 1 : 0) + (leave.visible ? 1 : 0) + (movesButton.visible ? 1 : 0)
            readonly property real room: bottomPanel.width - spacing * Math.max(0, shownButtons - 1)
            readonly property real each: Math.min(190, room / Math.max(1, shownButtons))
            readonly property real natural: (undo.visible ? undo.naturalWidth : 0) + (hintButton.visible ? hintButton.naturalWidth : 0)
                                            + (movesButton.visible ? movesButton.naturalWidth : 0) + (leave.visible ? leave.naturalWidth : 0)
            readonly property real widest: Math.max(undo.visible ? undo.naturalWidth : 0, hintButton.visible ? hintButton.naturalWidth : 0,
                                                    movesButton.visible ? movesButton.naturalWidth : 0, leave.visible ? leave.naturalWidth : 0)
            // Equal buttons where every caption fits; otherwise each gets what its caption needs
            // and the room left is shared, so a long caption ("Spiel verlassen") keeps its size.
            function widthOf(button) {
                if (each >= widest) return each
                if (natural >= room) return button.naturalWidth * room / natural
                return button.naturalWidth + (room - natural) / Math.max(1, shownButtons)
            }
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            GameButton {
                id: undo
                widget: game.model.undoButton
                fallbackText: "\u21B6"
                Accessible.name: App.speech.undo()
                width: buttons.widthOf(undo)
                oneLine: true
            }
            GameButton {
                id: hintButton
                objectName: "HintButton"
                widget: null
                visible: App.hint.offered && !game.model.over
                enabled: App.hint.available || App.hint.shown
                // With the suggestion in words beside the marks, for whoever does not see them.
                text: App.hint.shown ? App.hint.label + ": " + App.hint.notation : App.hint.label
                Accessible.name: text
                width: buttons.widthOf(hintButton)
                oneLine: true
                secondary: !App.hint.shown
                onClicked: App.hint.toggle()
            }
            // At the end the result card carries the menu and restart buttons; leaving would only
            // repeat the menu button beside it.
            GameButton {
                id: movesButton
                objectName: "MovesB"
                alone: !game.wide && !game.movesOpen
                text: game.moveTexts.moves
                width: buttons.widthOf(movesButton)
                oneLine: true
                secondary: true
                onClicked: {
                    game.movesOpen = true
                    movesSheet.list.forceActiveFocus()
                }
            }
            GameButton { id: leave; widget: game.model.over ? null : game.model.leaveButton; width: buttons.widthOf(leave); flat: true; oneLine: true }
        }
    }

    // "No pieces to steal": a notice over the board.
    Rectangle {
        objectName: "NoPiecesNotice"
        visible: game.notice !== null && game.notice.shown
        anchors.centerIn: boardArea
        width: Math.min(boardArea.width * 0.8, noticeText.implicitWidth + 40)
        height: noticeText.implicitHeight + 24
        radius: Theme.radius
        color: "#e62b2622"
        z: 100
        Text {
            id: noticeText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, boardArea.width * 0.8 - 40)
            text: game.notice ? game.notice.richText : ""
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 18
            color: Theme.onDark
        }
    }

    MoveList {
        id: movesPanel
        visible: game.wide
        x: topPanel.x
        y: bottomPanel.y + bottomPanel.height + 16
        width: topPanel.width
        height: game.height - y - 24
    }

    ResultCard {
        anchors.fill: boardArea
        // A look back over the game puts the result aside until it is over.
        open: game.model.over && !App.moves.replaying
        reviewText: game.moveTexts.review
        onReview: {
            game.movesOpen = !game.wide
            App.moves.goToEnd()
            // The card has closed by now and handed the keyboard back; the list takes it.
            var list = game.wide ? movesPanel.list : movesSheet.list
            list.forceActiveFocus()
        }
        restartWidget: game.model.restartButton
        menuWidget: game.model.menuButton
        returnFocusTo: boardArea
    }

    Question {
        returnFocusTo: boardArea
        panel: game.model.drawQuestion
        label: game.model.drawText
        yes: game.model.drawYes
        no: game.model.drawNo
    }
    Question {
        returnFocusTo: boardArea
        panel: game.model.levelQuestion
        label: game.model.levelText
        yes: game.model.levelYes
        no: game.model.levelNo
    }
}
