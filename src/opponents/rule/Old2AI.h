#pragma once

#include "opponents/AIHolder.h"
#include "opponents/rule/ComboTables.h"
#include "opponents/rule/PosMove.h"
#include "rules/Board.h"
#include "rules/FixedList.h"
#include "rules/Random.h"
#include "rules/RemovalPhase.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace quarnix {

// The rule opponent (levels 1 to 3, and every second computer seat). Each turn runs a fixed cascade
// of rules; the first rule that acts ends the turn, and some rules only leave a planned move for a
// later rule of the same turn. Everything happens at once on the main thread.
//
// The rules and position tests are public so that each can be tried on a position of its own.
class Old2AI : public AIHolder {
  public:
    Old2AI();

    GameView* getMain() const override { return main; }
    void setMain(GameView* m) override { main = m; }
    int MyPlayerNumber_() const override { return MyPlayerNumber; }
    void setMyPlayerNumber_(int seat) override { MyPlayerNumber = seat; }
    int PiecesToPlace_() const override { return PiecesToPlace; }
    void setPiecesToPlace_(int pieces) override { PiecesToPlace = pieces; }
    bool Search_() const override { return Search; }
    void setSearch_(bool search) override { Search = search; }
    void YourTurn() override;
    void Setup(int searchDepth) override;
    void Steal(int MaxPerPlayer) override;
    std::string_view engineName() const override { return "Old2AI"; }

    // --- the turn (Old2AI.cpp)
    void startTurn();
    void runCascade();

    // --- rules of both phases (PlacingRules.cpp for placing, MovingRules.cpp for moving)
    bool WinWithBlock();
    bool FieldToCloseAMill();
    bool PrepareAMill();
    bool PreventAMill();
    bool PreventMillCombo();
    bool PrepareMillCombo();
    bool DoSomthingElse();
    // --- rules that act only while placing
    bool PrepareMillSet();
    bool BlockWithLastStoneTheOpnnonetMills();
    bool LastSToneMillPrepare();
    bool SetStartStone();
    bool AgressivMillComboPrepare();
    // --- rules that act only while moving
    bool EndgameSetPreMill();
    bool EndgameAggressive();
    bool TryToHoldMill();

    // --- position tests (PositionTests.cpp); they change nothing but the generator's state
    int InMillCheck(int Stone, int oldStoneNumber);
    bool AllowedToCloseAMill();
    bool OpponentMillOpen();
    bool canIOpenAnExtraMill(int index, int stoneToClose);
    // UsedStones are board points, not piece numbers.
    bool CanIBuildMill(std::span<const int> UsedStones);
    bool CanIBuildAMill2(std::span<const int> UsedStones);
    bool MyMillCantbeBlock();
    bool blockopponentMill(int field);
    bool inOpponentMillWithouAnyOtherChecks(int PieceToCheck);

    // --- removal (Removal.cpp)
    bool AllowedToStealPiece(int Piece);
    static void UpgradeSteal(const RemovalRights& PlayersNotTosteal);

    // --- state (names as the game has always called them)
    GameView* main = nullptr;
    int MyPlayerNumber = -1;
    int PiecesToPlace = 0;
    bool Search = false;
    Random RND;
    // The active tables; a new opponent starts with the hexagon's, Setup picks the board's.
    std::span<const rule::CenterRow> Center;
    std::span<const rule::ComboRow> DangerComboPos;
    std::span<const rule::ComboRow> DangerComboPos2;

    int PiecesToPlaceOnTheBeginning = 0;
    int StoneNumber = -1; // approach move
    int NewPos = -1;
    int StoneToMove2 = -1; // second-best move
    int FieldToMove2 = -1;
    int PreventStone = -1; // blocking placement or move
    int PreventStonePos = -1;
    int PrepareStone = -1; // preparing placement
    int PrepareStonePos = -1;
    int PreventMilltwoSteppStone = -1; // answer to a threat two steps away
    int PreventMilltwoSteppPos = -1;
    // Rows (piece, point); the first SetPrepareMillPosibillity are in use. Starts each turn with
    // FieldSize × 6 rows and grows if a position ever finds more.
    std::vector<std::array<int, 2>> SetPreparePossilityMoves;
    int SetPrepareMillPosibillity = 0;
    FixedList<int, MaxMills> MillclosingFields;
    std::vector<rule::PosMove> MillPrepare1;

    // The removal in progress, one per program (not per opponent).
    static inline RemovalPhase removal;

    // Room for the rows of both combo tables of any board (board 4 has the most, 192 in one table).
    static constexpr int MaxComboRows = 240;

  private:
    // A mill row counted by owners.
    struct MillCount {
        std::array<int, 3> seat{};
        int own = 0;
        int others = 0;
        int empty = 0;
        int emptyPoint = -1; // the last empty point of the row
    };
    struct Neighbours {
        std::array<int, 4> points{};
        int count = 0;
        const int* begin() const { return points.data(); }
        const int* end() const { return points.data() + count; }
    };
    using Candidates = FixedList<rule::PosMove, MaxFieldSize * 4>;

