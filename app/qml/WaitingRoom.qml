import QtQuick
import Quarnix

// The waiting room: the room's board, a card with one row a place (picture, name, want-start
// tick, or dots while the place is empty), the countdown, and the two buttons. It knows nothing
// of widget names: whoever shows it fills these properties.
Column {
    id: room
    property string title: ""
    // The caption over the ticks ("Want start:").
    property string wantStartHeading: ""
    // The countdown line, empty while none runs.
    property string countdown: ""
    // Notes under the seats (why the room is for two, what the room is).
    property string note: ""
    // The room's board, −1 before the room is known.
    property int board: -1
    // Up to three places, in the room's order: { shown, name (styled text, bold for this
    // device's player), picture (a picture name, "" for none), wantsToStart, waiting }.
    property var places: []
    // The want-start and leave buttons, as widgets for GameButton.
    property var startNowButton: null
    property var leaveButton: null
    readonly property real rowHeight: 60

    spacing: 16

    Text {
        width: parent.width
        text: room.title
        textFormat: Text.StyledText
        horizontalAlignment: Text.AlignHCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 14
        font.pixelSize: 28
        font.bold: true
        color: Theme.onDark
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Rectangle {
        id: seats
        width: parent.width
        height: header.height + placesColumn.height + 24
        radius: Theme.radius * 1.5
        color: Theme.card

        // The board this room plays on, and the caption of the ticks' column.
        Item {
            id: header
            x: 16
            y: 12
            width: parent.width - 32
            height: Math.max(boardPicture.height, wantCaption.implicitHeight)
            BoardPicture {
                id: boardPicture
                visible: room.board >= 0
                width: visible ? 72 : 0
                height: 72
                board: Math.max(0, room.board)
                compact: true
            }
            Text {
                id: wantCaption
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: parent.width - boardPicture.width - 12
                horizontalAlignment: Text.AlignRight
                text: room.wantStartHeading
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.bold: true
                color: Theme.inkSoft
            }
        }

        Column {
            id: placesColumn
            x: 16
            y: header.y + header.height + 8
            width: parent.width - 32
            Repeater {
                model: room.places
                delegate: Item {
                    id: place
                    required property var modelData
                    required property int index
                    readonly property var entry: modelData
                    objectName: "WaitingRoomPlace" + (index + 1)
                    visible: entry.shown
                    width: placesColumn.width
                    height: visible ? room.rowHeight : 0
                    Accessible.role: Accessible.StaticText
                    Accessible.name: nameText.text

                    Rectangle {
                        visible: place.index > 0
                        width: parent.width
                        height: 1
                        color: Theme.cardLine
                    }
                    // The picture: the player's, or an empty ring while the place waits.
                    Item {
                        id: face
                        readonly property int kind: Pictures.kindOf(place.entry.picture)
                        width: 44
                        height: 44
                        anchors.verticalCenter: parent.verticalCenter
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: "transparent"
                            border.width: 2
                            border.color: Theme.cardLine
                            visible: place.entry.waiting
                        }
                        Picture {
                            anchors.fill: parent
                            visible: !place.entry.waiting
                            picture: place.entry.picture
                        }
                        // A plain white or black picture is a disc: give it an edge on the card.
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: "transparent"
                            border.width: 1
                            border.color: Theme.inkSoft
                            visible: !place.entry.waiting && (face.kind === Pictures.WhiteDisc || face.kind === Pictures.BlackDisc)
                        }
                    }
                    Text {
                        id: nameText
                        objectName: "WaitingRoomName" + (place.index + 1)
                        anchors.left: face.right
                        anchors.leftMargin: 14
                        anchors.right: tick.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: place.entry.waiting ? "\u2022 \u2022 \u2022" : place.entry.name
                        textFormat: Text.StyledText
                        elide: Text.ElideRight
                        font.pixelSize: place.entry.waiting ? 20 : 17
                        color: place.entry.waiting ? Theme.cardLine : Theme.ink
                    }
                    // Wants to start: a tick on orange; not yet: an empty ring.
                    Rectangle {
                        id: tick
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 30
                        height: 30
                        radius: 15
                        visible: !place.entry.waiting
                        color: place.entry.wantsToStart ? Theme.accent : "transparent"
                        border.width: 2
                        border.color: place.entry.wantsToStart ? Theme.accentDark : Theme.cardLine
                        Text {
                            objectName: "WantsToStart" + (place.index + 1)
                            anchors.centerIn: parent
                            visible: place.entry.wantsToStart
                            text: "\u2713"
                            color: "white"
                            font.pixelSize: 18
                            font.bold: true
                        }
                    }
                }
            }
        }
    }

    Text {
        width: parent.width
        visible: room.note !== ""
        text: room.note
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: Theme.onDarkSoft
    }

    // The countdown keeps its line while none runs, so that nothing below jumps when it starts.
    Text {
        width: parent.width
        height: Math.max(implicitHeight, 26)
        text: room.countdown
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 19
        font.bold: true
        color: Theme.onDark
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    GameButton {
        width: parent.width
        widget: room.startNowButton
    }
    GameButton {
        width: Math.min(parent.width, 220)
        anchors.horizontalCenter: parent.horizontalCenter
        flat: true
        widget: room.leaveButton
    }
}
