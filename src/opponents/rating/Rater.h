#pragma once

#include "opponents/rating/BoardCombos.h"
#include "opponents/rating/FieldData.h"
#include "opponents/rating/GameData.h"
#include "opponents/rating/RatingContext.h"
#include "opponents/rating/SearchPreset.h"
#include "rules/Board.h"

#include <span>

namespace quarnix::rating {

// How the opponent rates a position: every point, every line and every move of it, for one side.
// It reads only its own context and the board's tables, so a copy of it can be handed to the
// search threads while the game goes on.
class Rater {
  public:
    using FieldData = rating::FieldData;
    using GameData = rating::GameData;
    using MoveOption = rating::MoveOption;
    using MoveOptionList = rating::MoveOptionList;
    using PointList = rating::PointList;
    using MillMap = rating::MillMap;

    // The board in use, its options, the level, my seat, the recent positions and the plan.
    RatingContext context;
    // The level's look-ahead; the move rating reads its depth too.
    SearchPreset preset;
    std::span<const CenterRow> Center = rule::HexagonCenter;
    std::span<const ComboRow> DangerComboPos = Field1DangerComboPos;
    // DangerComboPos row by row as point sets.
    std::span<const ComboMasks> dangerComboMasks = Field1ComboMasks;

    // The centre and danger-combo tables of a board (board 1 keeps the hexagon's).
    void useTablesOf(int board);

    // --- analysis
    FieldData GetFieldData(const FieldGrid& Field, const GameData& moveInfo, bool withMoveOptions) const;
    PointList GetPlayerFields(const FieldGrid& Field, int Player) const;
    PointList GetMovePositions(const FieldGrid& Field, const PointList& playerFields) const;
    MoveOptionList GetMoveOptions(const FieldGrid& Field, const PointList& playerFields,
                                  const FieldData& fieldData) const;
    void GetMyMills(const FieldGrid& Field, const GameData& moveInfos, FieldData& fieldData) const;
    void GetOpponentMills(const FieldGrid& Field, const GameData& moveInfos, FieldData& fieldData) const;
    static int getClosedMillsCount(const MillMap& mills);
    int getClosedMillsCount(const FieldGrid& Field, int PlayerNumber) const;
    int OpponentMillOpenCount(const FieldData& fieldData, const GameData& moveInfo) const;
    int MyMillOpenCount(const FieldData& fieldData, const GameData& moveInfo) const;
    static int getQuandaryCount(const FieldData& fieldData, const MillMap& mills,
                                const PointList& PlayerFields);
    bool canIJump(const FieldData& fieldData, const GameData& moveInfo) const;
    bool canOpponentJump(const FieldData& fieldData, const GameData& moveInfo) const;
    bool multiStealAllow() const { return context.multiStealAllow(); }
    static FieldGrid arrayCopy(const FieldGrid& input) { return input; }
    // Whether any of the pieces can step along a line, and how many such steps there are.
    bool hasStepMove(const FieldGrid& Field, const PointList& pieces) const;
    int countStepMoves(const FieldGrid& Field, const PointList& pieces) const;

    // --- point rating
    void SetCenterPoints(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const;
    int StonesInCenter(const FieldGrid& Field, int PlayerNumber) const;
    void SetFieldPosRating(const FieldGrid& Field, int FieldPos, const GameData& moveInfo,
                           FieldData& fieldData) const;
    void SetDangerPosPoints(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const;
    static void getSetPositionsOptions(FieldData& fieldData);

    // --- move rating
    void RateMyMoves(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const;
    MoveOptionList GetJumpMoves(const FieldGrid& Field, const GameData& moveInfo,
                                const FieldData& fieldData) const;
    bool AllowedToCloseAMill(const FieldGrid& Field, const GameData& moveInfo,
                             const FieldData& fieldData) const;

  private:
    // Award rules applied while the mill lines are classified.
    void rateEmptyLine(const MillRow& row, FieldData& fieldData) const;
    void rateLineWithOnePiece(const FieldGrid& Field, const GameData& moveInfo, const Mill& line,
                              FieldData& fieldData) const;
    void rateLineWithTwoPieces(const FieldGrid& Field, const GameData& moveInfo, const Mill& line,
                               FieldData& fieldData) const;
    void rateClosedLine(const GameData& moveInfo, const Mill& line, FieldData& fieldData) const;
    void rateClosedOpponentLine(const FieldGrid& Field, const GameData& moveInfo, const Mill& line,
                                FieldData& fieldData) const;
    void rateBlockingPiece(int blocker, const GameData& moveInfo, FieldData& fieldData) const;
    void rateOpponentPair(const FieldGrid& Field, const GameData& moveInfo, const Mill& line,
                          FieldData& fieldData) const;
    void rateOpenOpponentLine(const GameData& moveInfo, const Mill& line, FieldData& fieldData) const;
    void rateOnlyWayOutOfMills(FieldData& fieldData) const;
    // The neighbourhood award of every empty point, sharing one count of my pieces around each point.
    void rateNeighbourhoods(const FieldGrid& Field, const GameData& moveInfo, FieldData& fieldData) const;
};

} // namespace quarnix::rating
