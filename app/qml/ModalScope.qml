import QtQuick
import Quarnix

// A card or question that holds the keyboard while it is open: focus moves into it, Tab and
// Shift+Tab go round its own controls only, Escape is its back, and no key it leaves unused
// reaches what lies under it.
FocusScope {
    id: scope
    property bool open: false
    // Where the keyboard goes once the card closes.
    property Item returnFocusTo: null
    signal back()

    onOpenChanged: open ? enter() : leave()
    Component.onCompleted: if (open) enter()

    function inside(item) {
        for (var i = item; i; i = i.parent)
            if (i === scope) return true
        return false
    }
    function takesFocus(item) {
        return item && item !== scope && inside(item) && item.visible && item.enabled && item.activeFocusOnTab
    }
    // The next control of the card in Tab order from `from`, or null when it has none.
    function next(from, forward) {
        var item = from
        for (var k = 0; k < 500; ++k) {
            item = item.nextItemInFocusChain(forward)
            if (!item || item === from) return null
            if (takesFocus(item)) return item
        }
        return null
    }
    // Once the card's controls are laid out and shown.
    function enter() { entering.restart() }
    Timer {
        id: entering
        interval: 0
        onTriggered: {
            if (!scope.open) return
            var first = scope.next(scope, true)
            if (first) first.forceActiveFocus(Qt.TabFocusReason)
            else scope.forceActiveFocus()
        }
    }
    function leave() {
        if (returnFocusTo) returnFocusTo.forceActiveFocus()
    }
    // A control that shows up later (a button after a delay) gets the keyboard if nothing inside has it.
    function claim() {
        if (open && !(Window.activeFocusItem && inside(Window.activeFocusItem))) enter()
    }

    function step(forward) {
        var from = Window.activeFocusItem && inside(Window.activeFocusItem) ? Window.activeFocusItem : scope
        var to = next(from, forward)
        if (to) to.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    // A control moves the focus on Tab itself, before its parents hear the key: a shortcut comes
    // first. Only the card holding the focus listens, so two open cards never compete.
    readonly property bool holdsFocus: open && Window.activeFocusItem !== null && inside(Window.activeFocusItem)
    Shortcut {
        sequences: ["Tab"]
        enabled: scope.holdsFocus
        onActivated: scope.step(true)
    }
    Shortcut {
        sequences: ["Backtab", "Shift+Tab"]
        enabled: scope.holdsFocus
        onActivated: scope.step(false)
    }

    Keys.onPressed: function(event) {
        event.accepted = false
        if (!open) return
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) scope.back()
        event.accepted = true
    }
}
