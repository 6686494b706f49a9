import QtQuick
import QtQuick.Templates as T
import Quarnix

// A slim handle at the page's edge: faint while the page rests, so that a long page shows it goes
// on, and clear while it moves.
T.ScrollBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 3
    visible: control.policy !== T.ScrollBar.AlwaysOff && control.size < 1.0
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        implicitWidth: control.interactive ? 6 : 3
        implicitHeight: control.interactive ? 6 : 3
        radius: width / 2
        color: control.pressed ? Theme.accentLight : Theme.onDarkSoft
        opacity: control.policy === T.ScrollBar.AlwaysOn || control.active ? 0.85 : 0.35
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
