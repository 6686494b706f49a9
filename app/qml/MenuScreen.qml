import QtQuick
import QtQuick.Controls

// The menu screen: each of the menu's top-level panels is a page; the consent screen and the
// version notice are cards over whatever is under them, and a board picker lies over its page.
Item {
    id: menu
    objectName: "menuScreen"

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.backdropLight }
            GradientStop { position: 1; color: Theme.backdrop }
        }
    }

    Repeater {
        model: screenModel.topLevel
        delegate: Item {
            id: page
            readonly property var panel: modelData
            readonly property bool modal: /^(PrivacyObject|VersionHintObject)$/.test(panel.name)
            readonly property var picker: screenModel.widget(panel.name === "LocalPlayM" ? "FieldSelection"
                                                           : panel.name === "OnlinePlayM" ? "FieldSelectionO" : "")
            objectName: "page_" + panel.name
            anchors.fill: parent
            visible: panel.shown && panel.kind === "Panel"
            z: index

            // Nothing under a modal card takes a click.
            Rectangle {
                anchors.fill: parent
                visible: page.modal
                color: "#b0101418"
                MouseArea { anchors.fill: parent }
            }

            Flickable {
                id: flick
                anchors.fill: parent
                contentHeight: Math.max(height, holder.height + 48)
                clip: true
                contentWidth: width
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                // A panel that opens starts at its top.
                Connections {
                    target: page.panel
                    function onShownChanged() { if (page.panel.shown) flick.contentY = 0 }
                }
                Rectangle {
                    id: holder
                    width: Math.min(flick.width - 24, page.modal ? 520 : 600)
                    x: (flick.width - width) / 2
                    y: page.modal ? Math.max(24, (flick.height - height) / 2) : 24
                    height: (waitingRoom.item ? waitingRoom.item.height : content.height) + (page.modal ? 48 : 0)
                    radius: Theme.radius * 1.5
                    color: page.modal ? Theme.card : "transparent"
                    // The waiting room has a layout of its own.
                    Loader {
                        id: waitingRoom
                        active: page.panel.name === "WaitRoom"
                        width: parent.width
                        source: "WaitingRoomPanel.qml"
                    }
                    WidgetView {
                        id: content
                        widget: waitingRoom.active ? null : page.panel
                        onCard: page.modal
                        x: page.modal ? 24 : 0
                        y: page.modal ? 24 : 0
                        width: parent.width - 2 * x
                    }
                }
            }

            // The board picker of this page.
            Rectangle {
                anchors.fill: parent
                visible: page.picker !== null && page.picker.shown
                color: Theme.backdrop
                MouseArea { anchors.fill: parent }
                Flickable {
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: pickerView.height + 48
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    WidgetView {
                        id: pickerView
                        widget: page.picker
                        width: Math.min(parent.width - 24, 600)
                        x: (parent.width - width) / 2
                        y: 24
                    }
                }
            }
        }
    }
}