    // --- board reading
    int ownerOf(int point) const;
    int pieceOn(int point) const;
    bool isMine(int point) const { return ownerOf(point) == MyPlayerNumber; }
    bool isOthers(int point) const {
        const int owner = ownerOf(point);
        return owner >= 0 && owner != MyPlayerNumber;
    }
    bool isEmpty(int point) const { return ownerOf(point) == -1; }
    int pointOf(int piece) const;
    Neighbours neighbours(int point) const;
    bool areNeighbours(int a, int b) const;
    MillCount count(const MillRow& mill) const;
    int comboCount(const rule::ComboRow& row, int seat) const;
    int comboEmpty(const rule::ComboRow& row) const;
    int piecesOnBoard(int seat) const;
    bool isLocked(const MillRow& mill) const;
    bool isCompleteMillOf(const MillRow& mill, int seat) const;
    bool hasEmptyNeighbour(int point) const;

    // --- the game around the board
    int difficulty() const { return Difficulty(); }
    int ownPieces() const;
    int piecesOf(int seat) const;
    int millsOf(int seat) const;
    bool twoPlayerGame() const;
    int theOtherPlayer() const { return MyPlayerNumber == 1 ? 0 : 1; }
    bool someoneOnThree() const { return piecesOf(0) == 3 || piecesOf(1) == 3; }
    bool jumpOn() const;
    bool jumping() const { return jumpsWith(ownPieces(), jumpOn()); }
    bool placing() const { return PiecesToPlaceOnTheBeginning > 0; }
    int nextPiece() const;
    int rnd(int n) { return RND.range(0, n); }
    RemovalRights removalInformation(int Min) const;
    bool isMillClosingPoint(int point) const { return MillclosingFields.contains(point); }
    bool isFree(int piece) { return InMillCheck(piece, -1) != -1; }
    // The protected points of the removal information, which depend on the grid alone; kept until the
    // grid changes, since the moving rules ask for them piece by piece.
    bool isProtected(int point);
    FieldGrid protectedFor_{};
    std::array<bool, MaxFieldSize> protected_{};
    bool protectedKnown_ = false;
    std::array<int, 3> otherPlayersInOrder();

    // --- acting
    bool act(int piece, int point);
    bool place(int point) { return act(nextPiece(), point); }
    bool actOnRecorded(int piece, int point);
    template <typename List> bool actOnOneOf(const List& candidates) {
        if (candidates.empty()) return false;
        const rule::PosMove& chosen = candidates[rnd(candidates.size())];
        return act(chosen.Stone, chosen.Field);
    }

    // --- pieces of the rules
    struct Combo {
        int target = -1;
        std::array<int, 2> pair{}; // the points of the two own pieces that make it
    };
    struct Closing {
        int piece = -1;
        int target = -1;
        int mill = -1;
    };
    using Combos = FixedList<Combo, 2 * MaxComboRows>;
    using Preparations = FixedList<int, 2 * MaxComboRows>;
    using ComboPoints = FixedList<int, 3 * MaxComboRows>;
    using Exits = FixedList<int, 3 * MaxMills>;
    using Closings = FixedList<Closing, 4 * MaxMills>;
    using Guarded = std::array<bool, MaxFieldSize>;

    bool winWithBlockPlacing(int target);
    bool winWithBlockMoving(int target);
    bool closeMillPlacing();
    bool closeMillMoving();
    void planApproach(int G, const std::array<int, 2>& pair);
    void tryApproach(int piece, int target);
    void planSecondBest(const MillRow& mill);
    bool skipPreparing();
    void findCombos(Combos& combos, Preparations* preparations);
    bool prepareMillPlacing();
    bool prepareMillMoving();
    bool preventMillPlacing();
    bool preventMillMoving();
    void addSingleExit(const MillRow& mill, Exits& exits);
    bool exitGateOpen();
    bool placeBestBlock(FixedList<rule::PosMove, MaxMills>& blocks);
    bool recordComboBlock(int X);
    void planAgainstTwoStep(int E, int X);
    bool recordJumpingBlock(int X);
    bool exitBlock(const Exits& exits);
    bool doSomethingElsePlacing();
    bool doSomethingElseMoving();
    bool openOwnMill();
    bool spendPlannedMove();
    bool rollOpenMill();
    bool moveUnprotectedPiece();
    bool lastResort();

    // --- removal
    bool mayRob(int seat) const;
    bool mayTake(int point, const Guarded& guarded) const;
    int oneOf(const std::vector<int>& points);
    int chooseVictim(int X, const Guarded& guarded);
    int closerOfOpenMill(int X, const Guarded& guarded);
    int blockerOfOwnMill(const Guarded& guarded);
    int hemmingOwnMill(const Guarded& guarded);
    int pieceOfOpenMill(int X, const Guarded& guarded);
};

} // namespace quarnix
