#pragma once

#include "rules/Board.h"

#include <array>
#include <optional>
#include <string>

namespace quarnix {

// The level above the five of the level list: the searching engine, "Master". A stored level, like
// the five.
inline constexpr int MasterLevel = 6;

// The settings and hand-over state shared by the menu and the game screen for the whole run of the
// application. Only the main thread touches it (the rating opponent's workers only read options).
class SessionData {
  public:
    SessionData() = delete;

    static inline bool UseAnalytics = true;
    static inline int LastGameWon = 0;
    static inline int LastgameLost = 0;
    static inline bool FirstStart = false;
    static inline bool ConnectedToGoogle = false;
    static inline bool onlinegame = false;
    static inline bool Privategame = false;
    static inline int CountofPlayer = 1;
    static inline int CountOfRealPlayers = 1;
    static inline int LanguageNumber = -1;
    static inline int Field = 0;
    static inline std::string PlayerName = "You";
    static inline std::string Player1Name;
    static inline std::string Player2Name;
    static inline std::string Player3Name;
    static inline std::string OnlinePlayerName;
    static inline std::string AI1Name = "Computer";
    static inline std::string AI2Name = "Computer2";
    static inline bool FairPlay = true;
    static inline bool MultiSteal = true;
    static inline bool MorabarabaMultiSteal = true;
    static inline bool CrackMills = false;
    static inline bool ReturnGame = false;
    static inline int StartPlayer = -1;
    static inline std::string ShowVersionHintForVersion;
    static inline int SaveDifficulty = 3;
    static inline bool Jump = true;
    static inline bool TenPiecesMill = false;
    static inline int MorabarabaMillPieces = 12;
    static inline bool Soundeffecs = true;
    // Null entries are kept apart from empty names: the saved game stores them as such.
    static inline std::array<std::optional<std::string>, 3> PlayerNames{};
    static inline bool Undo = false;

    // While three seats are configured every reader sees at most Hard, and writing the shown Hard
    // back does not lose a stored Very hard or Challenging.
    static int Difficulty();
    static void setDifficulty(int value);

    // The rule options of a game as the settings hold them now.
    static RuleOptions ruleOptions();

    // The settings file in the data folder; see SettingsFile.
    static void ReadData();
    static void SaveData();

    // Back to the values the application starts with (tests and tools run many sessions in one process).
    static void resetToDefaults();
};

} // namespace quarnix
