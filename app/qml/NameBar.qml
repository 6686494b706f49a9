import QtQuick
import Quarnix

// One seat's bar: its piece, profile picture, name, and, once it is out, a cross and the reason.
Rectangle {
    id: bar
    property int seat: 0
    readonly property var game: App.screen.game
    readonly property var panel: seat < game.bars.length ? game.bars[seat] : null
    readonly property var nameLabel: seat < game.seatNames.length ? game.seatNames[seat] : null
    readonly property var piece: seat < game.seatPieces.length ? game.seatPieces[seat] : null
    readonly property var image: seat < game.seatImages.length ? game.seatImages[seat] : null
    readonly property var cross: seat < game.seatCrosses.length ? game.seatCrosses[seat] : null
    readonly property var reason: seat < game.seatReasons.length ? game.seatReasons[seat] : null
    readonly property bool current: App.screen.game.turnSeat === seat

    objectName: "PlayerBar" + seat
    visible: panel !== null && panel.shown
    height: 52
    radius: height / 2
    scale: current ? 1.1 : 1
    color: current ? Theme.card : "#dde3e6"
    border.color: current ? Theme.accent : "transparent"
    border.width: 3
    Behavior on scale { NumberAnimation { duration: 150 } }
    Accessible.role: Accessible.StaticText
    Accessible.name: (nameLabel ? nameLabel.text : "") + ", " + App.speech.piece(seat)
                     + (reason && reason.text !== "" && reason.shown ? ", " + reason.text : "")

    // Centred in the bar's round end, with room to spare inside its border when the bar grows.
    Picture {
        id: pieceIcon
        width: 32
        height: 32
        x: (bar.height - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.piece !== null && bar.piece.shown
        picture: bar.piece ? bar.piece.picture : ""
    }
    Item {
        id: profile
        anchors.left: pieceIcon.right
        anchors.leftMargin: 8
        width: 36
        height: 36
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.image !== null && bar.image.shown
        // Until online identities exist every seat shows the drawn default.
        ProfilePicture {
            anchors.fill: parent
            ground: bar.seat === 0 ? "#8c7a5b" : bar.seat === 1 ? "#4d5a63" : "#9b4a3f"
        }
    }
    Column {
        anchors.left: profile.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        Text {
            objectName: "PlayerName" + bar.seat
            width: parent.width
            text: bar.nameLabel ? bar.nameLabel.richText : ""
            textFormat: Text.StyledText
            elide: Text.ElideRight
            font.pixelSize: 17
            font.bold: bar.current
            color: Theme.ink
        }
        Text {
            objectName: "PlayerReason" + bar.seat
            width: parent.width
            visible: text !== "" && bar.reason !== null && bar.reason.shown
            text: bar.reason ? bar.reason.richText : ""
            textFormat: Text.StyledText
            elide: Text.ElideRight
            font.pixelSize: 13
            color: Theme.danger
        }
    }
    // The cross over the pictures of a seat that is out; the name and the reason stay readable.
    Item {
        id: crossArea
        objectName: "PlayerCross" + bar.seat
        x: 2
        width: profile.x + profile.width + 4
        height: parent.height
        visible: bar.cross !== null && bar.cross.shown
        Repeater {
            model: 2
            Rectangle {
                width: Math.sqrt(crossArea.width * crossArea.width + crossArea.height * crossArea.height) * 0.9
                height: 4
                radius: 2
                anchors.centerIn: parent
                color: Theme.danger
                opacity: 0.9
                rotation: (index === 0 ? 1 : -1) * Math.atan2(crossArea.height, crossArea.width) * 180 / Math.PI
            }
        }
    }
}
