import QtQuick
import QtQuick.Templates as T
import Quarnix

// One choice of an open list, on the list's light card.
T.ItemDelegate {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding, 44)
    padding: 10
    leftPadding: 12
    font.pixelSize: 16

    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.ink
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: Theme.radius - 3
        color: control.down ? Theme.cardLine : control.highlighted || control.hovered ? "#eadbc0" : "transparent"
        // The keyboard's place in the list: an orange bar at the start of the row.
        Rectangle {
            visible: control.highlighted || control.visualFocus
            width: 4
            height: parent.height - 12
            anchors.verticalCenter: parent.verticalCenter
            x: 2
            radius: 2
            color: Theme.accent
        }
    }
}
