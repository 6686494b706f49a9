/*
 * Puts a game's board, pieces and counters into their starting state from the choices held in
 * SessionData. SetFielddata calls ConfigurateField, which calls SetFieldVariables before anything
 * else: the supply rows, the visible pieces and the counters are all reckoned from PlayerStones,
 * so the geometry has to be chosen first.
 */
#include "game/BoardControl.h"
#include "game/BoardLayout.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "storage/SessionData.h"

namespace quarnix {

void Main::SetFieldVariables() {
    const int board = SessionData::Field;
    // Multi-removal and crack-mill exclude each other on the boards that have multi-removal.
    if (ruleOptions().multiRemoval()) SessionData::CrackMills = false;
    // CrackMills has been settled by now, and the pieces per seat depend on the board, the player
    // count and the two variant switches.
    useGeometry(geometryOf(board),
                piecesPerSeat(board, SessionData::CountofPlayer, SessionData::TenPiecesMill,
                              SessionData::MorabarabaMillPieces));
    for (int b = 0; b < BoardCount; ++b) show(widgets::boardArtwork(b), b == board);
    for (int point = 0; point < MaxFieldSize; ++point) show(widgets::pointButton(point), point < FieldSize);
    // Exactly one of the two information labels is visible, whichever board is chosen.
    const bool field2 = board == 2 || board == 3;
    show(widgets::InfoTextField2, field2);
    show(widgets::InfoText, !field2);
}

void Main::ConfigurateField() {
    if (SessionData::CountofPlayer == 2) show(nameBar(2).panel, false);
    SetFieldVariables();
    clearStealedStones();
    for (int stone = 0; stone < PieceNumbers; ++stone) {
        platform::Sprite& sprite = sprites[stone];
        // Pieces sit under the board's artwork layer, behind its other widgets.
        sprite.drawOrder = 0;
        // Integer division turns a piece's index into its seat, so a whole slot shares one
        // picture, including pieces that stay hidden.
        sprite.picture = "Piece" + std::to_string(stone / PiecesPerSeatSlot);
        sprite.scale = 1.0f;
        OriginalStonePos[stone] = BoardLayout::supplyPosition(stone, PlayerStones);
        sprite.placeAt(OriginalStonePos[stone]);
    }
    showPiecesInUse();
    clearField();
    FieldPos = BoardLayout::pointPositions(SessionData::Field);
}

// The quotient of a piece's index is its seat, the remainder its place in that seat's slot; a
// remainder of PlayerStones or more marks a spare piece.
void Main::showPiecesInUse() {
    const int seats = seatCount(SessionData::CountofPlayer);
    for (int stone = 0; stone < PieceNumbers; ++stone)
        sprites[stone].visible =
            stone / PiecesPerSeatSlot < seats && stone % PiecesPerSeatSlot < PlayerStones;
}

void Main::SetFielddata() {
    ConfigurateField();
    CurrentPlayerStones[0] = PlayerStones;
    CurrentPlayerStones[1] = PlayerStones;
    if (SessionData::CountofPlayer == 3) CurrentPlayerStones[2] = PlayerStones;
    seatLeaving = {};
    // Either opponent may be absent, hence the test before each use.
    for (auto& opponent : AIOpponent)
        if (opponent) opponent->setPiecesToPlace_(PlayerStones);
    if (AIOpponent[0]) AIOpponent[0]->Setup(SessionData::Difficulty() < 5 ? 1 : 2);
    if (AIOpponent[1]) AIOpponent[1]->Setup(1);
    boardControl.stonesToPlacePlayer = {PlayerStones, PlayerStones, PlayerStones};
}

} // namespace quarnix
