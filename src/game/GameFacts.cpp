// What the game screen shows, as facts for a window: read from the controller and the rules, never
// changing either.
#include "game/BoardLayout.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "storage/SessionData.h"

#include <algorithm>
#include <cctype>

namespace quarnix {

namespace {
// The winner texts carry runs of spaces for the old two-line layout; a card shows one line.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The cast matters for the German texts: passing a negative char to std::isspace is
        // undefined, and the bytes of an umlaut can be negative where char is signed.
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        // Drops leading spaces and all but the first of a run, so "  has   won " becomes "has won
        // " here and loses its last space below.
        if (space && (out.empty() || out.back() == ' ')) continue;
        out.push_back(space ? ' ' : c);
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}
} // namespace

namespace {
platform::GameFacts::Parts partsOf(const Main& main) {
    using namespace widgets;
    // The initialisers are matched by position, so their order must follow the members of Parts;
    // the empty ones at the end are filled by the loops below.
    platform::GameFacts::Parts parts{PlayerTurnText,
                                     main.infoLineWidget(),
                                     NoPiecesNotice,
                                     UndoButton,
                                     MenuButton,
                                     RestartButton,
                                     LeaveButton,
                                     DrawQuestion,
                                     DrawQuestionText,
                                     DrawYesButton,
                                     PlayOnButton,
                                     DifficultyQuestion,
                                     DifficultyQuestionText,
                                     DifficultyYesButton,
                                     DifficultyNoButton,
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {}};
    // All three name bars are listed, even when only two seats play.
    for (std::size_t seat = 0; seat < 3; ++seat) {
        const Main::NameBar& bar = Main::nameBar(static_cast<int>(seat));
        parts.bars[seat] = bar.panel;
        parts.seatNames[seat] = bar.name;
        parts.seatPieces[seat] = bar.piece;
        parts.seatImages[seat] = bar.image;
        parts.seatCrosses[seat] = bar.cross;
        parts.seatReasons[seat] = bar.reason;
    }
    for (int point = 0; point < main.FieldSize; ++point) parts.points.push_back(pointButton(point));
    return parts;
}
} // namespace

// Builds a fresh snapshot on each call. Whether the game is over is settled first, because the
// seat to move, the result and the person's choices depend on it; entries that do not apply keep
// their defaults.
std::optional<platform::GameFacts> Main::gameFacts() const {
    platform::GameFacts facts;
    facts.parts = partsOf(*this);
    facts.board = FieldNumberInUse;
    facts.seats = seatCount(SessionData::CountofPlayer);
    facts.language = lang();
    facts.spaceHeight = BoardLayout::spaceHeight(facts.seats);
    for (int point = 0; point < FieldSize; ++point) facts.owners.push_back(ownerOf(point));
    facts.over = gameHasEnd || GameEnd;
    // The seat to move is read from the screen, not from Playerturn: it is the one whose name bar
    // is drawn enlarged. A bar at normal scale 1.0 does not pass the test.
    if (!facts.over)
        for (int seat = 0; seat < facts.seats; ++seat)
            if (const auto* bar = widgets.find(nameBar(seat).panel); bar && bar->scale > 1.01f)
                facts.turnSeat = seat;

    if (facts.over) {
        facts.result = oneLine(infoLine());
        // Recognises the state EndGame leaves when neither seat can move: both crosses shown and
        // the same reason on both bars.
        const bool blockedDraw = gameHasEnd &&
                                 labelText(nameBar(0).reason) == texts.AllPiecesAreBlocked[lang()] &&
                                 labelText(nameBar(1).reason) == texts.AllPiecesAreBlocked[lang()] &&
                                 shown(nameBar(0).cross) && shown(nameBar(1).cross);
        // Over without gameHasEnd means a draw was accepted. Its cause is not stored, so it is
        // worked out again with the limits Draw uses, 21 and 16; the two places have to agree, or
        // a draw for want of mills would be reported as repetition.
        if (!gameHasEnd)
            facts.draw = RoundWithoutMills > (facts.seats == 3 ? 21 : 16)
                             ? platform::GameFacts::DrawKind::NoMill
                             : platform::GameFacts::DrawKind::Repetition;
        else if (blockedDraw && winnerSeat() < 0)
            facts.draw = platform::GameFacts::DrawKind::Blocked;
        else
            facts.winner = winnerSeat();
        if (facts.draw == platform::GameFacts::DrawKind::Blocked)
            facts.reason = texts.AllPiecesAreBlocked[lang()];
        // Takes the first reason found on a losing seat's bar; the loop stops as soon as one is
        // filled in, and does not run without a winner.
        for (int seat = 0; seat < facts.seats && facts.winner >= 0 && facts.reason.empty(); ++seat)
            if (seat != facts.winner) facts.reason = labelText(nameBar(seat).reason);
    }

    const int me = boardControl.myPlayerNumber;
    // Choices are offered only to a person on this device whose turn it is and who has not acted
    // yet.
    const bool myTurn = !facts.over && me >= 0 && me <= 2 && Playerturn == me && !isComputerSeat(me) &&
                        !boardControl.actionTaken;
    if (myTurn && boardControl.CanSteal && !boardControl.removal.over()) {
        for (int point = 0; point < FieldSize; ++point)
            if (ownerOf(point) >= 0 && boardControl.removal.mayTake(ownerOf(point), point))
                facts.removable.push_back(point);
    } else if (myTurn && !boardControl.CanSteal && boardControl.stonesToPlace == 0 &&
               isPoint(boardControl.oldpos) && ownerOf(boardControl.oldpos) == me) {
        // Destinations appear only in the moving phase, with nothing left to place and one of the
        // person's own pieces picked up.
        facts.selected = boardControl.oldpos;
        for (int point = 0; point < FieldSize; ++point)
            if (boardControl.reaches(point)) facts.destinations.push_back(point);
    }

    // Undo takes entries off this list, so the marks for the last move step back along with it.
    if (!UndoActions.empty()) {
        const Actions& last = UndoActions.back();
        facts.lastFrom = isPoint(last.from) ? last.from : -1;
        // Actions does not store the target point; it is read from where the piece stands now, and
        // stays unset if the piece has left the board.
        if (isPiece(last.StoneNumber) && isPoint(stonePos[last.StoneNumber]))
            facts.lastTo = stonePos[last.StoneNumber];
        if (!last.stealedstones.empty() && isPoint(last.stealedstones.back().stealedfrom))
            facts.lastRemoved = last.stealedstones.back().stealedfrom;
        if (facts.lastTo >= 0) {
            const int mover = ownerOf(facts.lastTo);
            // Collects the full rows of the mover that run through the target point. If rows 0, 1,
            // 2 and 2, 3, 4 close together, the shared point 2 is listed once, giving five points.
            for (const MillRow& mill : NormalMills)
                if (std::find(mill.begin(), mill.end(), facts.lastTo) != mill.end() &&
                    std::all_of(mill.begin(), mill.end(),
                                [&](int p) { return isPoint(p) && ownerOf(p) == mover; }))
                    for (int p : mill)
                        if (std::find(facts.closedMill.begin(), facts.closedMill.end(), p) ==
                            facts.closedMill.end())
                            facts.closedMill.push_back(p);
        }
    }
    facts.record = recordText();
    return facts;
}

} // namespace quarnix
