#pragma once

#include <array>
#include <string>
#include <vector>

namespace quarnix {

class Main;

// Taps on the board points by the person (or people) on this device. Its state is process-wide: the
// controller, the rule opponent and undo read and reset it.
class BoardControl {
  public:
    BoardControl() = delete;

    static inline Main* staticMain = nullptr;
    static inline int myPlayerNumber = 0;
    static inline int oldpos = -1;
    static inline int stonesToPlace = 9;
    static inline std::array<int, 3> stonesToPlacePlayer{9, 9, 9};
    static inline bool CanSteal = false;
    static inline std::string PlayerToStealNumber;
    static inline std::vector<std::string> FieldPosNotToSteal;
    static inline int StonesStealed = 0;
    static inline int StonesAllowToSteal = 0;
    // Set once a placement or move of this turn was handed over, until the next YourTurn or Steal:
    // taps in the window before the controller passes the turn must not act again.
    static inline bool actionTaken = false;

    static void YourTurn();
    static void Steal();
    static void unFocusSelected();
    static void FieldClick(int Number);

    // Back to the values before any game (tools that run many games in one process).
    static void resetToDefaults();

  private:
    static void removalTap(int Number);
    static void showNoPiecesNotice();
    static void drawSelected(int point, float scale);
};

} // namespace quarnix
