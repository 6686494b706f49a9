// Whole games between people on every board, played tap by tap through the board input: a win, a
// blocked loss and an agreed draw each.
#include "PeoplePlay.h"

#include <filesystem>

namespace quarnix::testing {
namespace {

int movesOf(const Main& m, int seat) {
    int count = 0;
    for (int from = 0; from < m.FieldSize; ++from) {
        if (m.Field[from][0] != seat) continue;
        for (int to : m.FieldToMove[from])
            if (to >= 0 && to != from && m.Field[to][0] == -1) ++count;
    }
    return count;
}

Action millMaker(Main& m, const std::vector<Action>& actions, std::mt19937& rng) {
    if (!m.boardControl.CanSteal)
        for (const Action& a : actions)
            if (closesMill(m, m.boardControl.myPlayerNumber, a)) return a;
    return anyAction(m, actions, rng);
}

// Never closes a mill if it can help it, and takes away as many of the opponent's moves as it can.
Action blocker(Main& m, const std::vector<Action>& actions, std::mt19937& rng) {
    if (m.boardControl.CanSteal) return anyAction(m, actions, rng);
    const int me = m.boardControl.myPlayerNumber;
    const int other = 1 - me;
    int best = 1 << 30;
    std::vector<Action> bestActions;
    for (const Action& a : actions) {
        if (closesMill(m, me, a)) continue;
        const auto before = m.Field;
        if (a.from >= 0) m.Field[a.from] = {-1, -1};
        m.Field[a.to] = {me, 0};
        const int left = movesOf(m, other);
        m.Field = before;
        if (left < best) bestActions.clear();
        if (left <= best) {
            best = left;
            bestActions.push_back(a);
        }
    }
    return bestActions.empty() ? anyAction(m, actions, rng) : anyAction(m, bestActions, rng);
}

Action avoidMills(Main& m, const std::vector<Action>& actions, std::mt19937& rng) {
    if (m.boardControl.CanSteal) return anyAction(m, actions, rng);
    std::vector<Action> quiet;
    for (const Action& a : actions)
        if (!closesMill(m, m.boardControl.myPlayerNumber, a)) quiet.push_back(a);
    return anyAction(m, quiet.empty() ? actions : quiet, rng);
}

class WholeGames : public GameFixture, public ::testing::WithParamInterface<int> {
  protected:
    // Replays from a fresh game screen with the next seed until the wanted ending comes up.
    PlayResult playUntil(Ending wanted, const std::array<Policy, 3>& policies, bool declineDraws = false,
                         int maxActions = 3000) {
        PlayResult result;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            Main& m = start();
            result = playPeople(*this, m, policies, seed, declineDraws, maxActions);
            if (result.ending == wanted) return result;
        }
        return result;
    }
};

TEST_P(WholeGames, EndInAWinByPieces) {
    SessionData::Field = GetParam();
    const PlayResult result = playUntil(Ending::Won, {millMaker, anyAction, anyAction});
    ASSERT_EQ(result.ending, Ending::Won);
    Main& m = game();
    const int winner = m.CurrentPlayerStones[0] >= 3 ? 0 : 1;
    EXPECT_LE(m.CurrentPlayerStones[1 - winner], 2);
    EXPECT_TRUE(m.GameEnd);
    EXPECT_TRUE(m.shown(Main::nameBar(1 - winner).cross));
    EXPECT_EQ(m.labelText(Main::nameBar(1 - winner).reason), "Less than 3 pieces");
    const bool field2 = GetParam() == 2 || GetParam() == 3;
    EXPECT_EQ(m.infoLine(), m.seatName(winner) + (field2 ? " has won" : "          has         won"));
    EXPECT_FALSE(m.shown(widgets::MenuButton));
    wait(1500);
    EXPECT_TRUE(m.shown(widgets::MenuButton));
    EXPECT_TRUE(m.shown(widgets::RestartButton));
    EXPECT_FALSE(std::filesystem::exists(data / "Gamedata.dat"));
    EXPECT_TRUE(platform.errorLines.empty());
}

TEST_P(WholeGames, EndWhenAPlayerIsBlocked) {
    SessionData::Field = GetParam();
    SessionData::Jump = false;
    SessionData::MorabarabaMillPieces = 11;
    // Blocking is easiest for two careful players on open boards and for a careful player against a
    // careless one on full boards; a game that has not blocked anybody soon after the placing is
    // given up.
    const bool full = GetParam() == 4;
    const std::array<Policy, 3> careful{blocker, blocker, blocker}, mixed{anyAction, blocker, blocker};
    PlayResult result = playUntil(Ending::Blocked, full ? mixed : careful, true, 400);
    if (result.ending != Ending::Blocked)
        result = playUntil(Ending::Blocked, full ? careful : mixed, true, 400);
    ASSERT_EQ(result.ending, Ending::Blocked);
    Main& m = game();
    const int loser = m.labelText(Main::nameBar(0).reason) == "All pieces were blocked" ? 0 : 1;
    EXPECT_TRUE(m.shown(Main::nameBar(loser).cross));
    EXPECT_EQ(m.CurrentPlayerStones[loser], 1) << "a blocked seat counts as lost";
    EXPECT_GE(m.CurrentPlayerStones[1 - loser], 3);
    const bool field2 = GetParam() == 2 || GetParam() == 3;
    EXPECT_EQ(m.infoLine(), m.seatName(1 - loser) + (field2 ? " has won" : "          has         won"));
    EXPECT_TRUE(platform.errorLines.empty());
}

TEST_P(WholeGames, EndInAnAgreedDraw) {
    SessionData::Field = GetParam();
    SessionData::MorabarabaMillPieces = 10; // twelve each would fill board 4 and block at once
    const PlayResult result = playUntil(Ending::DrawOffered, {avoidMills, avoidMills, avoidMills});
    ASSERT_EQ(result.ending, Ending::DrawOffered);
    Main& m = game();
    press(widgets::DrawYesButton);
    EXPECT_TRUE(m.GameEnd);
    EXPECT_FALSE(m.gameHasEnd);
    EXPECT_EQ(m.infoLine(), "Draw");
    EXPECT_FALSE(m.shown(widgets::DrawQuestion));
    EXPECT_TRUE(m.shown(widgets::MenuButton));
    EXPECT_TRUE(m.shown(widgets::RestartButton));
    EXPECT_FALSE(std::filesystem::exists(data / "Gamedata.dat"));
    const int pieces = m.Field[0][0];
    tap(0); // taps do nothing once the draw is agreed
    EXPECT_EQ(m.Field[0][0], pieces);
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, WholeGames, ::testing::Values(0, 1, 2, 3, 4, 5),
                         [](const auto& param) { return "board" + std::to_string(param.param); });

} // namespace
} // namespace quarnix::testing
