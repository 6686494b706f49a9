// The online game on the game screen: the master's start, the start data on the other devices, the
// remote calls in both directions with their checks, players leaving and the online draw.
#include "game/OnlineGame.h"

#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "online/Online.h"
#include "opponents/OpponentFactory.h"
#include "platform/GameServices.h"
#include "platform/Platform.h"
#include "rules/Move.h"
#include "storage/SessionData.h"

#include <algorithm>

namespace quarnix {

namespace {

// A move that arrives while this device still pauses before handing the turn to its seat waits for
// the pause (at most 650 ms); past this it is checked as it is.
constexpr platform::Millis longestWaitForTurn{3000};

using online::PlayerRef;
using online::RemoteArgument;

std::string describe(const online::RoomCall& call) {
    std::string text = call.name + "(";
    for (std::size_t k = 0; k < call.args.size(); ++k) {
        if (k) text += ",";
        const RemoteArgument& a = call.args[k];
        if (const auto* i = std::get_if<int>(&a))
            text += std::to_string(*i);
        else if (const auto* b = std::get_if<bool>(&a))
            text += *b ? "true" : "false";
        else
            text += "member " + std::to_string(std::get<PlayerRef>(a).member);
    }
    return text + ") from member " + std::to_string(call.from);
}

// Reads the arguments of a call against the operation's parameters: the types in order, and the
// defaults for trailing arguments left out. False when they do not fit.
bool moveOperation(const std::string& name) {
    return name == "SetStoneTo" || name == "StealStone";
}

} // namespace

OnlineGame::OnlineGame(Main& main, online::RoomClient& client) : main_(main), client_(client) {}

OnlineGame::~OnlineGame() {
    if (client_.listener() == this) client_.setListener(nullptr);
}

void OnlineGame::attach() {
    client_.setListener(this);
    client_.releaseMessages();
    // Someone may have left while the screen loaded.
    if (started && !main_.leavingScreen()) main_.OnPlayerLeftRoom();
}

void OnlineGame::tick() {
    client_.pump();
    clearTurnStateIfPassed();
    process();
}

// --- what this device sends

void OnlineGame::toOthers(const std::string& operation, const std::vector<RemoteArgument>& args,
                          bool buffered) {
    client_.toOthers(operation, args, buffered);
    logBoardAfterSend(operation, args);
}

void OnlineGame::toMaster(const std::string& operation, const std::vector<RemoteArgument>& args) {
    client_.toMaster(operation, args);
}

void OnlineGame::toAll(const std::string& operation, const std::vector<RemoteArgument>& args) {
    client_.toAll(operation, args);
}

void OnlineGame::logBoard() {
    std::string line;
    for (int point = 0; point < main_.FieldSize; ++point) {
        const int owner = main_.Field[point][0];
        line.push_back(owner < 0 ? '.' : static_cast<char>('0' + owner));
    }
    boardLog.push_back(line);
}

// Moves and removals go out once they are made here: the log shows the board as it is now, as the
// receivers log it once they made the same change.
void OnlineGame::logBoardAfterSend(const std::string& operation, const std::vector<RemoteArgument>& args) {
    if (!moveOperation(operation) || args.empty() || !std::holds_alternative<int>(args[0])) return;
    if (operation == "SetStoneTo" && args.size() >= 3 && std::holds_alternative<int>(args[2]))
        lastActor_ = std::get<int>(args[2]);
    else
        lastActor_ = main_.Playerturn;
    logBoard();
}

// --- who is who

int OnlineGame::memberOfSeat(int seat) const {
    if (seat == main_.AI1PlayerNumber || seat == main_.AI2PlayerNumber) return client_.masterMember();
    switch (seat) {
    case 0:
        return main_.OnlinePlayer1;
    case 1:
        return main_.OnlinePlayer2;
    case 2:
        return main_.OnlinePlayer3;
    default:
        return 0;
    }
}

bool OnlineGame::seated(int member) const {
    return member != 0 &&
           (member == main_.OnlinePlayer1 || member == main_.OnlinePlayer2 || member == main_.OnlinePlayer3);
}

bool OnlineGame::present(int member) const {
    const online::RoomPlayer* known = client_.everPlayer(member);
    if (!known) return false;
    return std::any_of(client_.players().begin(), client_.players().end(),
                       [&](const online::RoomPlayer& p) { return p.userId == known->userId; });
}

bool OnlineGame::isLocal(int member) const {
    const online::RoomPlayer* known = client_.everPlayer(member);
    return member != 0 && known && (member == client_.localMember() || known->userId == client_.userId());
}

std::string OnlineGame::nickname(int member) const {
    const online::RoomPlayer* known = client_.everPlayer(member);
    return known ? known->nickname : std::string();
}

std::string OnlineGame::profilePicture(int member) const {
    const online::RoomPlayer* known = client_.everPlayer(member);
    if (!known) return {};
    const std::string id = known->text("ID");
    return id.empty() ? std::string() : platform::gameServices().profilePicture(id);
}

// --- what this device receives

void OnlineGame::onCall(const online::RoomCall& call) {
    waiting_.push_back({call, platform::engine().scheduler().now()});
    process();
}

void OnlineGame::onPlayerLeft(const online::RoomPlayer&) {
    if (started) main_.OnPlayerLeftRoom();
}

void OnlineGame::clearTurnStateIfPassed() {
    if (removingSeat_ >= 0 && main_.Playerturn != removingSeat_) {
        removingSeat_ = -1;
        removalsLeft_ = 0;
    }
}

bool OnlineGame::mustWait(const Waiting& waiting) const {
    const std::string& name = waiting.call.name;
    if (name == "SetPlayerdata") return false;
    // Everything of the game comes after its start data, which come one second after the master's
    // screen started.
    if (!started) return true;
    if (!moveOperation(name)) return false;
    const bool overdue = platform::engine().scheduler().now() - waiting.since > longestWaitForTurn;
    return main_.Playerturn == -2 && !main_.gameHasEnd && !overdue;
}

void OnlineGame::process() {
    if (processing_) return;
    processing_ = true;
    // The master's first placement goes out as soon as it is made, and may come before the start
    // data sent a second after the master's start: the start data go first.
    if (!started) {
        auto data = std::find_if(waiting_.begin(), waiting_.end(),
                                 [](const Waiting& w) { return w.call.name == "SetPlayerdata"; });
        if (data != waiting_.end() && data != waiting_.begin()) {
            Waiting first = std::move(*data);
            waiting_.erase(data);
            waiting_.push_front(std::move(first));
        }
    }
    while (!waiting_.empty() && !main_.leavingScreen()) {
        if (mustWait(waiting_.front())) break;
        const online::RoomCall call = std::move(waiting_.front().call);
        waiting_.pop_front();
        clearTurnStateIfPassed();
        dispatch(call);
    }
    processing_ = false;
}

void OnlineGame::drop(const online::RoomCall& call, const std::string& why) {
    ++droppedCalls;
    platform::engine().errorLog().error("Room: dropped " + describe(call) + ": " + why);
}

void OnlineGame::dispatch(const online::RoomCall& call) {
    auto typed = online::fromWire(call.name, call.args);
    if (const auto* why = std::get_if<std::string>(&typed)) return drop(call, *why);
    std::visit(
        [&](const auto& c) {
            using Call = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<Call, online::calls::SetStoneTo>)
                receiveSetStoneTo(call, c);
            else if constexpr (std::is_same_v<Call, online::calls::StealStone>)
                receiveStealStone(call, c);
            else if constexpr (std::is_same_v<Call, online::calls::SignalPlayer>)
                receiveSignalPlayer(call, c);
            else if constexpr (std::is_same_v<Call, online::calls::SetPlayerdata>)
                receiveSetPlayerdata(call, c);
            else if constexpr (std::is_same_v<Call, online::calls::DrawYesMultiplayer>)
                receiveDrawYes(call);
            else if constexpr (std::is_same_v<Call, online::calls::Multiplayerdraw>)
                call.from == client_.masterMember() ? main_.Multiplayerdraw()
                                                    : drop(call, "only the master ends a game in a draw");
            else
                seated(call.from) ? main_.PlayOnMultiPlayer() : drop(call, "the sender has no seat");
        },
        std::get<online::RemoteCall>(typed));
}

