#pragma once

#include "common/BoardText.h"
#include "opponents/rating/FieldRatingAI.h"
#include "opponents/rating/Search.h"
#include "rules/Random.h"
#include "storage/SessionData.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace quarnix::testing {

// The same from the two lists of points: seat 0's pieces and seat 1's.
inline FieldGrid position(std::initializer_list<int> seat0, std::initializer_list<int> seat1) {
    FieldGrid grid;
    for (auto& row : grid) row = {-1, -1};
    int stone = 0;
    for (int point : seat0) grid[point] = {0, stone++};
    stone = 13;
    for (int point : seat1) grid[point] = {1, stone++};
    return grid;
}

// An opponent set up for one board and side, with the shared settings at their defaults and a
// fixed seed; each test changes what it needs before calling prepare() again.
class RatingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SessionData::resetToDefaults();
        RandomSeeds::reset(20240601);
        SessionData::CountofPlayer = 2;
    }
    void TearDown() override { SessionData::resetToDefaults(); }

    // level 4 or 5; seat 0 ('X') or 1 ('O'); PiecesToPlace as the opponent's record holds it.
    void prepare(int board, int playerStones, int seat = 0, int piecesToPlace = 0, int level = 5) {
        SessionData::Field = board;
        ai.Setup(level == 5 ? 2 : 1);
        ai.setOwnLevel(level);
        ai.setMyPlayerNumber_(seat);
        ai.setPiecesToPlace_(piecesToPlace);
        ai.context = rating::RatingContext::forBoard(board, playerStones);
        ai.captureContext();
    }
    // The search as the opponent would start it now: its context, its level's preset, its generator.
    rating::Search search() const { return ai.searchSnapshot(); }
    rating::GameData side(int seat, int piecesToPlace = 0) const {
        return rating::GameData{piecesToPlace, seat, seat == 1 ? 0 : 1};
    }
    // A record with every point at rating 0 and the piece lists filled, for testing one rule alone.
    rating::FieldData blankRecord(const FieldGrid& grid, const rating::GameData& view) const {
        rating::FieldData data(ai.context.FieldSize);
        data.freeFields = ai.GetPlayerFields(grid, -1);
        data.MyStonePositions = ai.GetPlayerFields(grid, view.MyPlayerNumber);
        data.OpponentStonePositions = ai.GetPlayerFields(grid, view.OpponentPlayerNumber);
        data.opponentStonesSet = true;
        return data;
    }
    static const rating::MoveOption* findOption(const rating::FieldData& data, int from, int to) {
        for (const auto& option : data.MyMoveOptions)
            if (option.from == from && option.to == to) return &option;
        return nullptr;
    }
    // What the move rules added on top of the two point ratings.
    static int moveRulesOf(const rating::FieldData& data, int from, int to) {
        const auto* option = findOption(data, from, to);
        EXPECT_NE(option, nullptr) << from << "->" << to;
        return option ? option->points - data.rating(from) - data.rating(to) : 0;
    }

    FieldRatingAI ai;
};

} // namespace quarnix::testing
