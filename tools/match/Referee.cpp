#include "Referee.h"

#include "rules/StealHelper.h"

#include <algorithm>

namespace quarnix::match {

namespace {

std::string n(int value) {
    return std::to_string(value);
}

// Points whose cells differ, other than the ones the change may touch.
std::optional<int> strayChange(const MillBoard& before, const MillBoard& after,
                               const std::vector<int>& allowed) {
    for (int point = 0; point < before.FieldSize; ++point) {
        if (std::find(allowed.begin(), allowed.end(), point) != allowed.end()) continue;
        if (before.Field[point] != after.Field[point]) return point;
    }
    return std::nullopt;
}

// Whether the owners can be taken in some order under the board input's own rule: each owner's digit
// among the first two of those still owed, then struck out (or, on the hexagon without fair play, one
// piece ends the phase).
bool consumable(std::vector<int> owners, const std::string& digits, const RuleOptions& options) {
    std::sort(owners.begin(), owners.end());
    do {
        std::string left = digits + "9999";
        bool fits = true;
        for (int owner : owners) {
            const char digit = static_cast<char>('0' + owner);
            if (left[0] == '9' || (left[0] != digit && left[1] != digit)) {
                fits = false;
                break;
            }
            if (options.FairPlay || options.board != 1)
                left.erase(left.find(digit), 1);
            else
                left = "9";
        }
        if (fits) return true;
    } while (std::next_permutation(owners.begin(), owners.end()));
    return false;
}

} // namespace

std::optional<std::string> Referee::checkMove(const MillBoard& before, const MillBoard& after, int seat,
                                              const RuleOptions& options, MoveSeen& seen) {
    std::vector<int> changed;
    for (int piece = 0; piece < StonePosSize; ++piece)
        if (before.stonePos[piece] != after.stonePos[piece]) changed.push_back(piece);
    if (changed.empty()) return "made no move";
    if (changed.size() > 1) return "changed " + n(static_cast<int>(changed.size())) + " pieces in one move";

    const int piece = changed[0];
    const int from = before.stonePos[piece];
    const int to = after.stonePos[piece];
    seen = {piece, from, to};
    if (piece / PiecesPerSeatSlot != seat) return "moved piece " + n(piece) + ", which is not its own";
    if (!after.isPoint(to)) return "took piece " + n(piece) + " off the board";
    if (!before.isPoint(to) || before.Field[to][0] != -1)
        return "put piece " + n(piece) + " on the occupied point " + n(to);
    if (after.Field[to][0] != seat || after.Field[to][1] != piece)
        return "left point " + n(to) + " without piece " + n(piece) + " on the board grid";
    if (auto stray = strayChange(before, after, {from, to})) return "also changed point " + n(*stray);

    if (from == -1) {
        const int placed = before.StonesSet[seat];
        if (placed >= before.PlayerStones)
            return "placed piece " + n(piece) + " after all its pieces were placed";
        const int next = PiecesPerSeatSlot * seat + placed;
        if (piece != next) return "placed piece " + n(piece) + " instead of its next piece " + n(next);
        if (before.isStealed(piece)) return "placed piece " + n(piece) + ", which was removed";
        return std::nullopt;
    }
    if (before.StonesSet[seat] < before.PlayerStones)
        return "moved piece " + n(piece) + " while it still had pieces to place";
    if (!before.isPoint(from) || before.Field[from][0] != seat || before.Field[from][1] != piece)
        return "moved piece " + n(piece) + ", which the board grid does not show at " + n(from);
    if (after.Field[from][0] != -1) return "left point " + n(from) + " occupied after moving away";
    const bool mayJump = options.Jump && before.CurrentPlayerStones[seat] == 3;
    if (!before.areNeighbours(from, to) && !mayJump)
        return "moved piece " + n(piece) + " from " + n(from) + " to " + n(to) + ", which is no neighbour";
    return std::nullopt;
}

std::optional<std::string> Referee::checkRemovals(const MillBoard& before, const MillBoard& after, int seat,
                                                  int extraOwed, const RuleOptions& options,
                                                  std::vector<int>& removedPieces) {
    removedPieces.clear();
    std::vector<int> points;
    for (int piece = 0; piece < StonePosSize; ++piece) {
        if (before.stonePos[piece] == after.stonePos[piece]) continue;
        if (!before.isPoint(before.stonePos[piece]) || after.stonePos[piece] != -1)
            return "moved piece " + n(piece) + " during its removal";
        removedPieces.push_back(piece);
        points.push_back(before.stonePos[piece]);
    }
    if (auto stray = strayChange(before, after, points))
        return "changed point " + n(*stray) + " during its removal";
    for (int point : points)
        if (after.Field[point][0] != -1)
            return "left point " + n(point) + " occupied after removing its piece";

    auto info = StealHelper::getStealInfoStringsArray(seat, 1, before.CurrentPlayerStones, before.NormalMills,
                                                      before.Field, before.FieldSize, options);
    std::string digits = info[0];
    for (int j = 0; j < extraOwed; ++j)
        digits +=
            StealHelper::getStealInfoStringsArray(seat, j + 2, before.CurrentPlayerStones, before.NormalMills,
                                                  before.Field, before.FieldSize, options)[0];
    const auto guarded = StealHelper::protectedPoints(info);

    std::vector<int> owners;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int point = points[i];
        const int owner = before.Field[point][0];
        if (owner == seat) return "removed its own piece " + n(removedPieces[i]) + " at " + n(point);
        if (std::find(guarded.begin(), guarded.end(), point) != guarded.end())
            return "removed the protected piece " + n(removedPieces[i]) + " at " + n(point);
        owners.push_back(owner);
    }
    const int owed =
        digits.empty() ? 0 : (options.board == 1 && !options.FairPlay ? 1 : static_cast<int>(digits.size()));
    if (static_cast<int>(owners.size()) != owed)
        return "removed " + n(static_cast<int>(owners.size())) + " pieces where " + n(owed) +
               " were owed (seats \"" + digits + "\")";
    if (!owners.empty() && !consumable(owners, digits, options))
        return "removed pieces of seats that may not be robbed now (seats \"" + digits + "\")";
    return std::nullopt;
}

std::string Referee::positionText(const MillBoard& board) {
    std::string text;
    for (int point = 0; point < board.FieldSize; ++point) {
        switch (board.Field[point][0]) {
        case 0:
            text += 'X';
            break;
        case 1:
            text += 'O';
            break;
        case 2:
            text += '#';
            break;
        default:
            text += '.';
            break;
        }
    }
    return text;
}

} // namespace quarnix::match
