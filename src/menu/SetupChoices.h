#pragma once

#include "menu/LanguageData.h"
#include "rules/Board.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quarnix {

// The choices of the local setup as texts: pure functions of the board, the seat count and the
// player-count position, so that the panel only has to put them into its widgets.

// The item that lets chance pick the seat that begins.
inline constexpr std::string_view RandomStartItem = "[?]";

// What the setup shows for each board: the piece options and board 1's two-player switch.
struct BoardOptions {
    bool tenPiecesToggle;
    bool morabarabaPiecesList;
    bool twoPlayerToggle;
};
inline constexpr std::array<BoardOptions, BoardCount> boardOptions{{
    {true, false, false},  // 0
    {false, false, true},  // 1
    {false, false, false}, // 2
    {false, false, false}, // 3
    {false, true, false},  // 4
    {true, false, false},  // 5
}};
// A board number the tables know; anything else (a damaged settings file) is board 0.
inline int knownBoard(int board) {
    return board >= 0 && board < BoardCount ? board : 0;
}

// Board 4 plays with 10, 11 or 12 pieces, in the list's order.
inline constexpr int MorabarabaFewestPieces = 10;
inline constexpr int MorabarabaPieceChoices = 3;

std::vector<std::string> playerCountItems(const LanguageData& texts, int lang, int board, bool threeSeats);
std::vector<std::string> startPlayerItems(const LanguageData& texts, int lang, bool threeSeats, int position);
std::vector<std::string> morabarabaPiecesItems(const LanguageData& texts, int lang);

// The name rows for a player-count position: the labels, and the fields with the remembered names.
struct NameSources {
    std::string PlayerName, AI1Name, AI2Name;
    std::string Player1Name, Player2Name, Player3Name;
    std::string defaultAI1Name;
};
struct NameRows {
    std::array<std::string, 3> labels;
    std::array<std::string, 3> fields;
};
NameRows nameRows(const LanguageData& texts, int lang, int position, const NameSources& names);

// The level names of the level list, level 1 first.
std::vector<std::string> levelItems(const LanguageData& texts, int lang);
// The level's name as the version notice ends with it: Easy for 0 and 1, none above Hard.
std::string noticeLevelName(const LanguageData& texts, int lang, int difficulty);

// Analytics events of a local start; empty where none is sent.
std::string_view levelStartEvent(int difficulty);
std::string_view boardStartEvent(int board, bool twoPlayerToggleOn);

} // namespace quarnix
