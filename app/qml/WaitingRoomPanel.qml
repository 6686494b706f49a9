import QtQuick
import Quarnix

// The waiting room as the menu gives it: its parts by their roles.
WaitingRoom {
    id: panel
    // The menu's waiting-room panel.
    property var widget: null

    function partsWithRole(of, role) {
        var found = []
        if (!of) return found
        for (var i = 0; i < of.parts.length; ++i)
            if (of.parts[i].role === role) found.push(of.parts[i])
        return found
    }
    function part(role) { return widget ? widget.partWithRole(role) : null }
    function textOf(w) { return w && w.shown ? w.richText : "" }
    function place(bar) {
        var name = bar.partWithRole("placeName")
        var picture = bar.partWithRole("placePicture")
        var tick = bar.partWithRole("wantStartMark")
        var dots = bar.partWithRole("waitingMark")
        return {
            shown: bar.shown,
            name: name ? name.richText : "",
            picture: picture && picture.shown ? picture.picture : "",
            wantsToStart: tick !== null && tick.shown,
            waiting: dots !== null && dots.shown
        }
    }
    readonly property var boardImage: part("roomBoard")

    title: textOf(part("title"))
    wantStartHeading: textOf(part("headline"))
    countdown: textOf(part("countdown"))
    note: partsWithRole(widget, "description").map(textOf).filter(function(t) { return t !== "" }).join("<br>")
    // The room's board picture is named after the board ("Field" and its digit).
    board: {
        var m = boardImage && boardImage.shown ? /^Field([0-5])$/.exec(boardImage.picture) : null
        return m ? Number(m[1]) : -1
    }
    places: partsWithRole(widget, "roomPlace").map(place)
    startNowButton: {
        var buttons = partsWithRole(widget, "plain").filter(function(w) { return w.kind === "Button" })
        return buttons.length > 0 ? buttons[0] : null
    }
    leaveButton: part("back")
}
