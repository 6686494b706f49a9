import QtQuick
import QtQuick.Controls
import Quarnix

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
        model: App.screen.topLevel
        delegate: ModalScope {
            id: page
            readonly property var panel: modelData
            readonly property bool modal: panel.role === "modalCard"
            open: modal && panel.shown
            onBack: App.screen.backKey()
            readonly property var picker: panel.partWithRole("picker")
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

            // A page is built when it is first opened, and kept: the first screen shows one page.
            property bool opened: false
            onVisibleChanged: if (visible) opened = true
            Loader {
                anchors.fill: parent
                active: page.visible || page.opened
                sourceComponent: Item {
                    Flickable {
                        id: flick
                        anchors.fill: parent
                        contentHeight: Math.max(height, holder.height + 48 + (page.panel.role === "settingsPage" ? 56 : 0))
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
                            height: (waitingRoom.item ? (waitingRoom.item as Item).height : content.height) + (page.modal ? 48 : 0)
                            radius: Theme.radius * 1.5
                            color: page.modal ? Theme.card : "transparent"
                            // The waiting room has a layout of its own.
                            Loader {
                                id: waitingRoom
                                active: page.panel.role === "waitingRoom"
                                width: parent.width
                                sourceComponent: WaitingRoomPanel { widget: page.panel }
                            }
                            WidgetView {
                                id: content
                                widget: waitingRoom.active ? null : page.panel
                                lightGround: page.modal
                                x: page.modal ? 24 : 0
                                y: page.modal ? 24 : 0
                                width: parent.width - 2 * x
                            }
                        }
                        // The window's own preference at the end of the settings page.
                        Loader {
                            active: page.panel.role === "settingsPage"
                            x: holder.x
                            y: holder.y + holder.height + 8
                            width: holder.width
                            sourceComponent: Switch {
                                objectName: "PlayAidsSwitch"
                                text: App.playAids.label
                                palette.windowText: Theme.onDark
                                checked: App.playAids.enabled
                                onToggled: App.playAids.enabled = checked
                                Accessible.name: text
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
        }
}
