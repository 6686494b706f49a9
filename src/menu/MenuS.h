#pragma once

#include "menu/LanguageData.h"
#include "online/RoomClient.h"
#include "platform/Screen.h"
#include "rules/Random.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnix {

// The menu screen's controller: the main menu, the settings, the consent screen and the version
// notice, the local game setup, and the online setup with the waiting room (OnlineSetup.cpp,
// WaitingRoom.cpp), where it hears the room service.
class MenuS : public platform::Screen, public online::RoomListener {
  public:
    MenuS();
    ~MenuS() override;

    std::string name() const override { return "Menu"; }
    void start() override;
    void update() override;
    void fixedUpdate() override;
    bool wantsTicks() const override;
    void backKey() override;

    // --- main menu, consent screen, version notice, back navigation
    void BackClick();
    void Pcontinue();
    void HideVersionHint();
    void PrivacyPolicyClick();
    void OnConnectionReponse(bool authenticated);
    // Writes the settings file, except while the consent screen is open: nothing reaches the file
    // before the user has continued it.
    void SaveData();

    // --- language
    void DeClick();
    void EnClick();
    void Setlanguage();

    // --- settings panel
    void SettingClick();
    void JumpChange();
    void UndoChange();
    void MultiStealChange();
    void MorabarabaMultistealChange();
    void FairPlayChange();
    void CrackMillChange();
    void Soundeffects_change(bool isOn);
    void DifficultyDropdownChange();

    // --- local setup
    void PlayOfflineclick();
    void Field0Click();
    void Field1Click();
    void Field2Click();
    void Field3Click();
    void TwoPlayersGameToggelChange();
    void PlayerNumberChange();
    void StartPlayerChange();
    void MorabarabaPiecesCountDropdownChange();
    void StartGame();
    void ReturnGame();

    // --- board picker of the local setup
    void FeildSelectionClick();
    void Field0Select();
    void Field1Select();
    void Field2Select();
    void Field3Select();
    void Field4Select();
    void Field5Select();

    // --- online setup and waiting room
    void PlayOnlineClick();
    void FeildSelectionOClick();
    void FieldSelectO(int board); // Field0SelectO … Field5SelectO
    void MorabarabaPiecesCountDropdownOChange();
    void PrivateroomToggelChange();
    void RoomnameOrNicknameChange();
    void Searchgame();
    void WantStartClick();
    void StartOnlineGame();
    void ConnectToGoogleClick();
    // The waiting room's update, on every 15th fixed-rate tick.
    void waitRoomUpdate();
    // Room service notifications
    void onConnectedToMaster() override;
    void onConnectFailed(const std::string& why) override;
    void onJoinedLobby() override;
    void onJoinRandomFailed(const std::string& code, const std::string& message) override;
    void onCreatedRoom() override;
    void onJoinedRoom() override;

    std::uint8_t counter = 0;
    bool CountdownStarted = false;
    platform::TimePoint StartTime{};
    int PLayercoundtownStart = 0;

    // --- state (names as the menu has always called them)
    int LanguageNumber = 0;
    LanguageData languageData;
    Random RND;
    std::string newestHint = "v1.2";
    std::string defaultPlayer1Name;
    std::string defaultAI1Name;
    std::string defaultAI2Name;

    // --- widgets (they live in `widgets`)
    platform::Panel* MainMenu = nullptr;
    platform::Panel* LocalPlayM = nullptr;
    platform::Panel* OnlinePlayM = nullptr;
    platform::Panel* Settings = nullptr;
    platform::Panel* WaitRoom = nullptr;
    platform::Panel* PrivacyObject = nullptr;
    platform::Panel* VersionHintObject = nullptr;
    platform::Panel* FieldSelection = nullptr;
    platform::Panel* FieldSelectionO = nullptr;

