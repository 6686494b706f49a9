import QtQuick
import Quarnix

// A question over the board (the draw offer, the difficulty level) with its two answers. It holds
// the keyboard while it is up; Escape answers with the second button, as the device's back would.
ModalScope {
    id: question
    property var panel: null
    property var label: null
    property var yes: null
    property var no: null

    objectName: panel ? panel.name : ""
    anchors.fill: parent
    visible: open
    open: panel !== null && panel.shown
    z: 200
    onBack: noButton.clicked()

    Rectangle {
        anchors.fill: parent
        color: "#a0101418"
        MouseArea { anchors.fill: parent }
    }

    Rectangle {
        width: Math.min(parent.width - 40, 440)
        height: column.height + 40
        anchors.centerIn: parent
        radius: Theme.radius * 1.5
        color: Theme.card
        Accessible.role: Accessible.Dialog
        Accessible.name: question.label ? question.label.text : ""
        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 18
            Text {
                objectName: question.label ? question.label.name : ""
                width: parent.width
                text: question.label ? question.label.richText : ""
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 19
                font.bold: true
                color: Theme.ink
                Accessible.role: Accessible.StaticText
                Accessible.name: question.label ? question.label.text : ""
            }
            Row {
                spacing: 12
                width: parent.width
                GameButton { widget: question.yes; width: (parent.width - 12) / 2 }
                GameButton {
                    id: noButton
                    widget: question.no
                    width: (parent.width - 12) / 2
                    secondary: true
                    lightGround: true
                }
            }
        }
    }
}
