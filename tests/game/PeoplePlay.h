/*
 * Plays whole games by tapping for the seats on this device, with one policy per seat choosing
 * among the legal actions. Each step looks for the draw question first, then for the end of the
 * game, and then takes a turn. The policies share one random generator, so the seed settles their
 * random choices.
 */
#pragma once

#include "GameFixture.h"
#include "LegalActions.h"

#include <functional>
#include <random>
#include <vector>

namespace quarnix::testing {

// How a test person chooses among the legal actions.
using Policy = std::function<Action(Main&, const std::vector<Action>&, std::mt19937&)>;

// `actions` must not be empty: size() - 1 would wrap round to a huge upper bound.
inline Action anyAction(Main&, const std::vector<Action>& actions, std::mt19937& rng) {
    return actions[std::uniform_int_distribution<std::size_t>(0, actions.size() - 1)(rng)];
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
            // A blocked text for seat 0 alone gives Blocked, for seats 0 and 1 BothBlocked; seat
            // 2's label is not read.
            result.ending = b0 && b1 ? Ending::BothBlocked : (b0 || b1) ? Ending::Blocked : Ending::Won;
            return result;
        }
        const auto actions = legalActions(m);
        // The list is also empty in the pause between turns, so time must pass before the next
        // look.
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
