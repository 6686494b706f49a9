#pragma once

#include "game/Main.h"
#include "storage/SessionData.h"

#include <vector>

// What a person at the device may tap now, for tests that play as one: the headless game tests and
// the window tests alike.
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
        for (int p = 0; p < m.FieldSize; ++p)
            if (m.boardControl.removal.mayTake(m.Field[p][0], p)) actions.push_back({-1, p});
        return actions;
    }
    if (m.boardControl.stonesToPlace != 0) {
        for (int p = 0; p < m.FieldSize; ++p)
            if (m.Field[p][0] == -1) actions.push_back({-1, p});
        return actions;
    }
    const bool jump = jumpsWith(m.CurrentPlayerStones[me], SessionData::Jump);
    for (int from = 0; from < m.FieldSize; ++from) {
        if (m.Field[from][0] != me) continue;
        for (int to = 0; to < m.FieldSize; ++to)
            if (m.Field[to][0] == -1 && (jump || m.areNeighbours(from, to))) actions.push_back({from, to});
    }
    return actions;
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

} // namespace quarnix::testing
