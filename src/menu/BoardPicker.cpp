// The board picker of the local setup, and what each board brings into the panel.
#include "menu/MenuS.h"
#include "menu/MenuWidgets.h"
#include "menu/SetupChoices.h"
#include "storage/SessionData.h"

#include <algorithm>

namespace quarnix {

void MenuS::FeildSelectionClick() {
    FieldSelection->active = true;
}

void MenuS::Field0Select() {
    setupForBoard(0);
}
void MenuS::Field1Select() {
    setupForBoard(1);
}
void MenuS::Field2Select() {
    setupForBoard(2);
}
void MenuS::Field3Select() {
    setupForBoard(3);
}
void MenuS::Field4Select() {
    setupForBoard(4);
}
void MenuS::Field5Select() {
    setupForBoard(5);
}

void MenuS::setupForBoard(int requested) {
    const int board = knownBoard(requested);
    FieldSelectionImage->picture = menuwidgets::fieldPicture(board);
    FieldSelection->active = false;
    SessionData::Field = board;

    const BoardOptions& options = boardOptions[static_cast<std::size_t>(board)];
    TenPiecesToggel->active = options.tenPiecesToggle;
    MorabarabaPiecesCountDropDown->active = options.morabarabaPiecesList;
    if (options.morabarabaPiecesList) {
        // The setting follows what the list shows, also for a count it has no item for.
        MorabarabaPiecesCountDropDown->value = std::clamp(
            SessionData::MorabarabaMillPieces - MorabarabaFewestPieces, 0, MorabarabaPieceChoices - 1);
        MorabarabaPiecesCountDropdownChange();
    }
    TwoPlayerToggelGameobject->active = options.twoPlayerToggle;
    TwoPlayerInfoTextG->active = options.twoPlayerToggle;

    fillPlayerCountList(board);
    PlayerCountDropdown->value = 0;
    SessionData::CountofPlayer = threeSeats() ? 3 : 2;
    if (board == 1) {
        showThirdNameRow(true);
        PlayerNumberChange();
    } else {
        PlayerNumberChange();
        showThirdNameRow(false);
    }
}

} // namespace quarnix
