pragma Singleton
import QtQuick

// Colours and sizes shared by every screen.
QtObject {
    readonly property color backdrop: "#1f2b33"
    readonly property color backdropLight: "#2c3c47"
    readonly property color card: "#f4ecdc"
    readonly property color cardLine: "#d9c7a4"
    readonly property color ink: "#3b2412"
    readonly property color inkSoft: "#6d5440"
    readonly property color onDark: "#f4ecdc"
    readonly property color onDarkSoft: "#b8c4cc"
    readonly property color accent: "#b8652a"
    readonly property color accentDark: "#8f4a1b"
    readonly property color accentLight: "#d88a4e"
    readonly property color disabled: "#8a8f92"
    readonly property color focus: "#ffd34d"
    readonly property color focusDark: "#14181c"
    // The attention mark is not a focus ring: another colour, another shape.
    readonly property color attention: "#6fd3c4"
    readonly property color danger: "#c0392b"
    // The coach's suggestion on the board: unlike every play aid, so it is never taken for one.
    readonly property color hint: "#1f9d55"
    readonly property color hintEdge: "#0b3d20"
    readonly property real radius: 10
}
