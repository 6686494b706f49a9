pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quarnix

// A list: a card-coloured field with its choice and a round orange opener, which opens a card of
// the choices under it (or over it where the window ends).
T.ComboBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    leftPadding: 14
    rightPadding: 8 + (indicator ? indicator.width + spacing : 0)
    spacing: 10
    font.pixelSize: 16
    opacity: enabled ? 1 : 0.55

    delegate: ItemDelegate {
        required property var modelData
        required property int index
        width: ListView.view.width
        text: control.textRole ? modelData[control.textRole] : modelData
        font.bold: control.currentIndex === index
        highlighted: control.highlightedIndex === index
    }

    indicator: Rectangle {
        x: control.width - width - 7
        y: (control.height - height) / 2
        width: 30
        height: 30
        radius: 15
        color: control.down || control.popup.visible ? Theme.accentDark : Theme.accent
        // A chevron of two strokes; it turns over while the list is open.
        Item {
            anchors.centerIn: parent
            width: 14
            height: 8
            rotation: control.popup.visible ? 180 : 0
            Behavior on rotation { NumberAnimation { duration: 120 } }
            Rectangle {
                width: 9.5
                height: 2.6
                radius: 1.3
                color: "white"
                antialiasing: true
                x: -0.6
                y: 2.6
                rotation: 40
            }
            Rectangle {
                width: 9.5
                height: 2.6
                radius: 1.3
                color: "white"
                antialiasing: true
                x: 5.1
                y: 2.6
                rotation: -40
            }
        }
    }

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: Theme.ink
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 44
        radius: Theme.radius
        color: control.down ? Theme.cardLine : Theme.card
        border.width: control.popup.visible ? 2 : 1
        border.color: control.popup.visible ? Theme.accent : Theme.cardLine
        FocusRing {
            visible: control.visualFocus
            round: Theme.radius
        }
    }

    popup: T.Popup {
        y: control.height + 4
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         control.Window.height - topMargin - bottomMargin)
        topMargin: 12
        bottomMargin: 12
        padding: 6

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            T.ScrollIndicator.vertical: ScrollIndicator {}
        }

        background: Rectangle {
            radius: Theme.radius
            color: Theme.card
            border.width: 2
            border.color: Theme.accent
            // A soft shadow, so the card reads as lying over the page.
            Rectangle {
                z: -1
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.leftMargin: 2
                anchors.rightMargin: -2
                anchors.bottomMargin: -6
                radius: parent.radius + 2
                color: "#50000000"
            }
        }

        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 90 } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 } }
    }
}
