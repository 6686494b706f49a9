import QtQuick
import QtQuick.Controls
import Quarnix

// The game's push button. `widget` (a WidgetObject) supplies the caption, whether it shows and
// whether it accepts input; a click goes back to the widget's handler.
Button {
    id: control
    property var widget: null
    property string fallbackText: ""
    // One line that shrinks to fit, for a row of buttons side by side.
    property bool oneLine: false
    property string picture: ""
    property int pictureSize: 0
    // The quieter of two answers: an outline in place of a filled button.
    property bool secondary: false
    // Drawn on a light card rather than on the dark backdrop.
    property bool lightGround: false
    // One of a set of choices (the languages): the one that cannot be pressed is the one chosen,
    // so it looks chosen, not switched off; the others look like plain options.
    property bool choice: false
    // A button of the window's own, with no widget behind it: it shows and takes input by itself.
    property bool alone: false
    readonly property bool chosen: choice && !enabled && visible
    // How wide the caption wants to be on one line at its full size, so that a row of buttons can
    // give each what it needs before any caption has to shrink.
    readonly property real naturalWidth: captionMetrics.advanceWidth + leftPadding + rightPadding + 8
    TextMetrics {
        id: captionMetrics
        text: control.text
        font.pixelSize: 17
        font.bold: !control.flat || control.chosen
    }

    objectName: widget ? widget.name : ""
    visible: widget ? widget.shown : alone
    enabled: widget ? widget.interactable : alone
    text: widget && widget.caption !== "" ? widget.caption : fallbackText
    scale: widget ? widget.scale : 1
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checkable: choice
    Accessible.checked: chosen
    padding: 10
    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
    onClicked: if (widget) widget.click()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Row {
        spacing: 10
        Picture {
            visible: control.picture !== ""
            picture: control.picture
            width: control.pictureSize
            height: control.pictureSize
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            width: control.availableWidth - (control.picture !== "" ? control.pictureSize + 10 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.StyledText
            wrapMode: control.oneLine ? Text.NoWrap : Text.Wrap
            fontSizeMode: control.oneLine ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: 11
            horizontalAlignment: control.picture !== "" ? Text.AlignLeft : Text.AlignHCenter
            font.pixelSize: 17
            font.bold: !control.flat || control.chosen
            color: control.secondary ? (control.lightGround ? Theme.accentDark : Theme.onDark)
                 : control.flat || (control.choice && !control.chosen) ? Theme.onDark
                 : (control.enabled || control.chosen ? "white" : "#e6e6e6")
        }
    }
    background: Rectangle {
        radius: Theme.radius
        color: control.chosen ? Theme.accent
             : control.secondary ? (control.down ? (control.lightGround ? Theme.cardLine : Theme.backdropLight) : "transparent")
             : control.choice ? (control.down ? Theme.backdropLight : control.hovered ? "#34ffffff" : "transparent")
             : control.flat ? (control.down ? Theme.backdropLight : "transparent")
             : !control.enabled ? Theme.disabled
             : control.down ? Theme.accentDark : control.hovered ? Theme.accentLight : Theme.accent
        border.width: control.secondary ? 2 : control.flat || control.choice ? 1 : 0
        border.color: control.secondary ? (control.lightGround ? Theme.accentDark : Theme.accentLight)
                    : control.chosen ? Theme.accentLight : Theme.onDarkSoft
        // The chosen one's tick, so that the choice reads without the colour too.
        Text {
            visible: control.chosen
            anchors.verticalCenter: parent.verticalCenter
            x: 14
            text: "\u2713"
            color: "white"
            font.pixelSize: 18
            font.bold: true
        }
        // Built when wanted: a screen has many buttons and one focus.
        Loader {
            anchors.fill: parent
            active: control.visualFocus
            sourceComponent: Item { FocusRing { gap: 0 } }
        }
    }
}