void OnlineGame::receiveSetStoneTo(const online::RoomCall& call, const online::calls::SetStoneTo& c) {
    const bool undo = c.undo.value_or(false), animate = c.DOAnim.value_or(true);
    const int seats = seatCount(SessionData::CountofPlayer);
    if (c.PlayerNumber < 0 || c.PlayerNumber >= seats) return drop(call, "no such seat");
    if (call.from != memberOfSeat(c.PlayerNumber)) return drop(call, "the sender does not play that seat");
    if (undo || !animate) return drop(call, "online moves are never undone and always shown");
    if (main_.gameHasEnd || main_.GameEnd) return drop(call, "the game is over");
    if (main_.Playerturn != c.PlayerNumber) return drop(call, "that seat does not have the turn");
    if (removingSeat_ == c.PlayerNumber) return drop(call, "that seat owes a removal first");
    if (!main_.isPiece(c.StoneNumber) || c.StoneNumber / PiecesPerSeatSlot != c.PlayerNumber)
        return drop(call, "the piece is not one of that seat's");
    Move move = moveFor(main_, c.PlayerNumber, main_.stonePos[c.StoneNumber], c.NewFieldPos);
    move.piece = c.StoneNumber;
    if (const char* why = illegalBecause(main_, move, main_.ruleOptions())) return drop(call, why);
    lastActor_ = c.PlayerNumber;
    main_.SetStoneTo(c.StoneNumber, c.NewFieldPos, c.PlayerNumber, false, true);
    logBoard();
    // A move that closed a mill keeps the turn: the seat's removals come next.
    if (main_.Playerturn == c.PlayerNumber && !main_.gameHasEnd) {
        removingSeat_ = c.PlayerNumber;
        // Each mill earns a removal, in a game of three with fair play one from each opponent; the
        // remover's last removal says it is the last.
        removalsLeft_ = (main_.StonesToStealAdditional + 1) * (seatCount(SessionData::CountofPlayer) - 1);
    }
}

