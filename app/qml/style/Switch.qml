import QtQuick
import QtQuick.Templates as T
import Quarnix

// An on/off switch: a slate track when off, the orange of the buttons with a tick when on, so
// that the state reads without the colour too.
T.Switch {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 6
    spacing: 10
    font.pixelSize: 16
    opacity: enabled ? 1 : 0.5

    indicator: Rectangle {
        implicitWidth: 56
        implicitHeight: 32
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.accent : "#56656e"
        border.width: 1
        border.color: control.checked ? Theme.accentDark : Theme.onDarkSoft
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            width: 26
            height: 26
            radius: 13
            y: 3
            x: Math.max(3, Math.min(parent.width - width - 3, control.visualPosition * parent.width - width / 2))
            color: control.down ? Theme.cardLine : Theme.card
            Behavior on x {
                enabled: !control.down
                NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
            }
            Text {
                anchors.centerIn: parent
                text: "\u2713"
                visible: control.checked
                color: Theme.accentDark
                font.pixelSize: 16
                font.bold: true
            }
        }
        FocusRing {
            visible: control.visualFocus
            gap: 2
            round: parent.radius
        }
    }

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: Theme.onDark
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
}
