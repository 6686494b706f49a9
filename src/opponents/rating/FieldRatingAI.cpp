#include "opponents/rating/FieldRatingAI.h"

#include "opponents/GameView.h"
#include "platform/Platform.h"
#include "storage/SessionData.h"

#include <array>
#include <exception>
#include <string>

namespace quarnix {

namespace {

struct SearchPreset {
    int simulateDepth;
    int first3SearchWidth;
    int first5SearchWidth;
    int first7SearchWidth;
    int endSearchWidth;
    int topLevelSearchWidth;
};

// Level 4 (preset 1) and level 5 (preset 2).
constexpr std::array<SearchPreset, 2> searchPresets{{{9, 3, 1, 1, 1, 4}, {14, 4, 3, 2, 1, 4}}};

} // namespace

// One move choice in flight: what it started from, and what it found.
struct FieldRatingAI::Job {
    FieldGrid Field{};
    GameData moveInfo;
    unsigned ticket = 0;
    rating::MoveChoice choice;
    std::string failure;
};

FieldRatingAI::FieldRatingAI() = default;

FieldRatingAI::~FieldRatingAI() {
    // The game screen goes with us: stop the search and wait for its threads, so that nothing runs
    // on after the board it was given. A result already posted finds alive_ gone and is dropped.
    cancelled_ = true;
    finishTask();
}

void FieldRatingAI::setMyPlayerNumber_(int seat) {
    gameData.MyPlayerNumber = seat;
    gameData.OpponentPlayerNumber = seat == 1 ? 0 : 1;
}

void FieldRatingAI::Setup(int searchDepth) {
    finishTask();
    const SearchPreset& preset = searchPresets[searchDepth >= 2 ? 1 : 0];
    simulateDepth = preset.simulateDepth;
    first3SearchWidth = preset.first3SearchWidth;
    first5SearchWidth = preset.first5SearchWidth;
    first7SearchWidth = preset.first7SearchWidth;
    endSearchWidth = preset.endSearchWidth;
    topLevelSearchWidth = preset.topLevelSearchWidth;
    const rating::BoardCombos combos = rating::combosForBoard(SessionData::Field);
    Center = combos.Center;
    DangerComboPos = combos.DangerComboPos;
    dangerComboMasks = combos.comboMasks;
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

void FieldRatingAI::finishTask() {
    if (task_.joinable()) task_.join();
}

void FieldRatingAI::YourTurn() {
    if (!main) return;
    finishTask();
    captureContext();
    cancelled_ = false;
    auto job = std::make_shared<Job>();
    job->Field = arrayCopy(main->Field);
    job->moveInfo = gameData;
    job->ticket = ++generation_;

    platform::Scheduler& scheduler = platform::engine().scheduler();
    scheduler.backgroundStarted();
    try {
        task_ = std::thread([this, job, &scheduler, alive = std::weak_ptr<int>(alive_)] {
            try {
                job->choice = GetNextMove(job->Field, job->moveInfo, simulateDepth, topLevelSearchWidth);
            } catch (const std::exception& failure) {
                job->failure = failure.what();
            } catch (...) {
                job->failure = "unknown failure";
            }
            scheduler.postToMain([this, job, alive] {
                if (!alive.expired()) playChoice(*job);
            });
            scheduler.backgroundFinished();
        });
    } catch (...) {
        scheduler.backgroundFinished();
        throw;
    }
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
    for (std::size_t i = 0; i < positions.size(); ++i)
        main->StealStone(main->Field[positions[i]][1], i + 1 == positions.size(), true);
}

} // namespace quarnix