void OnlineGame::receiveStealStone(const online::RoomCall& call, const online::calls::StealStone& c) {
    const bool passes = c.NextPlayerB.value_or(false), animated = c.DOAnim.value_or(true);
    const int remover = main_.Playerturn;
    if (remover < 0 || remover > 2 || call.from != memberOfSeat(remover))
        return drop(call, "the sender does not have the turn");
    if (!animated) return drop(call, "online removals are always shown");
    if (removingSeat_ != remover || removalsLeft_ <= 0) return drop(call, "that seat is owed no removal");
    if (!main_.isPiece(c.StoneNumber) || !main_.isPoint(main_.stonePos[c.StoneNumber]))
        return drop(call, "the piece is not on the board");
    const int owner = main_.Field[main_.stonePos[c.StoneNumber]][0];
    if (owner == remover || owner < 0) return drop(call, "a seat does not remove its own pieces");
    --removalsLeft_;
    lastActor_ = remover;
    main_.StealStone(c.StoneNumber, passes, true);
    logBoard();
    if (passes || removalsLeft_ <= 0) {
        removingSeat_ = -1;
        removalsLeft_ = 0;
    }
}

void OnlineGame::receiveSignalPlayer(const online::RoomCall& call, const online::calls::SignalPlayer& c) {
    if (call.from != client_.masterMember()) return drop(call, "only the master hands out turns");
    const bool yourTurn = c.YourTurn.value_or(true);
    // A computer's removals end within the master's signal, so the master may report the removal
    // turn only after it has passed (seat -2, the turn being passed): nothing to do.
    if (c.Player == -2 && !yourTurn) {
        ++staleSignals;
        return;
    }
    if (c.Player < 0 || c.Player >= seatCount(SessionData::CountofPlayer)) return drop(call, "no such seat");
    if (client_.isMaster()) return; // the master hears its own turns only after a change of master
    // Every device hands out the turns itself as well; the master's signal for a turn that the seat
    // has already taken here comes late (this device started after the master, or the network was
    // slow) and would give the seat a second move.
    const bool removalUnderWay = c.Player == main_.boardControl.myPlayerNumber &&
                                 main_.boardControl.CanSteal && main_.boardControl.removal.StonesStealed > 0;
    const bool stale =
        c.Player == lastActor_ && (yourTurn || main_.Playerturn != c.Player || removalUnderWay);
    if (stale) {
        ++staleSignals;
        return;
    }
    if (yourTurn && main_.Playerturn == -2) {
        // This device is in its own pause before the same hand-out: the pause hands the turn to the
        // master's choice, once. (Signalling now as well would run two pauses side by side, each
        // handing out a turn.)
        main_.RealPlayerTurn = c.Player;
        return;
    }
    if (yourTurn && main_.Playerturn == c.Player) return; // handed out here already
    if (!yourTurn && c.Player == main_.boardControl.myPlayerNumber && main_.boardControl.CanSteal) return;
    main_.SignalPlayer(c.Player, yourTurn);
}

