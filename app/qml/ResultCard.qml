import QtQuick
import Quarnix

// The end of a game, over the board that stays in view behind it: who has won (with the winner's
// piece) or the draw, why, and the buttons to play again or go to the menu.
ModalScope {
    id: card
    readonly property var game: App.screen.game
    property var restartWidget: null
    property var menuWidget: null
    // The way into the move list, to go through the game once more; empty for none.
    property string reviewText: ""
    signal review()

    objectName: "resultCard"
    open: game.over
    visible: open
    z: 150
    onBack: if (menuWidget && menuWidget.shown) menuWidget.click()

    Rectangle {
        id: face
        objectName: "resultFace"
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.86, 420)
        height: column.height + 44
        radius: Theme.radius * 1.6
        color: Theme.card
        border.color: Theme.cardLine
        border.width: 1
        opacity: card.open ? 0.97 : 0
        scale: card.open ? 1 : 0.92
        Behavior on opacity { NumberAnimation { duration: 220 } }
        Behavior on scale { NumberAnimation { duration: 220; easing.type: Easing.OutBack } }
        Accessible.role: Accessible.Dialog
        Accessible.name: resultText.text + (reasonText.text !== "" ? ". " + reasonText.text : "")

        Column {
            id: column
            x: 22
            y: 22
            width: parent.width - 44
            spacing: 14
            PiecePicture {
                objectName: "resultPiece"
                visible: card.game.winner >= 0
                seat: Math.max(0, card.game.winner)
                width: 54
                height: 54
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                id: resultText
                objectName: "resultText"
                width: parent.width
                text: card.game.result
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 24
                font.bold: true
                color: Theme.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                id: reasonText
                objectName: "resultReason"
                width: parent.width
                visible: text !== ""
                text: card.game.reason
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
                color: Theme.inkSoft
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Column {
                width: parent.width
                spacing: 10
                topPadding: 4
                GameButton {
                    widget: card.restartWidget
                    width: parent.width
                    oneLine: true
                    onVisibleChanged: card.claim()
                }
                GameButton {
                    widget: card.menuWidget
                    width: parent.width
                    oneLine: true
                    secondary: true
                    lightGround: true
                    onVisibleChanged: card.claim()
                }
                GameButton {
                    objectName: "ReviewGameB"
                    // With the end buttons, so that the keyboard still starts on the first of them.
                    alone: card.reviewText !== "" && card.menuWidget !== null && card.menuWidget.shown
                    text: card.reviewText
                    width: parent.width
                    oneLine: true
                    secondary: true
                    lightGround: true
                    onClicked: card.review()
                }
            }
        }
    }
}
