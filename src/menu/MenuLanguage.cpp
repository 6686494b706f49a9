// The menu's language: the two language buttons and the placing of every text.
#include "menu/MenuS.h"
#include "menu/MenuWidgets.h"
#include "menu/SetupChoices.h"
#include "storage/SessionData.h"

namespace quarnix {

namespace {

using Key = std::array<std::string, 2> LanguageData::*;
// Pairs a widget's name with the LanguageData member that holds its caption in both languages. The
// key is a pointer to a member, not a text, so the table can be constexpr and a row serves
// whichever language is current when placeLabels runs.
struct LabelText {
    std::string_view widget;
    Key key;
};

namespace w = menuwidgets;
using L = LanguageData;

// Every caption that is a text of the menu table as it stands.
constexpr std::array labelTexts{
    // version notice
    LabelText{w::InfoHeadline, &L::Info},
    LabelText{w::InfoContinueT, &L::Continue},
    // consent screen
    LabelText{w::PHeadline, &L::PrivacyPolicy},
    LabelText{w::PInfo, &L::PrivacyPolicyInfo},
    LabelText{w::PAcceptText, &L::AcceptPrivacyPolicy},
    LabelText{w::PAllowAnalyticT, &L::AcceptAnalytic},
    LabelText{w::PContinueT, &L::Continue},
    LabelText{w::PrivacyPolicyB, &L::OpenDataPrivacyPage},
    // main menu
    LabelText{w::Title, &L::Title},
    LabelText{w::PlayOfflineB, &L::PLayOffline},
    LabelText{w::PlayOnlineB, &L::PlayOnline},
    LabelText{w::SettingB, &L::Settings},
    LabelText{w::ConnectToGoogle, &L::ConnectToGoogle},
    LabelText{w::NoInternetTextT, &L::NoInternet},
    // settings
    LabelText{w::SettingsHeadline, &L::Settings},
    LabelText{w::SettingsBackBT, &L::Back},
    LabelText{w::GeneralHeadline, &L::General},
    LabelText{w::LanguageText, &L::Language},
    LabelText{w::SoundeffecsToggelHeadline, &L::Soundeffecs},
    LabelText{w::DifficultyText, &L::Computer},
    LabelText{w::JumpHeadline, &L::Jump},
    LabelText{w::JumpDes, &L::JumpDescription},
    LabelText{w::UndoHeadline, &L::UndoHeadline},
    LabelText{w::UndoDescription, &L::UndoDescription},
    LabelText{w::FairPlayHeadline, &L::FaiplayHeadline},
    LabelText{w::FairPlayDescription, &L::FairPlayDescription},
    LabelText{w::CrackMillHeadline, &L::CrackMills},
    LabelText{w::CrackMillDescription, &L::CrackMillsDescription},
    LabelText{w::HexagonMillHeadline, &L::HexagonMill},
    LabelText{w::DiamopndMill, &L::DiamondMill},
    LabelText{w::MultiStealHeadline, &L::MultiStealHeadline},
    LabelText{w::MultiStealDescription, &L::MultiStealDiscription},
    LabelText{w::MorabarabaHeadline, &L::MorabarabaHeadline},
    LabelText{w::MorabarabaMultiStealHeadline, &L::MultiStealHeadline},
    LabelText{w::MorabarabaMultiStealDescription, &L::MultiStealDiscription},
    // local setup
    LabelText{w::CreateGameTitle, &L::CreatreGame},
    LabelText{w::BackB, &L::Back},
    LabelText{w::StartGameBT, &L::Startgame},
    LabelText{w::StartGame2T, &L::Startgame},
    LabelText{w::ContinueGameT, &L::ContinueGame},
    LabelText{w::StartPlayerText, &L::starts},
    LabelText{w::MorabarabaPiecesText, &L::Pieces},
    LabelText{w::TwoPlayersInfo, &L::TwoPlayerDescription},
    LabelText{w::TwoPlayersToggel, &L::TwoPlayerGame},
    LabelText{w::FieldSelectionText, &L::FieldSelection},
    LabelText{w::FieldSelectionHeadline, &L::FieldSelectionHeadline},
    // online setup
    LabelText{w::CreateOnlineGameHeadline, &L::CreateOnlineGameHeadline},
    LabelText{w::OnlineMBackT, &L::Back},
    LabelText{w::Nickname, &L::Nickname},
    LabelText{w::RoomnameText, &L::Roomname},
    LabelText{w::SearchGame, &L::SearchGame},
    LabelText{w::PrivateRoomToggelText, &L::PrivateRoom},
    LabelText{w::FillWithAItext, &L::FillWithAI},
    LabelText{w::onlyTwoPlayersInfo, &L::OnlyTwoPlayersInfo},
    LabelText{w::ConnectedInfo, &L::Connects},
    LabelText{w::MorabarabaPiecesTextO, &L::Pieces},
    LabelText{w::FieldSelectionTextO, &L::FieldSelection},
    LabelText{w::FieldSelectionHeadlineO, &L::FieldSelectionHeadline},
    // waiting room
    LabelText{w::WaitroomHeadline, &L::WaitRoom},
    LabelText{w::WantStartHeadline, &L::WantStartHeadline},
    LabelText{w::StartNowBT, &L::StartNow},
    LabelText{w::LeaveRoomBT, &L::LeaveRoom},
    LabelText{w::WaitTwoPlayerInfo, &L::OnlyTwoPlayersInfo},
};

// The board descriptions of both pickers, board by board; board 5 shares board 0's.
constexpr std::array<Key, BoardCount> fieldDescriptions{&L::Field0Description, &L::Field1Description,
                                                        &L::Field2Description, &L::Field3Description,
                                                        &L::Field4Description, &L::Field0Description};
// Differs from the table above at board 1, whose online text is Field1OnlineDescription. The
// position is the board number, so an entry must keep the same index in both arrays.
constexpr std::array<Key, BoardCount> fieldDescriptionsOnline{
    &L::Field0Description, &L::Field1OnlineDescription, &L::Field2Description,
    &L::Field3Description, &L::Field4Description,       &L::Field0Description};

} // namespace

// Switches the menu to German. start() also calls it, without a click, when the stored number is
// 1, or when it is -1 and the device reports German.
void MenuS::DeClick() {
    LanguageNumber = 1;
    // The button of the language in use is switched off and the other one on, so a click can only
    // ask for a change.
    DE->interactable = false;
    EN->interactable = true;
    Setlanguage();
    // Setlanguage saves before translateStoredNames rewrites the session's names, so this second
    // save is the one made with the new names in place. While the consent screen is active,
    // SaveData returns without storing anything.
    SaveData();
}

// Counterpart of DeClick for language 0. start() also comes here when the stored number is -1 and
// the device reports a language other than German.
void MenuS::EnClick() {
    LanguageNumber = 0;
    EN->interactable = false;
    DE->interactable = true;
    Setlanguage();
    SaveData();
}

// Widgets hold finished strings, not keys, so a new language becomes visible only where a text is
// placed again. The session's number is set first, so that the save after it already stores the
// new choice.
void MenuS::Setlanguage() {
    SessionData::LanguageNumber = LanguageNumber;
    SaveData();
    // Joined from two parts, one of which depends on the session's difficulty, so it cannot be a
    // row of labelTexts.
    setText(menuwidgets::InfoText, text(languageData.newDifficulty) +
                                       noticeLevelName(languageData, lang(), SessionData::Difficulty()));
    placeLabels();
    translateStoredNames();
    fillLevelList();
}

// buildWidgets must have run, since the dropdowns and input fields below are looked up and used at
// once. setText passes over a name it does not find, so a wrong name in labelTexts shows as a
// caption that never changes, not as an error.
void MenuS::placeLabels() {
    // The row for BackB, for example, reads languageData.Back. setText handles labels, buttons and
    // toggles alike, so the table can mix them.
    for (const LabelText& label : labelTexts) setText(label.widget, text(languageData.*label.key));
    for (int board = 0; board < BoardCount; ++board) {
        const auto k = static_cast<std::size_t>(board);
        setText(menuwidgets::fieldDescription(board), text(languageData.*fieldDescriptions[k]));
        setText(menuwidgets::fieldDescriptionO(board), text(languageData.*fieldDescriptionsOnline[k]));
    }
    const std::string tenPieces = "10 " + text(languageData.Pieces);
    setText(menuwidgets::TenPiecesToggelT, tenPieces);
    setText(menuwidgets::TenPiecesToggelTO, tenPieces);
    for (std::string_view list :
         {menuwidgets::MorabarabaPiecesCountDropDown, menuwidgets::MorabarabaPiecesCountDropDownO}) {
        menuwidgets::fillList(*widgets.find<platform::Dropdown>(list),
                              morabarabaPiecesItems(languageData, lang()));
    }
    // Input fields are not handled by setText. Setting the placeholder leaves alone what the user
    // has typed.
    for (std::string_view field : {menuwidgets::RoomnameInput, menuwidgets::NicknameInputfield})
        widgets.find<platform::InputField>(field)->placeholder = text(languageData.EnterName);
}

// Replaces default names, recognised in either language, and keeps a name the user chose. It edits
// the session's strings in place through the references.
void MenuS::translateStoredNames() {
    auto& names = languageData;
    std::string& player = SessionData::PlayerName;
    std::string& first = SessionData::AI1Name;
    std::string& second = SessionData::AI2Name;
    if (player == "You" || player == "Sie") player = text(names.You);
    // The first name is written back without a digit, so the bare forms must be recognised as
    // well, or the next language switch would miss them.
    if (first == "AI1" || first == "KI1" || first == "KI" || first == "AI") first = text(names.AI);
    // The digit is added again so that the second computer player stays distinct from the first:
    // "KI2" becomes the current word for AI followed by 2.
    if (second == "AI2" || second == "KI2") second = text(names.AI) + "2";
    if (first == "Computer") first = text(names.Computer);
    if (second == "Computer2") second = text(names.Computer) + "2";
}

// Difficultydropdown is set in buildSettings, which adds the list without items; they arrive with
// the first language choice and are rebuilt on each later one.
void MenuS::fillLevelList() {
    menuwidgets::fillList(*Difficultydropdown, levelItems(languageData, lang()));
}

} // namespace quarnix
