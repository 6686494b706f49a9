import QtQuick

// The waiting room as today's menu widgets give it: the one place that knows their names.
WaitingRoom {
    readonly property var boardImage: screenModel.widget("WaitRoomFieldImage")
    function textOf(name) {
        var w = screenModel.widget(name)
        return w && w.shown ? w.richText : ""
    }
    function place(n) {
        var bar = screenModel.widget("WaitRoomPlayer" + n + "Bar")
        var picture = screenModel.widget("WaitroomPlayer" + n + "Image")
        var tick = screenModel.widget("Player" + n + "Wantstart")
        var dots = screenModel.widget("WaitForPlayer" + n + "Points")
        var name = screenModel.widget("WaitRoomPlayer" + n + "Name")
        return {
            shown: bar !== null && bar.shown,
            name: name ? name.richText : "",
            picture: picture && picture.shown ? picture.picture : "",
            wantsToStart: tick !== null && tick.shown,
            waiting: dots !== null && dots.shown
        }
    }

    title: textOf("WaitroomHeadline")
    wantStartHeading: textOf("WantStartHeadline")
    countdown: textOf("CountdownText")
    note: [textOf("WaitTwoPlayerInfo"), textOf("AdditionalRoomInfo")].filter(function(t) { return t !== "" }).join("<br>")
    board: {
        var m = boardImage && boardImage.shown ? /^Field([0-5])$/.exec(boardImage.picture) : null
        return m ? Number(m[1]) : -1
    }
    places: [place(1), place(2), place(3)]
    startNowButton: screenModel.widget("StartNowB")
    leaveButton: screenModel.widget("LeaveRoomB")
}
