import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Quarnix

// A text field: dark ink on the light card colour, its placeholder softer, an orange edge while
// it is being typed in.
T.TextField {
    id: control

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)
    padding: 10
    leftPadding: 14
    rightPadding: 14
    font.pixelSize: 16
    color: Theme.ink
    selectionColor: Theme.accentLight
    selectedTextColor: "white"
    placeholderTextColor: Theme.inkSoft
    verticalAlignment: TextInput.AlignVCenter
    opacity: enabled ? 1 : 0.55

    PlaceholderText {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        font.family: control.font.family
        font.pixelSize: control.font.pixelSize
        font.italic: true
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        visible: !control.length && !control.preeditText
        elide: Text.ElideRight
        renderType: control.renderType
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 44
        radius: Theme.radius
        color: Theme.card
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? Theme.accent : Theme.cardLine
        FocusRing {
            visible: control.activeFocus && control.focusReason === Qt.TabFocusReason
                     || control.activeFocus && control.focusReason === Qt.BacktabFocusReason
        }
    }
}
