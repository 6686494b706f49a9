#include "game/BoardControl.h"

#include "game/GameWidgets.h"
#include "game/Main.h"
#include "online/RemoteCalls.h"
#include "rules/StealHelper.h"
#include "storage/SessionData.h"

namespace quarnix {

namespace {
constexpr platform::Millis noticeShownFor{2000};
}

void BoardControl::resetToDefaults() {
    staticMain = nullptr;
    myPlayerNumber = 0;
    oldpos = -1;
    stonesToPlace = 9;
    stonesToPlacePlayer = {9, 9, 9};
    CanSteal = false;
    PlayerToStealNumber.clear();
    FieldPosNotToSteal.clear();
    StonesStealed = 0;
    StonesAllowToSteal = 0;
    actionTaken = false;
}

void BoardControl::YourTurn() {
    CanSteal = false;
    oldpos = -1;
    actionTaken = false;
    if (myPlayerNumber >= 0 && myPlayerNumber <= 2) stonesToPlace = stonesToPlacePlayer[myPlayerNumber];
}

void BoardControl::Steal() {
    Main* main = staticMain;
    if (!main) return;
    StonesStealed = 0;
    actionTaken = false;
    const RuleOptions options = main->ruleOptions();
    auto info =
        StealHelper::getStealInfoStringsArray(main->Playerturn, 1, main->CurrentPlayerStones,
                                              main->NormalMills, main->Field, main->FieldSize, options);
    for (int i = 0; i < main->StonesToStealAdditional; ++i)
        info[0] += StealHelper::getStealInfoStringsArray(main->Playerturn, i + 2, main->CurrentPlayerStones,
                                                         main->NormalMills, main->Field, main->FieldSize,
                                                         options)[0];
    StonesAllowToSteal = main->StonesToStealAdditional + 1;
    FieldPosNotToSteal.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = info[1].find(',', start);
        FieldPosNotToSteal.push_back(info[1].substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    PlayerToStealNumber = info[0] + "9999";
    CanSteal = true;
    if (PlayerToStealNumber.front() == '9') showNoPiecesNotice();
}

void BoardControl::unFocusSelected() {
    Main* main = staticMain;
    if (!main || !main->isPoint(oldpos)) return;
    if (main->Field[oldpos][1] != -1) drawSelected(oldpos, 1.0f);
}

void BoardControl::drawSelected(int point, float scale) {
    Main* main = staticMain;
    const int stone = main->Field[point][1];
    if (main->isPiece(stone)) main->sprites[stone].scale = scale;
}

void BoardControl::showNoPiecesNotice() {
    Main* main = staticMain;
    main->show(widgets::NoPiecesNotice, true);
    main->after(noticeShownFor, [main] { main->show(widgets::NoPiecesNotice, false); });
}

void BoardControl::FieldClick(int Number) {
    Main* main = staticMain;
    if (!main || !main->isPoint(Number)) return;
    if (main->Playerturn != myPlayerNumber || main->GameEnd) return;
    if (CanSteal) {
        removalTap(Number);
        return;
    }
    // The turn's action is handed over; until the controller passes the turn, taps do nothing.
    if (actionTaken) return;
    const bool offline = !SessionData::onlinegame;
    const bool online = SessionData::onlinegame && main->room;

    if (stonesToPlace != 0) {
        if (main->Field[Number][0] != -1) return;
        if (offline && SessionData::Undo) main->show(widgets::UndoButton, false);
        --stonesToPlacePlayer[myPlayerNumber];
        const int stone = PiecesPerSeatSlot * myPlayerNumber + main->PlayerStones - stonesToPlace;
        if (online) {
            const bool firstOfGame = stonesToPlace == main->PlayerStones && myPlayerNumber == 0;
            main->room->toOthers("SetStoneTo", {stone, Number, myPlayerNumber, false, true}, firstOfGame);
        }
        actionTaken = true;
        main->SetStoneTo(stone, Number, myPlayerNumber, false, true);
        return;
    }

    if (oldpos == -1 || main->Field[Number][0] != -1) {
        if (main->Field[Number][0] != myPlayerNumber) return;
        if (oldpos != -1 && main->isPiece(main->Field[oldpos][1])) drawSelected(oldpos, 1.0f);
        oldpos = Number;
        drawSelected(Number, 1.3f);
        return;
    }

    const bool jump = main->CurrentPlayerStones[myPlayerNumber] == 3 && SessionData::Jump;
    if (!main->areNeighbours(oldpos, Number) && !jump) return;
    const int stone = main->Field[oldpos][1];
    if (!main->isPiece(stone)) return;
    if (offline && SessionData::Undo) main->show(widgets::UndoButton, false);
    drawSelected(oldpos, 1.0f);
    if (online) main->room->toOthers("SetStoneTo", {stone, Number, myPlayerNumber, false, true});
    actionTaken = true;
    main->SetStoneTo(stone, Number, myPlayerNumber, false, true);
}

void BoardControl::removalTap(int Number) {
    Main* main = staticMain;
    const int owner = main->Field[Number][0];
    if (owner < 0 || PlayerToStealNumber.size() < 2) return;
    const char digit = static_cast<char>('0' + owner);
    if (PlayerToStealNumber[0] != digit && PlayerToStealNumber[1] != digit) return;
    const std::string point = std::to_string(Number);
    for (const std::string& guarded : FieldPosNotToSteal)
        if (guarded == point) return;

    ++StonesStealed;
    if (SessionData::FairPlay || SessionData::Field != 1)
        PlayerToStealNumber.erase(PlayerToStealNumber.find(digit), 1);
    else
        PlayerToStealNumber.assign(1, '9'); // one piece from either opponent ends the phase
    const bool done = PlayerToStealNumber.front() == '9';
    if (done && StonesStealed < StonesAllowToSteal) showNoPiecesNotice();
    const int stone = main->Field[Number][1];
    if (SessionData::onlinegame && main->room) main->room->toOthers("StealStone", {stone, done, true});
    // The phase is over with its last piece: an undo from now on takes back a whole turn.
    if (done) CanSteal = false;
    main->StealStone(stone, false, true);
    if (done) main->NextPlayer();
}

} // namespace quarnix
