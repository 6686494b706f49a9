// Whatever the position, a turn is exactly one legal placement, move or jump with the right piece,
// and a removal phase takes only pieces the removal information allows. Random positions of every
// board, level and phase, from a fixed seed.
#include "RuleFixture.h"

#include "rules/RemovalPhase.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace quarnix::testing {
namespace {

class AnyPosition : public RuleFixture {
  protected:
    // A random position: each seat gets between three and all of its pieces, some still to place.
    std::string randomBoard(std::mt19937& rng, int board, int seats, std::array<int, 3>& toPlace) {
        // Must be set before configure(), which sizes the probe for the chosen board.
        SessionData::Field = board;
        FakeGameView probe;
        probe.configure();
        const int size = probe.FieldSize;
        const int stones = probe.PlayerStones;
        std::string text(static_cast<std::size_t>(size), '.');
        std::vector<int> points(static_cast<std::size_t>(size));
        std::iota(points.begin(), points.end(), 0);
        std::shuffle(points.begin(), points.end(), rng);
        // About one position in three is still in the placing phase; in the others every supply is
        // empty.
        const bool placing = rng() % 3 == 0;
        std::size_t next = 0;
        // Sharing the points out keeps all seats' pieces on the board: 36 points among three seats
        // allow at most 12 each.
        const int room = std::min(stones, size / seats);
        for (int seat = 0; seat < seats; ++seat) {
            const int onBoard = std::uniform_int_distribution<int>(3, room)(rng);
            // On-board and supply pieces together never exceed a seat's full set: with 9 pieces
            // and 5 on the board, 0 to 4 are left to place.
            toPlace[static_cast<std::size_t>(seat)] =
                placing ? std::uniform_int_distribution<int>(0, stones - onBoard)(rng) : 0;
            // next runs on across the seats through the shuffled points, so no two pieces land on
            // the same one.
            for (int k = 0; k < onBoard; ++k) text[static_cast<std::size_t>(points[next++])] = "XO#"[seat];
        }
        return text;
    }

    void expectLegalTurn(int seat, const std::string& where) {
        // The board and the supply count are both copied before turn(), which changes them.
        const MillBoard before = *main;
        const int P = ai->PiecesToPlace;
        const auto change = turn();
        ASSERT_TRUE(change) << where << ": no move";
        // Each seat's piece numbers start at 13 times the seat, so piece 15 belongs to seat 1.
        EXPECT_EQ(change->piece / 13, seat) << where;
        ASSERT_TRUE(before.isPoint(change->to)) << where;
        EXPECT_EQ(before.Field[change->to][0], -1) << where << ": onto an occupied point";
        if (P > 0) {
            EXPECT_EQ(change->from, -1) << where << ": moved while placing";
            // Pieces are placed in number order: seat 1 with 9 pieces and 7 to place has used 13
            // and 14, so 15 comes next.
            EXPECT_EQ(change->piece, 13 * seat + before.PlayerStones - P) << where << ": not the next piece";
            EXPECT_EQ(ai->PiecesToPlace, P - 1) << where;
            return;
        }
        // The supply is empty here, so three pieces in all means three on the board, and the
        // neighbour rule is waived.
        const bool jump = SessionData::Jump && before.CurrentPlayerStones[seat] == 3;
        EXPECT_TRUE(jump || before.areNeighbours(change->from, change->to))
            << where << ": " << change->from << " to " << change->to;
    }

    void expectLegalRemovals(int seat, const std::string& where) {
        const MillBoard before = *main;
        // The rights are worked out on the position before Steal, because taking a piece can
        // change which others are protected.
        const RemovalRights rights = before.removalRights(seat, 1, main->ruleOptions());
        ai->Steal(1);
        int removed = 0;
        for (int point = 0; point < before.FieldSize; ++point) {
            if (before.Field[point] == main->Field[point]) continue;
            ++removed;
            const int owner = before.Field[point][0];
            EXPECT_NE(owner, seat) << where;
            EXPECT_TRUE(rights.names(owner)) << where << ": seat " << owner;
            EXPECT_FALSE(rights.isProtected(point)) << where << ": protected " << point;
        }
        const bool fromEach = main->ruleOptions().FairPlay || main->ruleOptions().board != 1;
        // Only the hexagon without fair play takes a single piece whatever the number of seats
        // named. With two opponents who may be robbed, fair play owes 2 and the other rule 1; with
        // nobody to rob, nothing is owed.
        const int owed = rights.empty() ? 0 : fromEach ? rights.seats.size() : 1;
        EXPECT_EQ(removed, owed) << where;
    }
};

TEST_F(AnyPosition, EveryTurnIsOneLegalActionAndEveryRemovalAnAllowedOne) {
    // One generator feeds every position in turn, so an added or removed draw changes all the
    // positions after it.
    std::mt19937 rng(2024);
    for (int board = 0; board < 6; ++board)
        for (int round = 0; round < 60; ++round) {
            // Three seats play only on the hexagon, in every third round. They meet the rounds
            // without fair play at 0, 15, 30 and 45.
            const int seats = board == 1 && round % 3 == 0 ? 3 : 2;
            SessionData::CountofPlayer = seats;
            SessionData::CrackMills = round % 4 == 0;
            SessionData::FairPlay = round % 5 != 0;
            std::array<int, 3> toPlace{};
            const std::string text = randomBoard(rng, board, seats, toPlace);
            const int seat = static_cast<int>(rng() % static_cast<unsigned>(seats));
            const int level = 1 + round % 3;
            const std::string where = "board " + std::to_string(board) + " " + text + " seat " +
                                      std::to_string(seat) + " level " + std::to_string(level);
            arrange(board, text, seat, level, toPlace, static_cast<unsigned>(round + 1));
            // A seat that cannot move has no legal turn to check; its removal check is skipped
            // too.
            if (!main->canMove(seat, SessionData::Jump)) continue;
            expectLegalTurn(seat, where);
            // The turn has changed the board, so the same position and seed are set up afresh for
            // the removal.
            arrange(board, text, seat, level, toPlace, static_cast<unsigned>(round + 1));
            expectLegalRemovals(seat, where);
        }
}

} // namespace
} // namespace quarnix::testing
