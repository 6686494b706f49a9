// The local game setup: who plays, under which names, who begins, and the start itself.
#include "menu/MenuS.h"
#include "menu/MenuWidgets.h"
#include "menu/SetupChoices.h"
#include "platform/Platform.h"
#include "storage/PrivateFile.h"
#include "storage/SavedGame.h"
#include "storage/SessionData.h"

#include <filesystem>

namespace quarnix {

namespace {

// The size is cast before 1 is subtracted, so an empty list gives -1 instead of wrapping round to
// a huge unsigned number.
int lastIndex(const platform::Dropdown& list) {
    return static_cast<int>(list.options->size()) - 1;
}

} // namespace

// The order matters: onlinegame is cleared first because PlayerNumberChange() fills the list of
// starting players only offline, and the two-player toggle is set before setupForBoard(), which
// asks threeSeats(). The screen therefore opens with two seats, even on board 1.
void MenuS::PlayOfflineclick() {
    MorabarabaPiecesCountDropDown->active = false;
    SessionData::onlinegame = false;
    TwoPlayersToggel->isOn = true;
    TwoPlayersGameToggelChange();
    MainMenu->active = false;
    LocalPlayM->active = true;
    // Exactly one of the two start controls is shown, depending on whether there is a game to
    // continue.
    const bool saved = savedGameExists();
    StartReturnGameO->active = saved;
    StartGameBO->active = !saved;
    TenPiecesToggel->active = false;
    TenPiecesToggel->isOn = SessionData::TenPiecesMill;
    setupForBoard(SessionData::Field);
    PlayerNumberChange();
}

// The board is stored first because PlayOfflineclick() passes SessionData::Field on to
// setupForBoard().
void MenuS::Field0Click() {
    SessionData::Field = 0;
    PlayOfflineclick();
}
void MenuS::Field1Click() {
    SessionData::Field = 1;
    PlayOfflineclick();
}
void MenuS::Field2Click() {
    SessionData::Field = 2;
    PlayOfflineclick();
}
void MenuS::Field3Click() {
    SessionData::Field = 3;
    PlayOfflineclick();
}

// Only a regular file can be continued: a folder, link or FIFO in its place would be offered for ever.
bool MenuS::savedGameExists() const {
    return isRegularFileEntry(savedGamePath(platform::engine().device().dataFolder()));
}

bool MenuS::threeSeats() const {
    return SessionData::Field == 1 && !TwoPlayersToggel->isOn;
}

void MenuS::fillPlayerCountList(int board) {
    menuwidgets::fillList(*PlayerCountDropdown, playerCountItems(languageData, lang(), board, threeSeats()));
}

void MenuS::TwoPlayersGameToggelChange() {
    // The list is built for board 1 whatever board is selected. When PlayOfflineclick() gets here
    // with another board, its later call of setupForBoard() fills the list again for the right
    // one.
    menuwidgets::fillList(*PlayerCountDropdown,
                          playerCountItems(languageData, lang(), 1, !TwoPlayersToggel->isOn));
    // Three people chosen, then back to two seats: that position is gone, so start over at the first.
    if (PlayerCountDropdown->value > lastIndex(*PlayerCountDropdown)) PlayerCountDropdown->value = 0;
    SessionData::CountofPlayer = TwoPlayersToggel->isOn ? 2 : 3;
    PlayerNumberChange();
}

void MenuS::PlayerNumberChange() {
    const int position = PlayerCountDropdown->value;
    const auto& items = PlayerCountDropdown->options.get();
    PlayercountLabel->text = position >= 0 && position < static_cast<int>(items.size())
                                 ? items[static_cast<std::size_t>(position)].text
                                 : std::string();
    // Labels and input fields are both rewritten here, so a name typed before the player count
    // changes is replaced.
    fillNameRows(position);
    if (!SessionData::onlinegame) fillStartPlayerList(position);
    showThirdNameRow(threeSeats());
}

void MenuS::fillNameRows(int position) {
    const NameSources names{
        SessionData::PlayerName,  SessionData::AI1Name,     SessionData::AI2Name, SessionData::Player1Name,
        SessionData::Player2Name, SessionData::Player3Name, defaultAI1Name};
    const NameRows rows = nameRows(languageData, lang(), position, names);
    const std::array<platform::Label*, 3> labels{Player1NameText, Player2NameText, Player3NameText};
    const std::array<platform::InputField*, 3> fields{Player1Name, Player2Name, Player3Name};
    for (std::size_t row = 0; row < 3; ++row) {
        labels[row]->text = rows.labels[row];
        fields[row]->text = rows.fields[row];
    }
}

void MenuS::fillStartPlayerList(int position) {
    menuwidgets::fillList(*StartPlayerDropdown,
                          startPlayerItems(languageData, lang(), threeSeats(), position));
    const int last = lastIndex(*StartPlayerDropdown);
    const int wanted = SessionData::StartPlayer;
    // The last entry stands for a stored -1. With three entries, -1 selects index 2 and
    // StartPlayerChange() turns it back into -1, while a stored 1 stays 1. A seat beyond a
    // shortened list also lands on the last entry.
    StartPlayerDropdown->value = wanted < 0 || wanted > last ? last : wanted;
    StartPlayerChange();
}

// Hiding the row clears its label but not its input field, which StartGame() still reads.
void MenuS::showThirdNameRow(bool on) {
    Player3NameInputG->active = on;
    if (!on) Player3NameText->text = std::string();
}

void MenuS::StartPlayerChange() {
    StartPlayerText->text = text(languageData.starts);
    const int chosen = StartPlayerDropdown->value;
    SessionData::StartPlayer = chosen == lastIndex(*StartPlayerDropdown) ? -1 : chosen;
    if (chosen == 0 && PlayerCountDropdown->value == 0) StartPlayerText->text = text(languageData.Youstarts);
}

void MenuS::MorabarabaPiecesCountDropdownChange() {
    // Reverses the subtraction in setupForBoard(), which calls this after clamping so that the
    // stored count matches the list.
    SessionData::MorabarabaMillPieces = MorabarabaPiecesCountDropDown->value + MorabarabaFewestPieces;
}

void MenuS::StartGame() {
    const int position = PlayerCountDropdown->value;
    sendEvent("StartGame");
    if (position == 0) sendEvent("StartAIGame760");
    SessionData::TenPiecesMill = TenPiecesToggel->isOn;
    const int chosen = StartPlayerDropdown->value;
    SessionData::StartPlayer = chosen == lastIndex(*StartPlayerDropdown) ? -1 : chosen;
    if (position == 0) sendEvent(levelStartEvent(SessionData::Difficulty()));

    const std::array<platform::InputField*, 3> fields{Player1Name, Player2Name, Player3Name};
    for (std::size_t row = 3; row-- > 0;)
        if (fields[row]->text->empty())
            fields[row]->text = text(languageData.Player) + std::to_string(row + 1);
    // Bound only after the loop has filled the empty fields, so none of the three names is empty
    // below.
    const std::string& first = Player1Name->text;
    const std::string& second = Player2Name->text;
    const std::string& third = Player3Name->text;
    // At position 0 the second row belongs to the computer, so the stored names of the people are
    // left alone and the first row goes only into PlayerNames.
    if (position != 0) {
        SessionData::Player1Name = first;
        SessionData::Player2Name = second;
    }
    // The exact opposite of threeSeats(): only board 1 with the toggle off has a third seat.
    const bool twoSeats = TwoPlayersToggel->isOn || SessionData::Field != 1;
    if (twoSeats) {
        SessionData::CountofPlayer = 2;
        if (position == 0) SessionData::AI1Name = second;
    } else {
        SessionData::CountofPlayer = 3;
        if (position == 0) {
            SessionData::AI1Name = second;
            SessionData::AI2Name = third;
        } else if (position == 1) {
            // Two people and the computer: the third row is the computer's, the second a person's.
            SessionData::AI1Name = third;
        } else {
            SessionData::Player3Name = third;
        }
    }
    sendEvent(boardStartEvent(SessionData::Field, TwoPlayersToggel->isOn));

    // Positions 0, 1 and 2 mean one, two and three people. Three seats at position 1 give
    // CountofPlayer 3 and CountOfRealPlayers 2, leaving one computer.
    SessionData::CountOfRealPlayers = position + 1;
    SessionData::onlinegame = false;
    SaveData();
    // Keeps the order of the rows on screen, whoever plays them. With two seats the third name is
    // still filled in.
    SessionData::PlayerNames = {first, second, third};
    SessionData::ReturnGame = false;
    platform::engine().screens().loadScreen("Game");
}

void MenuS::ReturnGame() {
    sendEvent("ContinueGame");
    // Set before the screen is loaded, as StartGame() does with false; the choices made in the
    // setup are not stored on this path.
    SessionData::ReturnGame = true;
    platform::engine().screens().loadScreen("Game");
}

} // namespace quarnix
