#pragma once

#include <array>
#include <string_view>

namespace quarnix::platform::qt {

// Texts only the window shows (the controllers' texts come with their widgets): English, German.
using WindowText = std::array<std::string_view, 2>;

namespace window_texts {
inline constexpr WindowText DrawNoMill{"Too many moves without a mill", "Zu viele Züge ohne Mühle"};
inline constexpr WindowText DrawRepetition{"The same position came up three times",
                                           "Dieselbe Stellung kam dreimal vor"};
inline constexpr WindowText PlayAids{"Play aids", "Spielhilfen"};
// For screen readers: what stands on a point, the board, the undo button.
inline constexpr WindowText WhitePiece{"white piece", "weißer Stein"};
inline constexpr WindowText BlackPiece{"black piece", "schwarzer Stein"};
inline constexpr WindowText RedPiece{"red piece", "roter Stein"};
inline constexpr WindowText Empty{"empty", "leer"};
inline constexpr WindowText Board{"Board", "Spielbrett"};
inline constexpr WindowText Undo{"Undo", "Rückgängig"};
// The boards by number, for the menu's board tiles; the hexagon's and the irregular boards' names
// are the setup's own headlines ("Hexagon-mill", "Diamond- and Sun-mill") taken apart.
inline constexpr std::array<WindowText, 6> BoardNames{{{"Nine men's morris", "Mühle"},
                                                       {"Hexagon-mill", "Hexagon-Mühle"},
                                                       {"Diamond-mill", "Rauten-Mühle"},
                                                       {"Sun-mill", "Sonnen-Mühle"},
                                                       {"Morabaraba", "Morabaraba"},
                                                       {"Loop-mill", "Schleifen-Mühle"}}};
} // namespace window_texts

inline std::string_view inLanguage(const WindowText& text, int language) {
    return text[language == 1 ? 1 : 0];
}

} // namespace quarnix::platform::qt