void OnlineGame::receiveSetPlayerdata(const online::RoomCall& call, const online::calls::SetPlayerdata& c) {
    if (call.from != client_.masterMember()) return drop(call, "only the master sends the start data");
    if (started) return drop(call, "the game has started already");
    if (c.Field < 0 || c.Field >= BoardCount) return drop(call, "no such board");
    if (c.player != 2 && c.player != 3) return drop(call, "a game has two or three seats");
    if (!client_.everPlayer(c.player1.member) || !client_.everPlayer(c.player2.member) ||
        (c.player3.member != 0 && !client_.everPlayer(c.player3.member)))
        return drop(call, "a player who was never in the room");
    if (c.player3.member != 0 && c.player != 3) return drop(call, "a third person needs three seats");
    started = true;
    main_.SetPlayerdata(c.player1, c.player2, c.player3, c.Field, c.player);
    process();
}

void OnlineGame::receiveDrawYes(const online::RoomCall& call) {
    if (!seated(call.from)) return drop(call, "the sender has no seat");
    if (!client_.isMaster()) return drop(call, "only the master counts the answers");
    if (main_.PlayerWantsADrwa == 0) drawAccepted_.clear();
    // Each person's yes counts once.
    if (!drawAccepted_.insert(call.from).second) return drop(call, "that player accepted already");
    main_.DrawYesMultiplayer(call.from);
}

// --- the controller's online operations

void Main::startOnlineGame() {
    online::RoomClient* client = online::roomClient();
    if (!client) {
        logError("Online game: no room service on this platform");
        setInfoLine(texts.Disconnectetd[lang()]);
        return;
    }
    onlineGame = std::make_unique<OnlineGame>(*this, *client);
    room = onlineGame.get();
    // Nobody's taps act before the seats are known.
    boardControl.myPlayerNumber = -1;
    if (!client->isMaster()) {
        onlineGame->attach();
        return;
    }

    SetFielddata();
    const auto& players = client->players();
    auto memberAt = [&](std::size_t k) { return k < players.size() ? players[k].member : 0; };
    OnlinePlayer1 = memberAt(0);
    OnlinePlayer2 = memberAt(1);
    const bool threePeople =
        SessionData::CountOfRealPlayers == 3 && players.size() >= 3 && SessionData::CountofPlayer == 3;
    if (threePeople) {
        OnlinePlayer3 = memberAt(2);
        client->setPlayerProperties(OnlinePlayer3, {{"PN", 2}});
        showProfilePicture(2, OnlinePlayer3);
    } else {
        OnlinePlayer3 = 0;
        AI1PlayerNumber = 2;
        if (AIOpponent[0]) AIOpponent[0]->setMyPlayerNumber_(2);
    }
    client->setPlayerProperties(OnlinePlayer1, {{"PN", 0}});
    client->setPlayerProperties(OnlinePlayer2, {{"PN", 1}});
    showProfilePicture(0, OnlinePlayer1);
    showProfilePicture(1, OnlinePlayer2);
    setLabel(nameBar(0).name, onlineGame->nickname(OnlinePlayer1));
    setLabel(nameBar(1).name, onlineGame->nickname(OnlinePlayer2));
    setLabel(nameBar(2).name, threePeople ? onlineGame->nickname(OnlinePlayer3) : texts.AI[lang()]);
    // The master normally stands first in the room's list; its seat is where it stands.
    for (int seat = 0; seat < 3; ++seat)
        if (onlineGame->memberOfSeat(seat) == client->localMember() && !isComputerSeat(seat))
            boardControl.myPlayerNumber = seat;
    // A game that has started takes nobody else in.
    client->setRoomOpenAndVisible(false, false);
    onlineGame->started = true;

    const online::calls::SetPlayerdata startData{
        online::PlayerRef{OnlinePlayer1}, online::PlayerRef{OnlinePlayer2}, online::PlayerRef{OnlinePlayer3},
        SessionData::Field, SessionData::CountofPlayer};
    after(platform::Millis(1000), [this, startData] {
        if (room) room->sendToOthers(startData);
    });
    onlineGame->attach();
    Playerturn = 0;
    beginRecord();
    SignalPlayer(0, true);
}

void Main::showProfilePicture(int seat, int member) {
    if (!onlineGame) return;
    const std::string picture = onlineGame->profilePicture(member);
    if (!picture.empty()) widgets.find<platform::Image>(nameBar(seat).image)->picture = picture;
}

