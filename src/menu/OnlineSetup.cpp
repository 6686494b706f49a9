// The online setup: connecting to the room service, the lobby, the nickname and private room name,
// the search for a room of the chosen board, the room made after a failed search, private rooms.
#include "menu/MenuS.h"
#include "menu/MenuWidgets.h"
#include "menu/SetupChoices.h"
#include "menu/WaitingRoomWidgets.h"
#include "online/Online.h"
#include "platform/GameServices.h"
#include "platform/Platform.h"
#include "storage/SessionData.h"

#include <algorithm>
#include <exception>

namespace quarnix {

using namespace menuwidgets;

namespace {

// 36 different characters, all of one byte, so one random index picks one whole character. Four
// draws allow 36 * 36 * 36 * 36 = 1,679,616 names.
constexpr std::string_view roomNameAlphabet = "qwertzuiopasdfghjklxcvbnm1234567890y";

// Characters as a person counts them, not bytes.
std::size_t characters(const std::string& text) {
    // In UTF-8 each byte after the first of a character has the form 10xxxxxx, and those are
    // skipped. "Jörg" takes five bytes but counts as four, which is enough for a nickname.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

// The client outlives this screen, so it must not keep a pointer to it. The check against this
// leaves alone a listener that has been registered in the meantime.
MenuS::~MenuS() {
    if (online::RoomClient* client = online::roomClient(); client && client->listener() == this)
        client->setListener(nullptr);
}

// Gives the online widgets their handlers and adds the waiting room's own widgets. The layout has
// to be built first, because the results of find are used directly.
void MenuS::buildOnlineWidgets() {
    auto wire = [this](std::string_view name, std::string handler, std::function<void()> onClick) {
        widgets.find<platform::Button>(name)->onClick = std::move(onClick);
        buttonHandlers_.push_back({std::move(handler), std::string(name)});
    };
    wire(FieldSelectionBO, "FeildSelectionOClick", [this] { FeildSelectionOClick(); });
    // The board is captured by value, since the loop variable is gone by the time of a click.
    // Board 2 pairs the handler "Field2SelectO" with the button "Field2SelectBO".
    for (int board = 0; board < BoardCount; ++board)
        wire(fieldSelectO(board), "Field" + std::to_string(board) + "SelectO",
             [this, board] { FieldSelectO(board); });
    wire(SearchGameB, "Searchgame", [this] { Searchgame(); });
    wire(StartNowB, "WantStartClick", [this] { WantStartClick(); });
    auto edited = [this](const std::string&) { RoomnameOrNicknameChange(); };
    widgets.find<platform::InputField>(NicknameInputfield)->onValueChanged = edited;
    widgets.find<platform::InputField>(RoomnameInput)->onValueChanged = edited;
    widgets.find<platform::Toggle>(PrivateRoomToggel)->onValueChanged = [this](bool) {
        PrivateroomToggelChange();
    };
    widgets.find<platform::Dropdown>(MorabarabaPiecesCountDropDownO)->onValueChanged = [this](int) {
        MorabarabaPiecesCountDropdownOChange();
    };

    const std::string room(menuwidgets::WaitRoom);
    widgets.add<platform::Image>(std::string(WaitRoomFieldImage), room).active = false;
    widgets.add<platform::Label>(std::string(AdditionalRoomInfo), room);
    // Entries count from 1, and entry 1 is the local player. Name, picture and marks are children
    // of the entry's bar, so the third entry is shown or hidden through its bar alone.
    for (int entry = 1; entry <= 3; ++entry) {
        const std::string bar = waitRoomBar(entry);
        widgets.add<platform::Panel>(bar, room);
        widgets.add<platform::Label>(waitRoomName(entry), bar);
        widgets.add<platform::Image>(waitRoomImage(entry), bar).picture = std::string(DefaultPlayerImage);
        widgets.add<platform::Image>(wantStartMark(entry), bar).active = false;
        widgets.add<platform::Image>(waitingDots(entry), bar);
    }
}

void MenuS::ConnectToGoogleClick() {
    OnConnectionReponse(platform::gameServices().signIn());
    SaveData();
}

// Applies a board to the whole online setup, both when the setup opens and when the picker is
// used. The requested number first goes through knownBoard, and the result is what SessionData
// keeps.
void MenuS::setupOnlineForBoard(int requested) {
    const int board = knownBoard(requested);
    widgets.find<platform::Image>(FieldSelectionImageO)->picture = fieldPicture(board);
    FieldSelectionO->active = false;
    SessionData::Field = board;
    show(FillWithAIG, false);
    show(TenPiecesToggelO, board == 0 || board == 5);
    auto* pieces = widgets.find<platform::Dropdown>(MorabarabaPiecesCountDropDownO);
    pieces->active = board == 4;
    // Turns the stored piece count into a list index. A count one above MorabarabaFewestPieces
    // selects item 1; anything lower than the fewest selects item 0, and anything too high selects
    // the last item.
    if (board == 4)
        pieces->value = std::clamp(SessionData::MorabarabaMillPieces - MorabarabaFewestPieces, 0,
                                   MorabarabaPieceChoices - 1);
    const std::string& crack = text(languageData.CrackMillsMultiplayer);
    std::string rules = crack;
    // Boards 2 to 4 get the multi-steal line above the crack-mills line, board 1 a blank line
    // above it, and boards 0 and 5 the crack-mills line alone.
    if (board == 1) rules = "\n" + crack;
    if (board >= 2 && board <= 4) rules = text(languageData.MultiplayerMultiSteal) + ",\n" + crack;
    setText(MultiplayerSettinsInfo, rules);
    show(TwoPlayerInfoG, board == 1);
}

void MenuS::FeildSelectionOClick() {
    FieldSelectionO->active = true;
}

void MenuS::FieldSelectO(int board) {
    setupOnlineForBoard(board);
}

void MenuS::MorabarabaPiecesCountDropdownOChange() {
    SessionData::MorabarabaMillPieces =
        widgets.find<platform::Dropdown>(MorabarabaPiecesCountDropDownO)->value + MorabarabaFewestPieces;
}

void MenuS::PlayOnlineClick() {
    auto* tenPieces = widgets.find<platform::Toggle>(TenPiecesToggelO);
    tenPieces->isOn = SessionData::TenPiecesMill;
    tenPieces->active = false;
    show(MorabarabaPiecesCountDropDownO, false);
    SessionData::onlinegame = true;
    // Any exception on the way, including the one thrown for a missing client, is logged and leads
    // back to the main menu with the no-internet notice.
    try {
        setupOnlineForBoard(SessionData::Field);
        MainMenu->active = false;
        OnlinePlayM->active = true;
        widgets.find<platform::Toggle>(PrivateRoomToggel)->isOn = false;
        show(PrivateRoomSettings, false);
        // Runs before the connection is requested and again once the nickname is filled in;
        // onJoinedLobby runs it once more. The search button thus follows both the lobby state and
        // the names.
        RoomnameOrNicknameChange();

        online::RoomClient* client = online::roomClient();
        if (!client) throw std::runtime_error("no room service on this platform");
        // The listener is set before connect, so that the outcome of this attempt reaches this
        // screen.
        client->setListener(this);
        client->connect(online::serverUrl(), online::ApplicationVersion);
        show(NoInternetText, false);

        auto* nickname = widgets.find<platform::InputField>(NicknameInputfield);
        if (SessionData::ConnectedToGoogle) {
            nickname->text = platform::gameServices().userName();
            nickname->interactable = false;
        } else {
            if (SessionData::OnlinePlayerName.empty()) {
                std::string name = "Player";
                // Digits 4, 0, 7, 1 give "Player4071", long enough for the search. The name is
                // stored in SessionData only when a search starts.
                for (int digit = 0; digit < 4; ++digit)
                    name.push_back(static_cast<char>('0' + RND.range(0, 10)));
                nickname->text = name;
            } else {
                nickname->text = SessionData::OnlinePlayerName;
            }
            nickname->interactable = true;
        }
        RoomnameOrNicknameChange();
    } catch (const std::exception& failure) {
        platform::engine().errorLog().error(std::string("Online setup: ") + failure.what());
        onlineFailure();
    }
}

void MenuS::onlineFailure() {
    show(NoInternetText, true);
    MainMenu->active = true;
    OnlinePlayM->active = false;
}

void MenuS::onConnectedToMaster() {
    // The same lobby name is used by the random search and by createRoom, so a room made after a
    // failed search is in the lobby where others look.
    if (online::RoomClient* client = online::roomClient()) client->joinLobby(online::LobbyName, true);
}

void MenuS::onConnectFailed(const std::string& why) {
    platform::engine().errorLog().error("Online setup: no connection to the room service: " + why);
    // Only the setup returns to the main menu; a connection lost in the waiting room leaves it as it is.
    if (OnlinePlayM->active) onlineFailure();
}

void MenuS::onJoinedLobby() {
    RoomnameOrNicknameChange();
}

std::string MenuS::nicknameText() const {
    return widgets.find<platform::InputField>(NicknameInputfield)->text;
}

// Searching needs the lobby, a nickname of at least four characters unless signed in, and for a
// private room a name of at least four. "ab1" blocks a private search but does not matter once the
// toggle is off.
void MenuS::RoomnameOrNicknameChange() {
    const online::RoomClient* client = online::roomClient();
    const bool inLobby = client && client->inLobby();
    const bool privateRoom = widgets.find<platform::Toggle>(PrivateRoomToggel)->isOn;
    const std::string& roomName = widgets.find<platform::InputField>(RoomnameInput)->text;
    const bool usable = inLobby && !(privateRoom && characters(roomName) < 4) &&
                        !(characters(nicknameText()) <= 3 && !SessionData::ConnectedToGoogle);
    auto* search = widgets.find<platform::Button>(SearchGameB);
    // The notice goes away only when the button changes to enabled. In the lobby with too short a
    // name, it stays as it was.
    if (usable && !search->interactable) show(ConnectedInfo, false);
    search->interactable = usable;
    if (!inLobby) show(ConnectedInfo, true);
}

void MenuS::PrivateroomToggelChange() {
    if (widgets.find<platform::Toggle>(PrivateRoomToggel)->isOn) {
        std::string name;
        // Four characters is the shortest room name that RoomnameOrNicknameChange accepts, so the
        // suggested name can be used at once.
        for (int k = 0; k < 4; ++k)
            name.push_back(roomNameAlphabet[static_cast<std::size_t>(
                RND.range(0, static_cast<int>(roomNameAlphabet.size())))]);
        widgets.find<platform::InputField>(RoomnameInput)->text = name;
        show(PrivateRoomSettings, true);
        SessionData::Privategame = true;
    } else {
        SessionData::Privategame = false;
        show(PrivateRoomSettings, false);
    }
    RoomnameOrNicknameChange();
}

void MenuS::Searchgame() {
    online::RoomClient* client = online::roomClient();
    // Without a lobby nothing is touched, and the setup stays open.
    if (!client || !client->inLobby()) return;
    // Has to come before matchKey, which is computed from SessionData here and again in
    // onJoinRandomFailed.
    SessionData::TenPiecesMill = widgets.find<platform::Toggle>(TenPiecesToggelO)->isOn;
    const std::string nickname = nicknameText();

    setText(CountdownText, "");
    setText(waitRoomName(1), nickname);
    setText(waitRoomName(2), "");
    setText(waitRoomName(3), "");
    widgets.find<platform::Image>(waitRoomImage(1))->picture =
        SessionData::ConnectedToGoogle
            ? platform::gameServices().profilePicture(platform::gameServices().userId())
            : std::string(DefaultPlayerImage);
    widgets.find<platform::Image>(waitRoomImage(2))->picture = std::string(TransparentPicture);
    widgets.find<platform::Image>(waitRoomImage(3))->picture = std::string(TransparentPicture);

    const bool privateRoom = widgets.find<platform::Toggle>(PrivateRoomToggel)->isOn;
    SessionData::Privategame = privateRoom;
    // Only the hexagon has a third seat for a computer to fill.
    if (privateRoom && widgets.find<platform::Toggle>(FillWithAI)->isOn && SessionData::Field == 1)
        SessionData::CountofPlayer = 3;

    // The player's properties and nickname are set before the room is requested, so that they are
    // in place on entering it.
    client->setLocalProperties({{"WS", std::string("0")}});
    client->setLocalProperties(
        {{"ID", SessionData::ConnectedToGoogle ? platform::gameServices().userId() : std::string()}});
    SessionData::OnlinePlayerName = nickname;
    client->setNickname(nickname);

    const online::MatchKey key =
        online::matchKey(SessionData::Field, SessionData::TenPiecesMill, SessionData::MorabarabaMillPieces);
    show(waitRoomBar(3), false);
    setText(WaitTwoPlayerInfo, "");
    if (privateRoom) {
        online::RoomOptions options;
        // Two people meet only if both the typed name and the suffix from the match key agree. The
        // room is not visible, so it is reached by this full name.
        options.name = widgets.find<platform::InputField>(RoomnameInput)->text.get() + key.suffix;
        options.visible = false;
        options.props = {{"F", key.privateKey}};
        options.lobbyProps = {"F"};
        options.maxPlayers = key.maxPlayers;
        widgets.find<platform::Image>(waitRoomImage(3))->picture = std::string(BlackPicture);
        client->joinOrCreateRoom(options);
    } else {
        // If no room fits the filter, onJoinRandomFailed creates one.
        client->joinRandomRoom(online::LobbyName, true, key.filter, key.expectedMaxPlayers);
    }

    OnlinePlayM->active = false;
    show(WaitRoomFieldImage, false);
    setText(AdditionalRoomInfo, "");
    widgets.find<platform::Image>(WaitRoomFieldImage)->picture = fieldPicture(SessionData::Field);
    WaitRoom->active = true;
    // Clears the waiting state left by an earlier room before the waiting room's updates run for
    // this one.
    counter = 0;
    CountdownStarted = false;
    SaveData();
}

void MenuS::onJoinRandomFailed(const std::string&, const std::string&) {
    online::RoomClient* client = online::roomClient();
    if (!client) return;
    // Computed from the same SessionData values as in Searchgame, so the new room matches the
    // search that just failed. The error code and message are not used: every failure leads to a
    // new room.
    const online::MatchKey key =
        online::matchKey(SessionData::Field, SessionData::TenPiecesMill, SessionData::MorabarabaMillPieces);
    online::RoomOptions options;
    options.lobby = online::LobbyName;
    options.sqlLobby = true;
    options.visible = true;
    options.props = {{"C0", key.publicKey}};
    options.lobbyProps = {"C0"};
    options.maxPlayers = key.maxPlayers;
    client->createRoom(options);
    show(waitRoomBar(3), false);
}

// Refreshes the waiting room once a room exists. Only the creator's call also publishes the board
// as a property. Without a client the third entry stays hidden.
void MenuS::showRoomDisplay(bool created) {
    online::RoomClient* client = online::roomClient();
    if (created && client) client->setLocalProperties({{"FL", SessionData::Field}});
    setText(AdditionalRoomInfo, "");
    widgets.find<platform::Image>(WaitRoomFieldImage)->picture = fieldPicture(SessionData::Field);
    if (SessionData::Field != 1) setText(WaitTwoPlayerInfo, "");
    show(WaitRoomFieldImage, true);
    // A room of three shows its third entry.
    show(waitRoomBar(3), client && client->maxPlayers() >= 3);
}

void MenuS::onCreatedRoom() {
    showRoomDisplay(true);
}

void MenuS::onJoinedRoom() {
    showRoomDisplay(false);
}

} // namespace quarnix
