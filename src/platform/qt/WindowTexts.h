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
// The coach: a hint on the board, and the review of a game.
inline constexpr WindowText Hint{"Hint", "Tipp"};
inline constexpr WindowText Analyse{"Analyse", "Analysieren"};
inline constexpr WindowText Analysing{"Analysing…", "Analyse läuft…"};
inline constexpr WindowText EvaluationGraph{"Evaluation over the game", "Bewertung im Spielverlauf"};
inline constexpr WindowText MoveNumber{"Move %1", "Zug %1"};
inline constexpr WindowText BetterMove{"better: %1", "besser: %1"};
inline constexpr WindowText NoMistakes{"No mistakes found", "Keine Fehler gefunden"};
} // namespace window_texts

inline std::string_view inLanguage(const WindowText& text, int language) {
    return text[language == 1 ? 1 : 0];
}

} // namespace quarnix::platform::qt
