#include "opponents/search/MasterAI.h"

#include "opponents/BackgroundWork.h"
#include "opponents/GameView.h"
#include "opponents/search/GameSnapshot.h"
#include "opponents/search/PracticalChoice.h"
#include "opponents/search/TurnChoice.h"
#include "platform/Platform.h"

#include <algorithm>
#include <exception>
#include <string>

namespace quarnix {

MasterSettings& MasterSettings::current() {
    static MasterSettings settings;
    return settings;
}

// One move choice in flight: the position it started from and what it found.
struct MasterAI::Job {
    Job(search::SearchPosition from, const FieldGrid& grid, search::SearchLimits budget, unsigned number)
        : root(std::move(from)), Field(grid), limits(budget), ticket(number) {}
    const search::SearchPosition root;
    const FieldGrid Field;
    const search::SearchLimits limits;
    const unsigned ticket;
    search::SearchResult result;
    std::string failure;
};

MasterAI::MasterAI() = default;

MasterAI::~MasterAI() {
    // Stop the search and wait for it: the worker must not run on into an engine that is gone.
    if (engine_) engine_->stop();
    finishTask();
}

void MasterAI::Setup(int) {
    finishTask();
    if (!engine_) engine_ = std::make_unique<search::Engine>(MasterSettings::current().tableMegabytes);
    engine_->setContempt(150);
    plannedRemovals_.clear();
}

search::SearchLimits MasterSettings::moveLimits(int seats) const {
    search::SearchLimits limits;
    limits.milliseconds = moveMilliseconds;
    // In a game of two an open choice may take up to two and a half times the usual
    // (Engine::startAnother); the search of three seats keeps its fixed budget.
    if (seats == 2) limits.hardMilliseconds = moveMilliseconds * 5 / 2;
    limits.nodes = moveNodes;
    return limits;
}

void MasterAI::choosePractically(search::Engine& engine, Job& job) {
    // The proofs get a third of the move's time (or an eighth of its nodes) on top of the search,
    // never beyond the move's cap.
    search::SearchLimits proofs;
    proofs.nodes = job.limits.nodes / 8;
    if (job.limits.milliseconds > 0) {
        const int left = std::max(job.limits.milliseconds, job.limits.hardMilliseconds) -
                         static_cast<int>(job.result.seconds * 1000);
        proofs.milliseconds = std::min(job.limits.milliseconds / 3, left);
        if (proofs.milliseconds <= 0) return;
    }
    const Move chosen = search::practicalChoice(engine, job.root, job.result, proofs);
    if (chosen == job.result.best) return;
    // Another move than the search's line: no removal was planned with it (it earns none).
    job.result.best = chosen;
    job.result.pv[0] = chosen;
    job.result.pvLength = 1;
}

void MasterAI::finishTask() {
    if (!job_) return;
    pool_->waitIdle();
    job_.reset();
}

void MasterAI::YourTurn() {
    if (!main_) return;
    finishTask();
    if (!engine_) Setup(0);
    if (!pool_) pool_ = std::make_unique<rating::WorkerPool>(1);
    plannedRemovals_.clear();
    engine_->setHistory(search::ownerKeys(main_->positionHistory(), main_->FieldSize));
    search::SearchPosition root(*main_, main_->ruleOptions(), seat_);
    root.judgeDrawsAt(main_->drawJudgedSeat());
    const search::SearchLimits limits = MasterSettings::current().moveLimits(root.seats());
    auto job = std::make_shared<Job>(std::move(root), main_->Field, limits, ++generation_);

    runInBackground(*pool_, [job, engine = engine_.get(), this, alive = std::weak_ptr<int>(alive_)] {
        try {
            job->result = engine->search(job->root, job->limits);
            choosePractically(*engine, *job);
        } catch (const std::exception& failure) {
            job->failure = failure.what();
        } catch (...) {
            job->failure = "unknown failure";
        }
        return std::function<void()>([this, job, alive] {
            if (!alive.expired()) play(*job);
        });
    });
    job_ = std::move(job);
}

void MasterAI::play(Job& job) {
    if (job.ticket != generation_ || !main_) return;
    if (!job.failure.empty()) {
        platform::engine().errorLog().error("MasterAI: " + job.failure);
        return;
    }
    // An undo or a restored game while the search ran: its move belongs to another position.
    if (!job.result.found || main_->gameOver() || main_->whoseTurn() != seat_ || main_->Field != job.Field)
        return;
    plannedRemovals_ = search::plannedRemovals(job.result);
    const Move& move = job.result.best;
    if (move.kind == MoveKind::Placement) --piecesToPlace_;
    main_->SetStoneTo(move.piece, move.to, seat_, false, true);
}

void MasterAI::Steal(int) {
    if (!main_) return;
    finishTask();
    if (!engine_) Setup(0);
    const RuleOptions options = main_->ruleOptions();
    RemovalPhase phase;
    phase.begin(removalOverAllOwed(*main_, seat_, options), main_->StonesToStealAdditional + 1);
    // Nothing owed: the game passes the turn itself.
    if (phase.over()) return;
    search::SearchPosition position = search::SearchPosition::inRemoval(*main_, options, seat_, phase);
    position.judgeDrawsAt(main_->drawJudgedSeat());

    const search::RemovalList chosen = search::removalsFor(*engine_, position, plannedRemovals_);
    plannedRemovals_.clear();
    if (chosen.empty()) {
        main_->NextPlayer();
        return;
    }
    for (int i = 0; i < chosen.size(); ++i)
        main_->StealStone(chosen[static_cast<std::size_t>(i)].piece, i + 1 == chosen.size(), true);
}

} // namespace quarnix
