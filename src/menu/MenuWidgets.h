/*
 * Holds the fixed strings by which the menu's widgets are added and looked up, plus small
 * functions that build the names and picture names that depend on a board number. Building code
 * adds a widget under one of these names, and handlers later reach it with widgets.find, setText
 * or show using the same constant. A lookup passes the name alone and no parent panel, so a name
 * has to be distinct across the whole menu screen, not just within its panel. The last helpers
 * fill a list's items and name a board's picture.
 */
#pragma once

#include "platform/Widgets.h"

#include <string>
#include <string_view>
#include <vector>

// Names of the menu screen's widgets. The Qt screen, the driver and the tests address them by these
// names. A name ending in "B" is a button that carries its own caption; a caption the layout names
// on its own (ending in "T", "BT" or "Text") is a label inside its button or toggle.
namespace quarnix::menuwidgets {

// --- panels
inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view LocalPlayM = "LocalPlayM";
inline constexpr std::string_view OnlinePlayM = "OnlinePlayM";
inline constexpr std::string_view Settings = "Settings";
// MenuS has pointer members called WaitRoom, MainMenu, Settings and so on. Inside its methods the
// plain name means the member, not this constant, which is why buildOnlineWidgets writes
// menuwidgets::WaitRoom when it needs the string.
inline constexpr std::string_view WaitRoom = "WaitRoom";
inline constexpr std::string_view PrivacyObject = "PrivacyObject";         // consent screen
inline constexpr std::string_view VersionHintObject = "VersionHintObject"; // version notice
inline constexpr std::string_view FieldSelection = "FieldSelection";       // board picker, local setup
// FeildSelectionOClick opens this picker, and setupOnlineForBoard closes it as part of applying
// the chosen board.
inline constexpr std::string_view FieldSelectionO = "FieldSelectionO";     // board picker, online setup

// --- version notice
inline constexpr std::string_view InfoHeadline = "InfoHeadline";
inline constexpr std::string_view InfoText = "InfoText";
inline constexpr std::string_view InfoContinueB = "InfoContinueB";
inline constexpr std::string_view InfoContinueT = "InfoContinueT";

// --- consent screen
inline constexpr std::string_view PHeadline = "PHeadline";
inline constexpr std::string_view PInfo = "PInfo";
inline constexpr std::string_view PAcceptText = "PAcceptText";
inline constexpr std::string_view AllowAnalytikToggle = "AllowAnalytikToggle";
inline constexpr std::string_view PAllowAnalyticT = "PAllowAnalyticT";
inline constexpr std::string_view PContinueB = "PContinueB";
inline constexpr std::string_view PContinueT = "PContinueT";
inline constexpr std::string_view PrivacyPolicyB = "PrivacyPolicyB";

// --- main menu
inline constexpr std::string_view Title = "Title";
inline constexpr std::string_view PlayOfflineB = "PlayOfflineB";
inline constexpr std::string_view PlayOnlineB = "PlayOnlineB";
inline constexpr std::string_view SettingsButton = "SettingsButton";
inline constexpr std::string_view SettingB = "SettingB";
inline constexpr std::string_view SettingsAnim = "SettingsAnim"; // shown while the attention animation plays
inline constexpr std::string_view ConnectToGoogle = "ConnectToGoogle";
// onlineFailure shows this together with the main menu. PlayOnlineClick hides it again once the
// connection has been requested without an exception.
inline constexpr std::string_view NoInternetText = "NoInternetText";
inline constexpr std::string_view NoInternetTextT = "NoInternetTextT";
// The main menu's shortcuts into the local setup for boards 0 to 3.
inline std::string fieldShortcut(int board) {
    // Board 2 gives "Field2B". The result is a std::string because the name is put together at run
    // time; a string_view would point into a temporary that is gone on return. The board number is
    // not checked here.
    return "Field" + std::to_string(board) + "B";
}

// --- settings panel
inline constexpr std::string_view SetteingScroll = "SetteingScroll";
inline constexpr std::string_view SettingsHeadline = "SettingsHeadline";
inline constexpr std::string_view SettingsBackB = "SettingsBackB";
inline constexpr std::string_view SettingsBackBT = "SettingsBackBT";
inline constexpr std::string_view GeneralHeadline = "GeneralHeadline";
inline constexpr std::string_view LanguageText = "LanguageText";
inline constexpr std::string_view DE = "DE";
inline constexpr std::string_view EN = "EN";
inline constexpr std::string_view SoundeffecsToggelHeadline = "SoundeffecsToggelHeadline";
inline constexpr std::string_view SoundeffecsToggel = "SoundeffecsToggel";
inline constexpr std::string_view Difficultydropdown = "Difficultydropdown";
// The level list's caption: the level is the computer's, and without it the list read as part of
// the sound switch above it.
inline constexpr std::string_view DifficultyText = "DifficultyText";
inline constexpr std::string_view JumpHeadline = "JumpHeadline";
inline constexpr std::string_view JumpDes = "JumpDes";
inline constexpr std::string_view JumpToggel = "JumpToggel";
inline constexpr std::string_view UndoHeadline = "UndoHeadline";
inline constexpr std::string_view UndoDescription = "UndoDescription";
inline constexpr std::string_view UndoToggle = "UndoToggle";
inline constexpr std::string_view HexagonMillHeadline = "HexagonMillHeadline";
inline constexpr std::string_view FairPlayHeadline = "FairPlayHeadline";
inline constexpr std::string_view FairPlayDescription = "FairPlayDescription";
inline constexpr std::string_view FairPlay = "FairPlay";
inline constexpr std::string_view DiamopndMill = "DiamopndMill";
inline constexpr std::string_view MultiStealHeadline = "MultiStealHeadline";
inline constexpr std::string_view MultiStealDescription = "MultiStealDescription";
inline constexpr std::string_view MultiStealToggel = "MultiStealToggel";
inline constexpr std::string_view CrackMillHeadline = "CrackMillHeadline";
inline constexpr std::string_view CrackMillDescription = "CrackMillDescription";
inline constexpr std::string_view CrackMills = "CrackMills";
inline constexpr std::string_view MorabarabaHeadline = "MorabarabaHeadline";
inline constexpr std::string_view MorabarabaMultiStealHeadline = "MorabarabaMultiStealHeadline";
inline constexpr std::string_view MorabarabaMultiStealDescription = "MorabarabaMultiStealDescription";
inline constexpr std::string_view MorabarabaMultiStealToggle = "MorabarabaMultiStealToggle";

// --- local setup
inline constexpr std::string_view CreateGameTitle = "CreateGameTitle";
inline constexpr std::string_view BackB = "BackB";
inline constexpr std::string_view FieldSelectionB = "FieldSelectionB";
inline constexpr std::string_view FieldSelectionImage = "FieldSelectionImage"; // the chosen board's picture
inline constexpr std::string_view FieldSelectionText = "FieldSelectionText";
inline constexpr std::string_view PlayercountLabel = "PlayercountLabel";
inline constexpr std::string_view PlayerCountDropdown = "PlayerCountDropdown";
// MenuS holds this one as a Panel, while TwoPlayersToggel is the Toggle itself. Switching the
// panel and reading the choice therefore go through two different names.
inline constexpr std::string_view TwoPlayerToggelGameobject = "TwoPlayerToggelGameobject";
inline constexpr std::string_view TwoPlayersToggel = "TwoPlayersToggel";
inline constexpr std::string_view TwoPlayerInfoTextG = "TwoPlayerInfoTextG";
inline constexpr std::string_view TwoPlayersInfo = "TwoPlayersInfo";
inline constexpr std::string_view Player1NameText = "Player1NameText";
inline constexpr std::string_view Player1Name = "Player1Name";
inline constexpr std::string_view Player2NameText = "Player2NameText";
inline constexpr std::string_view Player2Name = "Player2Name";
// The panel for the third name, as opposed to Player3Name, which MenuS holds as the InputField
// with the text.
inline constexpr std::string_view Player3NameInputG = "Player3NameInputG";
inline constexpr std::string_view Player3NameText = "Player3NameText";
inline constexpr std::string_view Player3Name = "Player3Name";
inline constexpr std::string_view StartPlayerText = "StartPlayerText";
inline constexpr std::string_view StartPlayerDropdown = "StartPlayerDropdown";
inline constexpr std::string_view TenPiecesToggel = "TenPiecesToggel";
inline constexpr std::string_view TenPiecesToggelT = "TenPiecesToggelT";
// DropDown has a capital D in the middle here, unlike in the handler
// MorabarabaPiecesCountDropdownChange. A lookup by a literal string has to use this spelling.
inline constexpr std::string_view MorabarabaPiecesCountDropDown = "MorabarabaPiecesCountDropDown";
inline constexpr std::string_view MorabarabaPiecesText = "MorabarabaPiecesText";
// The final O does not mark an online widget here: MenuS holds StartGameBO and StartReturnGameO as
// panels of the local setup.
inline constexpr std::string_view StartGameBO = "StartGameBO";
inline constexpr std::string_view StartGameB = "StartGameB";
inline constexpr std::string_view StartGameBT = "StartGameBT";
inline constexpr std::string_view StartReturnGameO = "StartReturnGameO";
inline constexpr std::string_view StartGame2B = "StartGame2B";
inline constexpr std::string_view StartGame2T = "StartGame2T";
inline constexpr std::string_view ContinueGameB = "ContinueGameB";
inline constexpr std::string_view ContinueGameT = "ContinueGameT";

// --- board picker of the local setup
inline constexpr std::string_view FieldSelectionHeadline = "FieldSelectionHeadline";
// Board 3 gives "Field3SelectB". The online picker's button for the same board is
// "Field3SelectBO", so both pickers can exist in one screen without sharing a name.
inline std::string fieldSelect(int board) {
    return "Field" + std::to_string(board) + "SelectB";
}
inline std::string fieldDescription(int board) {
    return "Field" + std::to_string(board) + "Description";
}

// --- online setup (its handlers come with online play)
inline constexpr std::string_view CreateOnlineGameHeadline = "CreateOnlineGameHeadline";
inline constexpr std::string_view OnlineMBackB = "OnlineMBackB";
inline constexpr std::string_view OnlineMBackT = "OnlineMBackT";
inline constexpr std::string_view Nickname = "Nickname";
// The text is read through nicknameText, and each edit runs RoomnameOrNicknameChange.
// PlayOnlineClick locks the field when the player is signed in and fills it with the account's
// user name.
inline constexpr std::string_view NicknameInputfield = "NicknameInputfield";
// Searchgame reads this toggle to decide between a named private room and a random public one.
inline constexpr std::string_view PrivateRoomToggel = "PrivateRoomToggel";
inline constexpr std::string_view PrivateRoomToggelText = "PrivateRoomToggelText";
// Shown only while the private room toggle is on; PlayOnlineClick starts with the toggle off and
// this hidden.
inline constexpr std::string_view PrivateRoomSettings = "PrivateRoomSettings";
inline constexpr std::string_view RoomnameText = "RoomnameText";
// Holds only the part of the room name that a person types. Searchgame appends the match key's
// suffix before it asks for the room.
inline constexpr std::string_view RoomnameInput = "RoomnameInput";
inline constexpr std::string_view FillWithAIG = "FillWithAIG";
inline constexpr std::string_view FillWithAI = "FillWithAI";
inline constexpr std::string_view FillWithAItext = "FillWithAItext";
// Visible for board 1 only, the one board with a third seat.
inline constexpr std::string_view TwoPlayerInfoG = "TwoPlayerInfoG";
inline constexpr std::string_view onlyTwoPlayersInfo = "onlyTwoPlayersInfo";
// Shown while the client is not in the lobby, and hidden when the search button goes from disabled
// to enabled.
inline constexpr std::string_view ConnectedInfo = "ConnectedInfo";
// Its text is rebuilt by setupOnlineForBoard whenever a board is applied, so text set elsewhere
// lasts only until the next choice.
inline constexpr std::string_view MultiplayerSettinsInfo = "MultiplayerSettinsInfo";
// Offered for boards 0 and 5 only. Searchgame copies its state into SessionData::TenPiecesMill,
// whether or not the toggle is visible.
inline constexpr std::string_view TenPiecesToggelO = "TenPiecesToggelO";
inline constexpr std::string_view TenPiecesToggelTO = "TenPiecesToggelTO";
// The list's value is an index, not a number of pieces: item 0 stands for MorabarabaFewestPieces,
// item 1 for one more, and so on. It is visible for board 4 only.
inline constexpr std::string_view MorabarabaPiecesCountDropDownO = "MorabarabaPiecesCountDropDownO";
inline constexpr std::string_view MorabarabaPiecesTextO = "MorabarabaPiecesTextO";
inline constexpr std::string_view FieldSelectionBO = "FieldSelectionBO";
inline constexpr std::string_view FieldSelectionImageO = "FieldSelectionImageO";
inline constexpr std::string_view FieldSelectionTextO = "FieldSelectionTextO";
// The button's name differs from its handler's: buttonHandlers lists the pair "Searchgame" and
// "SearchGameB". RoomnameOrNicknameChange decides whether it accepts input.
inline constexpr std::string_view SearchGameB = "SearchGameB";
inline constexpr std::string_view SearchGame = "SearchGame";

// --- board picker of the online setup
inline constexpr std::string_view FieldSelectionHeadlineO = "FieldSelectionHeadlineO";
inline std::string fieldSelectO(int board) {
    // Board 4 gives "Field4SelectBO". buildOnlineWidgets looks up this name for each board from 0
    // to BoardCount - 1, so a new board needs its button in the online picker too.
    return "Field" + std::to_string(board) + "SelectBO";
}
inline std::string fieldDescriptionO(int board) {
    return "Field" + std::to_string(board) + "DescriptionO";
}

// --- waiting room (its updates come with online play)
inline constexpr std::string_view WaitroomHeadline = "WaitroomHeadline";
inline constexpr std::string_view WantStartHeadline = "WantStartHeadline";
inline constexpr std::string_view StartNowB = "StartNowB";
inline constexpr std::string_view StartNowBT = "StartNowBT";
inline constexpr std::string_view LeaveRoomB = "LeaveRoomB";
inline constexpr std::string_view LeaveRoomBT = "LeaveRoomBT";
// Searchgame empties this label, and showRoomDisplay empties it again for boards other than 1.
inline constexpr std::string_view WaitTwoPlayerInfo = "WaitTwoPlayerInfo";
// Emptied at the start of a search, so that a countdown from an earlier room does not show in the
// new one.
inline constexpr std::string_view CountdownText = "CountdownText";

// --- pictures
inline constexpr std::string_view DropdownImage = "DropdownImage"; // every item of the menu's lists

// Replaces a list's items, each with the menu's item picture.
inline void fillList(platform::Dropdown& list, const std::vector<std::string>& items) {
    // The new items are collected first and then moved in, so the old ones are replaced, not added
    // to, and an empty vector leaves an empty list. Only the options are assigned: the selected
    // value stays as it was, and a caller that shortens the list has to set a value that fits.
    std::vector<platform::Dropdown::Option> options;
    for (const std::string& item : items) options.push_back({item, std::string(DropdownImage)});
    list.options = std::move(options);
}
// Names a picture, not a widget: board 0 gives "Field0". The online setup and the waiting room
// both use it to show the chosen board.
inline std::string fieldPicture(int board) {
    return "Field" + std::to_string(board);
}

} // namespace quarnix::menuwidgets
