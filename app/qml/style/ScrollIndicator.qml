import QtQuick
import QtQuick.Templates as T
import Quarnix

// The thin mark of an open list's place, in the list card's orange.
T.ScrollIndicator {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 2

    contentItem: Rectangle {
        implicitWidth: 3
        implicitHeight: 3
        radius: 1.5
        color: Theme.accent
        visible: control.size < 1.0
        opacity: control.active ? 0.9 : 0.4
    }
}
