import QtQuick
import QtQuick.Controls
import Quarnix

// Draws one menu widget and, for a panel, everything inside it, in the order the screen added
// them. What it shows is the widget's state; what a person does goes to the widget's handler.
Item {
    id: view
    property var widget: null
    // Drawn on a light card (dark ink) rather than on the dark backdrop.
    property bool lightGround: false
    // A label that names the field or list right after it: it keeps closer to that than to what
    // is above it.
    property bool fieldCaption: false
    readonly property string name: widget ? widget.name : ""
    readonly property string kind: widget ? widget.kind : ""

    visible: widget !== null && widget.shown
    implicitHeight: loader.item ? (loader.item as Item).implicitHeight : 0
    height: implicitHeight
    scale: widget && kind !== "Button" ? widget.scale : 1
    transformOrigin: Item.Top

    readonly property string widgetRole: widget ? widget.role : ""
    // The look of a text by its role.
    function role() {
        return widgetRole === "title" || widgetRole === "headline" ? widgetRole
             : widgetRole === "description" ? "small" : "body"
    }
    function childOfKind(k) {
        if (!widget) return null
        for (var i = 0; i < widget.parts.length; ++i)
            if (widget.parts[i].kind === k) return widget.parts[i]
        return null
    }
    function inkColour() { return lightGround ? Theme.ink : Theme.onDark }

    Loader {
        id: loader
        width: view.width
        // Given more height than it needs (beside a switch), a widget sits in the middle of it.
        y: Math.max(0, (view.height - view.implicitHeight) / 2)
        sourceComponent: view.kind === "Label" ? label
                       : view.kind === "Button" ? (view.widgetRole === "boardTile" || view.widgetRole === "boardShortcut" ? boardTile : button)
                       : view.kind === "Toggle" ? toggle
                       : view.kind === "Dropdown" ? dropdown
                       : view.kind === "InputField" ? input
                       : view.kind === "Image" ? image
                       : view.kind === "Panel" ? panel : null
    }

    Component {
        id: label
        Text {
            objectName: view.name
            text: view.widget.richText
            textFormat: Text.StyledText
            // Titles shrink rather than break inside a long word ("Datenschutzerklärung" on a phone).
            wrapMode: view.role() === "title" || view.role() === "headline" ? Text.WordWrap : Text.Wrap
            fontSizeMode: view.role() === "title" || view.role() === "headline" ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: 14
            color: view.role() === "small" ? (view.lightGround ? Theme.inkSoft : Theme.onDarkSoft) : view.inkColour()
            font.pixelSize: view.role() === "title" ? 28 : view.role() === "headline" ? 19 : view.role() === "small" ? 14 : 16
            font.bold: view.role() === "title" || view.role() === "headline"
            horizontalAlignment: view.role() === "title" ? Text.AlignHCenter : Text.AlignLeft
            topPadding: view.role() === "headline" ? 10 : view.fieldCaption ? 10 : 0
            Accessible.role: Accessible.StaticText
            Accessible.name: view.widget.text
        }
    }

    Component {
        id: button
        Item {
            implicitHeight: b.implicitHeight
            readonly property var pictureChild: view.childOfKind("Image")
            GameButton {
                id: b
                widget: view.widget
                width: view.widgetRole === "back" ? Math.min(parent.width, 160) : parent.width
                flat: view.widgetRole === "back"
                fallbackText: view.widget.languageName
                choice: view.widgetRole === "languageChoice"
                picture: parent.pictureChild && view.widgetRole !== "attentionButton" ? parent.pictureChild.picture : ""
                pictureSize: 64
            }
            // The settings button's attention mark: a dot inside the button, in a colour no focus
            // ring uses. It stands still: a moving mark would keep the whole window drawing.
            Rectangle {
                id: attention
                objectName: "SettingsAttention"
                readonly property var anim: view.widgetRole === "attentionButton" ? parent.pictureChild : null
                visible: anim !== null && anim.shown
                anchors.right: b.right
                anchors.rightMargin: 16
                anchors.verticalCenter: b.verticalCenter
                width: 16
                height: 16
                radius: 8
                color: Theme.attention
                border.color: Theme.backdrop
                border.width: 2
            }
        }
    }

    Component {
        id: boardTile
        Button {
            id: tile
            readonly property int board: view.widget.boardNumber
            readonly property var description: view.childOfKind("Label")
            objectName: view.name
            enabled: view.widget.interactable
            focusPolicy: Qt.StrongFocus
            // A picker's tile says what its board is for; a shortcut on the main menu, which board it is.
            readonly property string label: description ? description.richText : (App.speech.boardNames[board] || "")
            text: description && description.text !== "" ? description.text : (App.speech.boardNames[board] || "")
            Accessible.role: Accessible.Button
            Accessible.name: text
            // Room for three lines of description, so that tiles side by side line up; two for a name.
            implicitHeight: width * 0.62 + (description ? 3 : 2) * 19 + 24
            onClicked: view.widget.click()
            Keys.onReturnPressed: clicked()
            background: Rectangle {
                radius: Theme.radius
                color: tile.down ? Theme.cardLine : Theme.card
                border.width: 1
                border.color: Theme.cardLine
                Loader {
                    anchors.fill: parent
                    active: tile.visualFocus
                    sourceComponent: Item { FocusRing { gap: 0 } }
                }
            }
            contentItem: Column {
                spacing: 6
                BoardPicture {
                    width: tile.availableWidth
                    height: tile.availableWidth * 0.62
                    board: tile.board
                    compact: true
                }
                Text {
                    objectName: view.name + "Label"
                    width: tile.availableWidth
                    text: tile.label
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 14
                    color: Theme.ink
                }
            }
        }
    }

    Component {
        id: toggle
        Item {
            implicitHeight: Math.max(sw.implicitHeight, caption.implicitHeight) + 4
            Text {
                id: caption
                anchors.left: parent.left
                anchors.right: sw.left
                anchors.verticalCenter: parent.verticalCenter
                text: view.widget.caption
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                color: view.inkColour()
                font.pixelSize: 16
            }
            Switch {
                id: sw
                objectName: view.name
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: view.widget.isOn
                enabled: view.widget.interactable
                Accessible.role: Accessible.CheckBox
                Accessible.name: view.widget.accessibleName
                onToggled: {
                    view.widget.setOn(checked)
                    checked = Qt.binding(function() { return view.widget.isOn })
                }
                Keys.onReturnPressed: toggle()
            }
        }
    }

    Component {
        id: dropdown
        Item {
            implicitHeight: combo.implicitHeight + (caption.text !== "" ? caption.implicitHeight + 4 : 0)
            Text {
                id: caption
                text: view.widget.caption
                textFormat: Text.StyledText
                color: view.inkColour()
                font.pixelSize: 16
                // Nearer to its list than to what is above.
                topPadding: 10
                visible: text !== ""
            }
            // The start-player list reads as a sentence: "[name] starts."
            readonly property var suffix: view.widget.suffix
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: combo.verticalCenter
                width: parent.width * 0.4 - 10
                visible: parent.suffix !== null && parent.suffix.shown
                text: parent.suffix ? parent.suffix.richText : ""
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                color: view.inkColour()
                font.pixelSize: 16
            }
            ComboBox {
                id: combo
                objectName: view.name
                y: caption.visible ? caption.implicitHeight + 4 : 0
                width: parent.suffix ? parent.width * 0.6 : parent.width
                model: view.widget.options
                currentIndex: view.widget.value
                enabled: view.widget.interactable
                Accessible.role: Accessible.ComboBox
                Accessible.name: (view.widget.accessibleName !== "" ? view.widget.accessibleName + ": " : "") + displayText
                font.pixelSize: 16
                onActivated: function(index) {
                    view.widget.select(index)
                    currentIndex = Qt.binding(function() { return view.widget.value })
                }
                delegate: ItemDelegate {
                    width: combo.width
                    highlighted: combo.highlightedIndex === index
                    contentItem: Row {
                        spacing: 10
                        Picture {
                            width: 22
                            height: 22
                            anchors.verticalCenter: parent.verticalCenter
                            picture: view.widget.optionPictures[index] || ""
                        }
                        Text {
                            text: modelData
                            font.pixelSize: 16
                            color: Theme.ink
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }

    Component {
        id: input
        TextField {
            id: field
            objectName: view.name
            text: view.widget.text
            placeholderText: view.widget.placeholder
            maximumLength: view.widget.characterLimit > 0 ? view.widget.characterLimit : 32767
            enabled: view.widget.interactable
            font.pixelSize: 16
            Accessible.role: Accessible.EditableText
            Accessible.name: view.widget.accessibleName
            onTextEdited: view.widget.edit(text)
            onEditingFinished: view.widget.endEdit(text)
            Connections {
                target: view.widget
                function onChanged() { if (field.text !== view.widget.text) field.text = view.widget.text }
            }
        }
    }

    Component {
        id: image
        Picture {
            implicitHeight: 64
            picture: view.widget.picture
            role: view.widgetRole
        }
    }

    Component {
        id: panel
        Flow {
            id: flow
            spacing: 12
            Repeater {
                model: view.widget.parts
                delegate: Loader {
                    readonly property bool tile: modelData.role === "boardTile" || modelData.role === "boardShortcut"
                                                 || modelData.role === "languageChoice"
                    readonly property var parts: view.widget.parts
                    readonly property var next: index + 1 < parts.length ? parts[index + 1] : null
                    readonly property bool bareSwitch: modelData.kind === "Toggle" && modelData.caption === ""
                    // A switch without a caption of its own sits beside the text before it.
                    readonly property bool besideSwitch: next !== null && next.shown && next.kind === "Toggle"
                                                         && next.caption === "" && modelData.kind === "Label"
                    // Pickers are drawn over their page, not inside it; the player-count label says
                    // what its list shows, and the start-player label is drawn beside its list.
                    active: modelData.role !== "picker" && modelData.role !== "shownByList" && modelData.role !== "listSuffix"
                    visible: active && modelData.shown
                    readonly property bool shortcut: modelData.role === "boardShortcut"
                    width: shortcut && flow.width > 520 ? (flow.width - 3 * flow.spacing) / 4
                         : tile ? (flow.width - flow.spacing) / 2
                         : bareSwitch ? 60
                         : besideSwitch ? flow.width - 60 - flow.spacing : flow.width
                    source: "WidgetView.qml"
                    onLoaded: {
                        item.widget = modelData
                        item.lightGround = Qt.binding(function() { return view.lightGround })
                        item.fieldCaption = Qt.binding(function() {
                            return modelData.kind === "Label" && next !== null && next.shown
                                   && (next.kind === "InputField" || next.kind === "Dropdown")
                        })
                        item.width = Qt.binding(function() { return width })
                    }
                    // A text with a switch beside it takes the switch's height and sits level with it.
                    height: item ? (besideSwitch ? Math.max((item as Item).implicitHeight, 48) : (item as Item).height) : 0
                }
            }
        }
    }
}
