#include "opponents/rating/FieldRatingAI.h"

#include "opponents/BackgroundWork.h"
#include "opponents/GameView.h"
#include "platform/Platform.h"
#include "storage/SessionData.h"

#include <exception>
#include <stop_token>
#include <string>

namespace quarnix {

// One move choice in flight: what it started from, and what it found. The worker running it touches
// nothing else of mine but the pool, which outlives it.
struct FieldRatingAI::Job {
    Job(const rating::Search& snapshot, const FieldGrid& grid, const GameData& side, unsigned number)
        : search(snapshot, snapshot.RND, stop.get_token()), Field(grid), moveInfo(side), ticket(number) {}

    std::stop_source stop;
    rating::Search search;
    const FieldGrid Field;
    const GameData moveInfo;
    const unsigned ticket;
    rating::MoveChoice choice;
    std::string failure;
};

FieldRatingAI::FieldRatingAI() = default;

FieldRatingAI::~FieldRatingAI() {
    // The game screen goes with us: stop the search and wait for it, so that no worker runs on into
    // a pool that is gone. A result already posted finds alive_ gone and is dropped.
    if (job_) job_->stop.request_stop();
    finishTask();
}

void FieldRatingAI::setMyPlayerNumber_(int seat) {
    gameData.MyPlayerNumber = seat;
    gameData.OpponentPlayerNumber = seat == 1 ? 0 : 1;
}

void FieldRatingAI::Setup(int searchDepth) {
    finishTask();
    preset = rating::SearchPreset::forDifficulty(searchDepth);
    useTablesOf(SessionData::Field);
}

void FieldRatingAI::captureContext() {
    if (main) {
        context.useBoard(*main);
        context.rememberRounds(main->positionHistory());
    }
    context.Jump = SessionData::Jump;
    context.CrackMills = SessionData::CrackMills;
    context.MultiSteal = SessionData::MultiSteal;
    context.MorabarabaMultiSteal = SessionData::MorabarabaMultiSteal;
    context.level = Difficulty();
    context.aiPlayerNumber = gameData.MyPlayerNumber;
    context.rememberPlan(FieldUsedAsSecondStoneinBestSim);
}

rating::Search FieldRatingAI::searchSnapshot() const {
    return rating::Search(*this, RND);
}

rating::WorkerPool& FieldRatingAI::pool() {
    if (!pool_) pool_ = std::make_unique<rating::WorkerPool>(rating::MaxSearchedCandidates);
    return *pool_;
}

void FieldRatingAI::finishTask() {
    if (!job_) return;
    pool_->waitIdle();
    // Every choice draws from the one generator, in turn, whether or not its move was played.
    RND = job_->search.RND;
    job_.reset();
}

rating::MoveChoice FieldRatingAI::GetNextMove(const FieldGrid& Field, const GameData& moveInfos, int depth,
                                              int maxMovesToCheck) {
    finishTask();
    rating::Search search = searchSnapshot();
    rating::MoveChoice choice = search.GetNextMove(Field, moveInfos, depth, maxMovesToCheck, &pool());
    RND = search.RND;
    return choice;
}

void FieldRatingAI::YourTurn() {
    if (!main) return;
    finishTask();
    captureContext();
    rating::WorkerPool& workers = pool();
    auto job = std::make_shared<Job>(searchSnapshot(), main->Field, gameData, ++generation_);

    runInBackground(workers, [job, &workers, this, alive = std::weak_ptr<int>(alive_)] {
        try {
            job->choice = job->search.GetNextMove(job->Field, job->moveInfo, job->search.preset.simulateDepth,
                                                  job->search.preset.topLevelSearchWidth, &workers);
        } catch (const std::exception& failure) {
            job->failure = failure.what();
        } catch (...) {
            job->failure = "unknown failure";
        }
        // Only the main thread looks at `this`, and only while alive_ says I am still there.
        return std::function<void()>([this, job, alive] {
            if (!alive.expired()) playChoice(*job);
        });
    });
    job_ = std::move(job);
}

void FieldRatingAI::playChoice(Job& job) {
    if (job.ticket != generation_ || !main) return;
    if (!job.failure.empty()) {
        platform::engine().errorLog().error("FieldRatingAI: " + job.failure);
        return;
    }
    // The position may have changed while the search ran (an undo, a restored game): a move chosen
    // for another position is not played.
    if (!job.choice.move || main->gameOver() || main->whoseTurn() != gameData.MyPlayerNumber ||
        main->Field != job.Field)
        return;
    keepChoice(job.choice);
    const MoveOption move = *job.choice.move;
    const int seat = gameData.MyPlayerNumber;
    if (move.isPlacement()) {
        const int stone = main->PlayerStones + PiecesPerSeatSlot * seat - gameData.PiecesToPlace;
        main->SetStoneTo(stone, move.to, seat, false, true);
        --gameData.PiecesToPlace;
    } else {
        main->SetStoneTo(main->Field[move.from][1], move.to, seat, false, true);
    }
}

FieldRatingAI::PointList FieldRatingAI::getStealPositions(FieldGrid& Field, const GameData& roundData,
                                                          int PiecesCount, FieldData& oldFieldData,
                                                          bool allowSim) {
    rating::Search search = searchSnapshot();
    return search.getStealPositions(Field, roundData, PiecesCount, oldFieldData, allowSim);
}

void FieldRatingAI::Steal(int PiecesCount) {
    if (!main) return;
    finishTask();
    captureContext();
    FieldGrid copy = arrayCopy(main->Field);
    if (!haveLastFieldData) {
        // Only a removal right after a move choice has its analysis; anything else starts from the
        // position as it is, so that pieces in closed mills stay protected.
        lastFieldData = GetFieldData(copy, gameData, false);
        haveLastFieldData = true;
    }
    const PointList positions = getStealPositions(copy, gameData, PiecesCount, lastFieldData, true);
    for (int i = 0; i < positions.size(); ++i)
        main->StealStone(main->Field[positions[i]][1], i + 1 == positions.size(), true);
}

void FieldRatingAI::keepChoice(const rating::MoveChoice& choice) {
    if (choice.analysed) {
        lastFieldData = choice.root;
        haveLastFieldData = true;
    }
    if (choice.planEntry) FieldUsedAsSecondStoneinBestSim.push_back(*choice.planEntry);
}

} // namespace quarnix
