// The widgets of the menu screen, in the order the screen lays them out. Texts are placed later, in
// the chosen language (MenuLanguage.cpp); here only the structure and the handlers are set up.
#include "menu/MenuRoles.h"
#include "menu/MenuS.h"
#include "menu/MenuWidgets.h"
#include "menu/SetupChoices.h"

namespace quarnix {

using namespace menuwidgets;
using platform::Button;
using platform::Dropdown;
using platform::Image;
using platform::InputField;
using platform::Label;
using platform::Panel;
using platform::Toggle;

namespace {
// A string_view does not convert to std::string by itself, so the name constants pass through here
// on their way to the widget set.
std::string str(std::string_view name) {
    return std::string(name);
}
} // namespace

// Creation order matters: a parent is added before its children, and what is added later lies over
// what came before. The constructor calls this before start(), which relies on the member pointers
// set here.
void MenuS::buildWidgets() {
    buildMainMenu();
    buildLocalSetup();
    buildOnlineSetup();
    buildSettings();
    buildWaitRoom();
    buildOnlineWidgets();
    buildConsentAndNotice();
    // Walks the names present in the set at this moment, so it has to follow the builders; a
    // widget added afterwards would get no role from it.
    assignMenuRoles(widgets);
}

// Adds a button, connects its click and records which handler belongs to it. Callers such as
// buildSettings keep the address of the returned button in a member, so the widget must stay at
// that address as long as the menu uses it.
Button& MenuS::button(std::string_view name, std::string_view parent, std::string handler,
                      std::function<void()> onClick) {
    auto& b = widgets.add<Button>(str(name), str(parent));
    b.onClick = std::move(onClick);
    // Handler name first, widget name second. The handler name does not identify one button:
    // "BackClick" is recorded for BackB, OnlineMBackB, SettingsBackB and LeaveRoomB. The click
    // itself runs onClick and does not use this record.
    buttonHandlers_.push_back({std::move(handler), str(name)});
    return b;
}

// Unlike the other pages, the main menu is not switched off by its builder, so it is the page that
// shows first. BackClick returns to it, and quits the program when it is already shown.
void MenuS::buildMainMenu() {
    // Inside the class the plain name MainMenu means the member pointer, which hides the constant
    // of the same name. The same goes for the other names written with menuwidgets:: in these
    // methods.
    MainMenu = &widgets.add<Panel>(str(menuwidgets::MainMenu));
    widgets.add<Label>(str(Title), str(menuwidgets::MainMenu));
    button(PlayOfflineB, menuwidgets::MainMenu, "PlayOfflineclick", [this] { PlayOfflineclick(); });
    button(PlayOnlineB, menuwidgets::MainMenu, "PlayOnlineClick", [this] { PlayOnlineClick(); });
    // The pointer is kept because BackClick sets this button's scale back to 1.
    SettingsButton = &button(menuwidgets::SettingsButton, menuwidgets::MainMenu, "SettingClick",
                             [this] { SettingClick(); });
    widgets.add<Label>(str(SettingB), str(menuwidgets::SettingsButton));
    SettingsAnim = &widgets.add<Image>(str(menuwidgets::SettingsAnim), str(menuwidgets::SettingsButton));
    SettingsAnim->picture = "SettingsAttention";
    // Stays off unless start() finds a first start; the first BackClick after that switches it off
    // again.
    SettingsAnim->active = false;
    // The platform's sign-in answers through OnConnectionReponse.
    button(ConnectToGoogle, menuwidgets::MainMenu, "ConnectToGoogleClick",
           [this] { ConnectToGoogleClick(); });
    // The label is a child of this panel, so switching the panel on or off is enough to show or
    // hide the message.
    widgets.add<Panel>(str(NoInternetText), str(menuwidgets::MainMenu)).active = false;
    widgets.add<Label>(str(NoInternetTextT), str(NoInternetText));
    // Member functions cannot be picked by a number, so the array maps board to handler: index 2
    // runs Field2Click, recorded as "Field2Click". Boards 0 to 3 have a shortcut here; the
    // remaining ones are reached through the picker.
    const std::array<std::function<void()>, 4> shortcuts{[this] { Field0Click(); }, [this] { Field1Click(); },
                                                         [this] { Field2Click(); },
                                                         [this] { Field3Click(); }};
    for (int board = 0; board < 4; ++board)
        button(fieldShortcut(board), menuwidgets::MainMenu, "Field" + std::to_string(board) + "Click",
               shortcuts[static_cast<std::size_t>(board)]);
}

// Builds the page for a local game. Widgets that the handlers change later are kept in members,
// while captions are found again by name when placeLabels sets them.
void MenuS::buildLocalSetup() {
    const std::string panel = str(menuwidgets::LocalPlayM);
    LocalPlayM = &widgets.add<Panel>(panel);
    LocalPlayM->active = false;
    widgets.add<Label>(str(CreateGameTitle), panel);
    button(BackB, panel, "BackClick", [this] { BackClick(); });

    FieldSelectionB = &button(menuwidgets::FieldSelectionB, panel, "FeildSelectionClick",
                              [this] { FeildSelectionClick(); });
    FieldSelectionImage =
        &widgets.add<Image>(str(menuwidgets::FieldSelectionImage), str(menuwidgets::FieldSelectionB));
    widgets.add<Label>(str(FieldSelectionText), str(menuwidgets::FieldSelectionB));

    PlayercountLabel = &widgets.add<Label>(str(menuwidgets::PlayercountLabel), panel);
    PlayerCountDropdown = &widgets.add<Dropdown>(str(menuwidgets::PlayerCountDropdown), panel);
    // The new index is dropped, so PlayerNumberChange has to take the choice from elsewhere than
    // its arguments. The other dropdown handlers of the menu are connected the same way.
    PlayerCountDropdown->onValueChanged = [this](int) { PlayerNumberChange(); };

    TwoPlayerToggelGameobject = &widgets.add<Panel>(str(menuwidgets::TwoPlayerToggelGameobject), panel);
    TwoPlayersToggel =
        &widgets.add<Toggle>(str(menuwidgets::TwoPlayersToggel), str(menuwidgets::TwoPlayerToggelGameobject));
    // Set before the handler is attached, so building the page cannot trigger
    // TwoPlayersGameToggelChange.
    TwoPlayersToggel->isOn = true;
    TwoPlayersToggel->onValueChanged = [this](bool) { TwoPlayersGameToggelChange(); };
    TwoPlayerInfoTextG = &widgets.add<Panel>(str(menuwidgets::TwoPlayerInfoTextG), panel);
    widgets.add<Label>(str(TwoPlayersInfo), str(menuwidgets::TwoPlayerInfoTextG));

    Player1NameText = &widgets.add<Label>(str(menuwidgets::Player1NameText), panel);
    Player1Name = &widgets.add<InputField>(str(menuwidgets::Player1Name), panel);
    Player2NameText = &widgets.add<Label>(str(menuwidgets::Player2NameText), panel);
    Player2Name = &widgets.add<InputField>(str(menuwidgets::Player2Name), panel);
    // Groups the third player's caption and input field, so that one switch hides or shows both.
    Player3NameInputG = &widgets.add<Panel>(str(menuwidgets::Player3NameInputG), panel);
    Player3NameText =
        &widgets.add<Label>(str(menuwidgets::Player3NameText), str(menuwidgets::Player3NameInputG));
    Player3Name =
        &widgets.add<InputField>(str(menuwidgets::Player3Name), str(menuwidgets::Player3NameInputG));

    StartPlayerText = &widgets.add<Label>(str(menuwidgets::StartPlayerText), panel);
    StartPlayerDropdown = &widgets.add<Dropdown>(str(menuwidgets::StartPlayerDropdown), panel);
    StartPlayerDropdown->onValueChanged = [this](int) { StartPlayerChange(); };

    // Hidden at first, together with its label, which is a child. The same holds for the dropdown
    // below.
    TenPiecesToggel = &widgets.add<Toggle>(str(menuwidgets::TenPiecesToggel), panel);
    TenPiecesToggel->active = false;
    widgets.add<Label>(str(TenPiecesToggelT), str(menuwidgets::TenPiecesToggel));
    MorabarabaPiecesCountDropDown =
        &widgets.add<Dropdown>(str(menuwidgets::MorabarabaPiecesCountDropDown), panel);
    MorabarabaPiecesCountDropDown->active = false;
    MorabarabaPiecesCountDropDown->onValueChanged = [this](int) { MorabarabaPiecesCountDropdownChange(); };
    widgets.add<Label>(str(MorabarabaPiecesText), str(menuwidgets::MorabarabaPiecesCountDropDown));

    // Two panels offer the start: this one with a single button, and StartReturnGameO, hidden at
    // first, which adds a button to continue a game. Both start buttons run StartGame, but each
    // needs a widget name and caption of its own.
    StartGameBO = &widgets.add<Panel>(str(menuwidgets::StartGameBO), panel);
    button(StartGameB, menuwidgets::StartGameBO, "StartGame", [this] { StartGame(); });
    widgets.add<Label>(str(StartGameBT), str(StartGameB));
    StartReturnGameO = &widgets.add<Panel>(str(menuwidgets::StartReturnGameO), panel);
    StartReturnGameO->active = false;
    button(StartGame2B, menuwidgets::StartReturnGameO, "StartGame", [this] { StartGame(); });
    widgets.add<Label>(str(StartGame2T), str(StartGame2B));
    button(ContinueGameB, menuwidgets::StartReturnGameO, "ReturnGame", [this] { ReturnGame(); });
    widgets.add<Label>(str(ContinueGameT), str(ContinueGameB));

    // Comes last so that the open picker lies over the rest of the page.
    buildBoardPicker();
}

void MenuS::buildBoardPicker() {
    // Inside the local setup, so that leaving the setup also closes an open picker.
    const std::string picker = str(menuwidgets::FieldSelection);
    // While this panel is shown, reachable() accepts only widgets that have it among their
    // parents, so whatever must be usable in the open picker has to be added under it.
    FieldSelection = &widgets.add<Panel>(picker, str(menuwidgets::LocalPlayM));
    FieldSelection->active = false;
    widgets.add<Label>(str(FieldSelectionHeadline), picker);
    // The position is the board number, and the loop below uses it for the tile's name, the
    // handler and the description alike.
    const std::array<std::function<void()>, BoardCount> selects{
        [this] { Field0Select(); }, [this] { Field1Select(); }, [this] { Field2Select(); },
        [this] { Field3Select(); }, [this] { Field4Select(); }, [this] { Field5Select(); }};
    for (int board = 0; board < BoardCount; ++board) {
        button(fieldSelect(board), picker, "Field" + std::to_string(board) + "Select",
               selects[static_cast<std::size_t>(board)]);
        // The description is a child of its tile. Its text comes from placeLabels, which walks the
        // same board numbers.
        widgets.add<Label>(fieldDescription(board), fieldSelect(board));
    }
}

// Builds the page for an online game. Apart from the back button, the widgets get no handler here,
// and most are not kept in members, so later code has to find them by name.
void MenuS::buildOnlineSetup() {
    const std::string panel = str(menuwidgets::OnlinePlayM);
    OnlinePlayM = &widgets.add<Panel>(panel);
    OnlinePlayM->active = false;
    widgets.add<Label>(str(CreateOnlineGameHeadline), panel);
    button(OnlineMBackB, panel, "BackClick", [this] { BackClick(); });
    widgets.add<Label>(str(OnlineMBackT), str(OnlineMBackB));
    widgets.add<Label>(str(Nickname), panel);
    widgets.add<InputField>(str(NicknameInputfield), panel);
    widgets.add<Toggle>(str(PrivateRoomToggel), panel);
    widgets.add<Label>(str(PrivateRoomToggelText), str(PrivateRoomToggel));
    // add returns a reference to the new widget, so the panel can be hidden in the same statement.
    // The room name's caption and input field hang below it and are hidden with it.
    widgets.add<Panel>(str(PrivateRoomSettings), panel).active = false;
    widgets.add<Label>(str(RoomnameText), str(PrivateRoomSettings));
    widgets.add<InputField>(str(RoomnameInput), str(PrivateRoomSettings));
    widgets.add<Panel>(str(FillWithAIG), panel).active = false;
    widgets.add<Toggle>(str(menuwidgets::FillWithAI), str(FillWithAIG));
    widgets.add<Label>(str(FillWithAItext), str(menuwidgets::FillWithAI));
    widgets.add<Panel>(str(TwoPlayerInfoG), panel).active = false;
    widgets.add<Label>(str(onlyTwoPlayersInfo), str(TwoPlayerInfoG));
    widgets.add<Label>(str(ConnectedInfo), panel);
    widgets.add<Label>(str(MultiplayerSettinsInfo), panel);
    widgets.add<Toggle>(str(TenPiecesToggelO), panel).active = false;
    widgets.add<Label>(str(TenPiecesToggelTO), str(TenPiecesToggelO));
    widgets.add<Dropdown>(str(MorabarabaPiecesCountDropDownO), panel).active = false;
    widgets.add<Label>(str(MorabarabaPiecesTextO), str(MorabarabaPiecesCountDropDownO));
    // Added directly and not through button(), so it has neither a click handler nor an entry in
    // buttonHandlers_ after this line. The search button and the picker's tiles are added the same
    // way.
    widgets.add<Button>(str(FieldSelectionBO), panel);
    widgets.add<Image>(str(FieldSelectionImageO), str(FieldSelectionBO));
    widgets.add<Label>(str(FieldSelectionTextO), str(FieldSelectionBO));
    // Starts disabled, and reachable() turns down a widget that is not interactable, so something
    // must enable it before a search can begin.
    widgets.add<Button>(str(SearchGameB), panel).interactable = false;
    widgets.add<Label>(str(SearchGame), str(SearchGameB));

    const std::string picker = str(menuwidgets::FieldSelectionO);
    // A child of the online page, so BackClick closes an open picker by hiding OnlinePlayM.
    FieldSelectionO = &widgets.add<Panel>(picker, panel);
    FieldSelectionO->active = false;
    widgets.add<Label>(str(FieldSelectionHeadlineO), picker);
    for (int board = 0; board < BoardCount; ++board) {
        widgets.add<Button>(fieldSelectO(board), picker);
        widgets.add<Label>(fieldDescriptionO(board), fieldSelectO(board));
    }
}

// Builds the settings page, whose content sits in the inner scroll panel. The order of the add
// calls is the order on the screen, so a caption must stay next to the control it describes.
void MenuS::buildSettings() {
    Settings = &widgets.add<Panel>(str(menuwidgets::Settings));
    Settings->active = false;
    const std::string scroll = str(menuwidgets::SetteingScroll);
    SetteingScroll = &widgets.add<Panel>(scroll, str(menuwidgets::Settings));
    widgets.add<Label>(str(SettingsHeadline), scroll);
    button(SettingsBackB, scroll, "BackClick", [this] { BackClick(); });
    widgets.add<Label>(str(SettingsBackBT), str(SettingsBackB));

    widgets.add<Label>(str(GeneralHeadline), scroll);
    widgets.add<Label>(str(LanguageText), scroll);
    // Both language buttons start out enabled; the language choice at the end of start() disables
    // the one in use.
    DE = &button(menuwidgets::DE, scroll, "DeClick", [this] { DeClick(); });
    EN = &button(menuwidgets::EN, scroll, "EnClick", [this] { EnClick(); });
    // Adds a toggle to the scroll panel and returns its address for the member. The helper
    // captures by reference and must not outlive this method, while the handlers passed to it
    // capture just the menu.
    auto toggle = [&](std::string_view name, std::function<void(bool)> onChange) {
        auto& t = widgets.add<Toggle>(str(name), scroll);
        t.onValueChanged = std::move(onChange);
        return &t;
    };
    widgets.add<Label>(str(SoundeffecsToggelHeadline), scroll);
    // Takes the new state as an argument; the other toggles on this page drop it and call a
    // handler without arguments.
    SoundeffecsToggel = toggle(menuwidgets::SoundeffecsToggel, [this](bool on) { Soundeffects_change(on); });
    Difficultydropdown = &widgets.add<Dropdown>(str(menuwidgets::Difficultydropdown), scroll);
    Difficultydropdown->onValueChanged = [this](int) { DifficultyDropdownChange(); };
    widgets.add<Label>(str(DifficultyText), str(menuwidgets::Difficultydropdown));
    widgets.add<Label>(str(JumpHeadline), scroll);
    widgets.add<Label>(str(JumpDes), scroll);
    JumpToggel = toggle(menuwidgets::JumpToggel, [this](bool) { JumpChange(); });
    widgets.add<Label>(str(menuwidgets::UndoHeadline), scroll);
    widgets.add<Label>(str(menuwidgets::UndoDescription), scroll);
    UndoToggle = toggle(menuwidgets::UndoToggle, [this](bool) { UndoChange(); });

    // Opens the group of rules for one kind of board; DiamopndMill and MorabarabaHeadline open the
    // next two. The toggles that follow a heading belong to it by position alone, as they share
    // the same parent.
    widgets.add<Label>(str(HexagonMillHeadline), scroll);
    widgets.add<Label>(str(FairPlayHeadline), scroll);
    widgets.add<Label>(str(menuwidgets::FairPlayDescription), scroll);
    FairPlay = toggle(menuwidgets::FairPlay, [this](bool) { FairPlayChange(); });

    widgets.add<Label>(str(DiamopndMill), scroll);
    widgets.add<Label>(str(menuwidgets::MultiStealHeadline), scroll);
    widgets.add<Label>(str(MultiStealDescription), scroll);
    MultiStealToggel = toggle(menuwidgets::MultiStealToggel, [this](bool) { MultiStealChange(); });
    widgets.add<Label>(str(CrackMillHeadline), scroll);
    widgets.add<Label>(str(CrackMillDescription), scroll);
    CrackMills = toggle(menuwidgets::CrackMills, [this](bool) { CrackMillChange(); });

    widgets.add<Label>(str(menuwidgets::MorabarabaHeadline), scroll);
    // Shows the same text as MultiStealHeadline, but a widget has one place on the page, so the
    // second group needs its own pair of labels.
    widgets.add<Label>(str(MorabarabaMultiStealHeadline), scroll);
    widgets.add<Label>(str(MorabarabaMultiStealDescription), scroll);
    MorabarabaMultiStealToggle =
        toggle(menuwidgets::MorabarabaMultiStealToggle, [this](bool) { MorabarabaMultistealChange(); });
}

// Builds the waiting room, hidden until a room is joined or opened elsewhere in the menu.
void MenuS::buildWaitRoom() {
    const std::string panel = str(menuwidgets::WaitRoom);
    WaitRoom = &widgets.add<Panel>(panel);
    WaitRoom->active = false;
    widgets.add<Label>(str(WaitroomHeadline), panel);
    widgets.add<Label>(str(menuwidgets::WantStartHeadline), panel);
    // Has no row in labelTexts, so a language change leaves its text as it is.
    widgets.add<Label>(str(CountdownText), panel);
    widgets.add<Label>(str(WaitTwoPlayerInfo), panel);
    widgets.add<Button>(str(StartNowB), panel);
    widgets.add<Label>(str(StartNowBT), str(StartNowB));
    // Leaving the waiting room is the menu's back action.
    button(LeaveRoomB, panel, "BackClick", [this] { BackClick(); });
    widgets.add<Label>(str(LeaveRoomBT), str(LeaveRoomB));
}

void MenuS::buildConsentAndNotice() {
    // Last, so that they lie over everything else.
    const std::string notice = str(menuwidgets::VersionHintObject);
    // Added before the consent panel, so the consent lies on top if both are active. reachable()
    // checks the two in the matching order, topmost first.
    VersionHintObject = &widgets.add<Panel>(notice);
    VersionHintObject->active = false;
    widgets.add<Label>(str(InfoHeadline), notice);
    // Filled by Setlanguage and not from labelTexts, since it names the current difficulty.
    widgets.add<Label>(str(InfoText), notice);
    button(InfoContinueB, notice, "HideVersionHint", [this] { HideVersionHint(); });
    widgets.add<Label>(str(InfoContinueT), str(InfoContinueB));

    const std::string consent = str(menuwidgets::PrivacyObject);
    // While this panel is active MenuS::SaveData stores nothing, which is why Pcontinue hides it
    // before saving.
    PrivacyObject = &widgets.add<Panel>(consent);
    PrivacyObject->active = false;
    widgets.add<Label>(str(PHeadline), consent);
    widgets.add<Label>(str(PInfo), consent);
    widgets.add<Label>(str(PAcceptText), consent);
    button(PrivacyPolicyB, consent, "PrivacyPolicyClick", [this] { PrivacyPolicyClick(); });
    // Analytics stay off unless the user switches them on.
    AllowAnalytikToggle = &widgets.add<Toggle>(str(menuwidgets::AllowAnalytikToggle), consent);
    widgets.add<Label>(str(PAllowAnalyticT), str(menuwidgets::AllowAnalytikToggle));
    button(PContinueB, consent, "Pcontinue", [this] { Pcontinue(); });
    widgets.add<Label>(str(PContinueT), str(PContinueB));
}

} // namespace quarnix
