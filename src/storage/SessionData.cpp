/*
 * Caps the stored difficulty for three players, restores the starting values and gathers a game's
 * rule options. The state is static, so one caller's change is seen by all others.
 */
#include "storage/SessionData.h"

namespace quarnix {

// The cap applies on reading only: a stored 5 reads as 3 with three players and as 5 again once
// the count changes.
int SessionData::Difficulty() {
    if (CountofPlayer == 3 && SaveDifficulty > 3) return 3;
    return SaveDifficulty;
}

// With three players and 5 stored, 3 is dropped and 5 stays, but 2 replaces it.
void SessionData::setDifficulty(int value) {
    if (CountofPlayer == 3 && value == 3 && SaveDifficulty > 3) return;
    SaveDifficulty = value;
}

void SessionData::resetToDefaults() {
    UseAnalytics = true;
    LastGameWon = 0;
    LastgameLost = 0;
    FirstStart = false;
    ConnectedToGoogle = false;
    onlinegame = false;
    Privategame = false;
    CountofPlayer = 1;
    CountOfRealPlayers = 1;
    LanguageNumber = -1;
    Field = 0;
    PlayerName = "You";
    Player1Name.clear();
    Player2Name.clear();
    Player3Name.clear();
    OnlinePlayerName.clear();
    AI1Name = "Computer";
    AI2Name = "Computer2";
    FairPlay = true;
    MultiSteal = true;
    MorabarabaMultiSteal = true;
    CrackMills = false;
    ReturnGame = false;
    StartPlayer = -1;
    ShowVersionHintForVersion.clear();
    SaveDifficulty = 3;
    Jump = true;
    TenPiecesMill = false;
    MorabarabaMillPieces = 12;
    Soundeffecs = true;
    PlayerNames = {};
    Undo = false;
}

// Returns a copy, so later changes to the settings do not reach it.
RuleOptions SessionData::ruleOptions() {
    RuleOptions options;
    options.board = Field;
    options.CountofPlayer = CountofPlayer;
    options.Jump = Jump;
    options.CrackMills = CrackMills;
    options.MultiSteal = MultiSteal;
    options.MorabarabaMultiSteal = MorabarabaMultiSteal;
    options.onlinegame = onlinegame;
    options.FairPlay = FairPlay;
    return options;
}

} // namespace quarnix