void Main::SetPlayerdata(online::PlayerRef player1, online::PlayerRef player2, online::PlayerRef player3,
                         int Field_, int player) {
    SessionData::CountofPlayer = player;
    SessionData::Field = Field_;
    // Seat 2 is a person's exactly when the master named one, whatever this device counted.
    const bool threePeople = player3.member != 0;
    SessionData::CountOfRealPlayers = threePeople ? 3 : 2;
    SetFielddata();
    show(nameBar(2).panel, SessionData::CountofPlayer == 3);
    OnlinePlayer1 = player1.member;
    OnlinePlayer2 = player2.member;
    OnlinePlayer3 = player3.member;
    showProfilePicture(0, OnlinePlayer1);
    showProfilePicture(1, OnlinePlayer2);
    if (threePeople) showProfilePicture(2, OnlinePlayer3);
    setLabel(nameBar(0).name, onlineGame->nickname(OnlinePlayer1));
    setLabel(nameBar(1).name, onlineGame->nickname(OnlinePlayer2));
    if (threePeople) {
        setLabel(nameBar(2).name, onlineGame->nickname(OnlinePlayer3));
        if (onlineGame->isLocal(OnlinePlayer3)) boardControl.myPlayerNumber = 2;
    } else {
        AI1PlayerNumber = 2;
        // The computer moves only on the master; here it stands by in case this device becomes it.
        AIOpponent[0] = createOpponent(OpponentEngine::Rule);
        if (AIOpponent[0]) {
            AIOpponent[0]->setMain(this);
            AIOpponent[0]->setMyPlayerNumber_(2);
            AIOpponent[0]->setPiecesToPlace_(PlayerStones);
            AIOpponent[0]->Setup(1);
        }
        setLabel(nameBar(2).name, texts.AI[lang()]);
    }
    Playerturn = 0;
    if (onlineGame->isLocal(OnlinePlayer2)) boardControl.myPlayerNumber = 1;
    if (onlineGame->isLocal(OnlinePlayer1)) boardControl.myPlayerNumber = 0;
    beginRecord();
    SignalPlayer(0, true);
    // Someone may have left before the start data came.
    OnPlayerLeftRoom();
}

void Main::DrawYesMultiplayer(int) {
    ++PlayerWantsADrwa;
    if (PlayerWantsADrwa == SessionData::CountOfRealPlayers && room)
        room->sendToAll(online::calls::Multiplayerdraw{});
}

void Main::Multiplayerdraw() {
    GameEnd = true;
    recordEnd(drawResult(seatCount(SessionData::CountofPlayer)), "draw agreed");
    setInfoLine(texts.Draw[lang()]);
}

void Main::PlayOnMultiPlayer() {
    setInfoLine("");
    GameEnd = false;
    RoundWithoutMills = 4;
    OldRounds.clear();
    if (shown(widgets::DrawQuestion)) {
        show(widgets::DrawQuestion, false);
        setInfoLine(texts.Drawrejected[lang()]);
    }
    SignalPlayer(Playerturn, true);
}

void Main::OnPlayerLeftRoom() {
    if (GameEnd || gameHasEnd || !onlineGame) return;
    const int seats = OnlinePlayer3 != 0 ? 3 : 2;
    bool anyGone = false;
    for (int seat = 0; seat < seats; ++seat) {
        const int member = seat == 0 ? OnlinePlayer1 : seat == 1 ? OnlinePlayer2 : OnlinePlayer3;
        if (member == 0 || onlineGame->present(member)) continue;
        const NameBar& bar = nameBar(seat);
        if (shown(bar.cross) && labelText(bar.reason) == texts.Disconnectetd[lang()]) continue; // seen before
        anyGone = true;
        show(bar.cross, true);
        CurrentPlayerStones[seat] = 0;
        setLabel(bar.reason, texts.Disconnectetd[lang()]);
        recordSeatOut(seat);
        // The pieces go without counting as removals (no removal counter or turn is touched here).
        const platform::TimePoint now = platform::engine().scheduler().now();
        for (int stone = PiecesPerSeatSlot * seat; stone < PiecesPerSeatSlot * seat + PlayerStones; ++stone) {
            if (isPoint(stonePos[stone])) Field[stonePos[stone]] = {-1, -1};
            stonePos[stone] = -1;
            sprites[stone].glideTo({1800, 1800}, 2 * AnimSpeed, now);
        }
        CurrentPlayerStones[seat] = 0;
        if (Playerturn == seat) {
            if (seat == boardControl.myPlayerNumber) boardControl.cancelRemoval();
            NextPlayer();
        }
    }
    if (!anyGone) return;
    const auto& n = CurrentPlayerStones;
    if ((n[1] < 3 && (n[0] <= 2 || n[2] <= 2)) || (n[0] <= 2 && n[2] <= 2)) EndGame();
}

} // namespace quarnix
