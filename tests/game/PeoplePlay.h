#pragma once

#include "GameFixture.h"

#include <functional>
#include <random>
#include <vector>

namespace quarnix::testing {

// One thing the person at the device can do now: tap `from` (a selection, or -1) and then `to`.
struct Action {
    int from = -1;
    int to = -1;
};

// Every legal tap sequence of the seat that has the turn on this device.
inline std::vector<Action> legalActions(Main& m) {
    std::vector<Action> actions;
    const int me = m.boardControl.myPlayerNumber;
    if (m.Playerturn != me || m.GameEnd || m.boardControl.actionTaken) return actions;
    if (m.boardControl.CanSteal) {
        const std::string& seats = m.boardControl.removal.PlayerToStealNumber;
        for (int p = 0; p < m.FieldSize; ++p) {
            const int owner = m.Field[p][0];
            if (owner < 0 || seats.size() < 2) continue;
            const char digit = static_cast<char>('0' + owner);
            if (seats[0] != digit && seats[1] != digit) continue;
            bool guarded = false;
            for (const auto& g : m.boardControl.removal.FieldPosNotToSteal) guarded |= g == std::to_string(p);
            if (!guarded) actions.push_back({-1, p});
        }
        return actions;
    }
    if (m.boardControl.stonesToPlace != 0) {
        for (int p = 0; p < m.FieldSize; ++p)
            if (m.Field[p][0] == -1) actions.push_back({-1, p});
        return actions;
    }
    const bool jump = m.CurrentPlayerStones[me] == 3 && SessionData::Jump;
    for (int from = 0; from < m.FieldSize; ++from) {
        if (m.Field[from][0] != me) continue;
        for (int to = 0; to < m.FieldSize; ++to)
            if (m.Field[to][0] == -1 && (jump || m.areNeighbours(from, to))) actions.push_back({from, to});
    }
    return actions;
}

// How a test person chooses among the legal actions.
using Policy = std::function<Action(Main&, const std::vector<Action>&, std::mt19937&)>;

inline Action anyAction(Main&, const std::vector<Action>& actions, std::mt19937& rng) {
    return actions[std::uniform_int_distribution<std::size_t>(0, actions.size() - 1)(rng)];
}

// Would moving a piece of `seat` to `to` (from `from`, or from the supply) complete a mill there?
inline bool closesMill(const Main& m, int seat, Action a) {
    for (const MillRow& mill : m.NormalMills) {
        if (mill[0] != a.to && mill[1] != a.to && mill[2] != a.to) continue;
        bool all = true;
        for (int p : mill) all &= p == a.to || (p != a.from && m.Field[p][0] == seat);
        if (all) return true;
    }
    return false;
}

enum class Ending { Won, Blocked, DrawOffered, BothBlocked, Running };

struct PlayResult {
    Ending ending = Ending::Running;
    int turns = 0;
};

// Plays a game between people on this device until it ends or a draw is offered.
inline PlayResult playPeople(GameFixture& fixture, Main& m, const std::array<Policy, 3>& policies,
                             unsigned seed, bool declineDraws = false, int maxActions = 3000) {
    std::mt19937 rng(seed);
    PlayResult result;
    for (int step = 0; step < maxActions; ++step) {
        if (m.shown(widgets::DrawQuestion) && declineDraws) {
            fixture.press(widgets::PlayOnButton);
            continue;
        }
        if (m.shown(widgets::DrawQuestion)) {
            result.ending = Ending::DrawOffered;
            return result;
        }
        if (m.gameHasEnd) {
            const std::string blocked = m.texts.AllPiecesAreBlocked[m.lang()];
            const bool b0 = m.labelText(Main::nameBar(0).reason) == blocked;
            const bool b1 = m.labelText(Main::nameBar(1).reason) == blocked;
            result.ending = b0 && b1 ? Ending::BothBlocked : (b0 || b1) ? Ending::Blocked : Ending::Won;
            return result;
        }
        const auto actions = legalActions(m);
        if (actions.empty()) {
            fixture.pass();
            continue;
        }
        const Action a = policies[static_cast<std::size_t>(m.boardControl.myPlayerNumber)](m, actions, rng);
        if (a.from >= 0) fixture.tap(a.from);
        fixture.tap(a.to);
        ++result.turns;
    }
    return result;
}

} // namespace quarnix::testing