    platform::Toggle* SoundeffecsToggel = nullptr;
    platform::Toggle* JumpToggel = nullptr;
    platform::Toggle* UndoToggle = nullptr;
    platform::Toggle* MultiStealToggel = nullptr;
    platform::Toggle* MorabarabaMultiStealToggle = nullptr;
    platform::Toggle* FairPlay = nullptr;
    platform::Toggle* CrackMills = nullptr;
    platform::Dropdown* Difficultydropdown = nullptr;
    platform::Button* DE = nullptr;
    platform::Button* EN = nullptr;
    platform::Panel* SetteingScroll = nullptr;
    // 1 is the top of the settings, 0 the bottom.
    float SetteingScrollPosition = 1.0f;
    platform::Button* SettingsButton = nullptr;
    platform::Image* SettingsAnim = nullptr;
    platform::Toggle* AllowAnalytikToggle = nullptr;

    platform::Dropdown* PlayerCountDropdown = nullptr;
    platform::Label* PlayercountLabel = nullptr;
    platform::Toggle* TwoPlayersToggel = nullptr;
    platform::Panel* TwoPlayerToggelGameobject = nullptr;
    platform::Panel* TwoPlayerInfoTextG = nullptr;
    platform::Label* Player1NameText = nullptr;
    platform::Label* Player2NameText = nullptr;
    platform::Label* Player3NameText = nullptr;
    platform::InputField* Player1Name = nullptr;
    platform::InputField* Player2Name = nullptr;
    platform::InputField* Player3Name = nullptr;
    platform::Panel* Player3NameInputG = nullptr;
    platform::Dropdown* StartPlayerDropdown = nullptr;
    platform::Label* StartPlayerText = nullptr;
    platform::Toggle* TenPiecesToggel = nullptr;
    platform::Dropdown* MorabarabaPiecesCountDropDown = nullptr;
    platform::Button* FieldSelectionB = nullptr;
    platform::Image* FieldSelectionImage = nullptr;
    platform::Panel* StartGameBO = nullptr;
    platform::Panel* StartReturnGameO = nullptr;

    // --- how a person reaches the widgets
    // The buttons that run a handler, by the handler's name (a handler may have several buttons).
    struct ButtonHandler {
        std::string handler;
        std::string button;
    };
    const std::vector<ButtonHandler>& buttonHandlers() const { return buttonHandlers_; }
    // Shown, accepting input, and not covered by an open consent screen, version notice or board
    // picker (those cover the whole screen).
    bool reachable(std::string_view widget) const;

    // The language index for text lookups (0 English, 1 German).
    int lang() const { return LanguageNumber == 1 ? 1 : 0; }
    const std::string& text(const std::array<std::string, 2>& key) const {
        return key[static_cast<std::size_t>(lang())];
    }

  private:
    void buildWidgets();
    void buildMainMenu();
    void buildConsentAndNotice();
    void buildSettings();
    void buildLocalSetup();
    void buildBoardPicker();
    void buildOnlineSetup();
    void buildWaitRoom();
    void buildOnlineWidgets();
    void setupOnlineForBoard(int board);
    void onlineFailure();
    void showRoomDisplay(bool created);
    std::string nicknameText() const;
    platform::Button& button(std::string_view name, std::string_view parent, std::string handler,
                             std::function<void()> onClick);

    void placeLabels();
    void translateStoredNames();
    void fillLevelList();

    void setupForBoard(int board);
    void fillPlayerCountList(int board);
    void fillNameRows(int position);
    void fillStartPlayerList(int position);
    void showThirdNameRow(bool on);
    bool threeSeats() const;
    bool savedGameExists() const;
    void sendEvent(std::string_view event);

    // The online setup's connection to the room service, which comes with online play.
    bool connectedToRoomService() const;
    void disconnectFromRoomService();

    void setText(std::string_view widget, const std::string& text);
    void show(std::string_view widget, bool on);

    std::vector<ButtonHandler> buttonHandlers_;
    bool backKeyDown_ = false;
};

} // namespace quarnix
