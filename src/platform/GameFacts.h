#pragma once

#include <array>
#include <string>
#include <vector>

namespace quarnix::platform {

// What the game screen is showing, as facts a window draws in its own way: the board and seats,
// whose turn it is, the end of the game and the aids that help a player see the position. The game
// controller answers from its own state and the rules; a window never works any of it out again.
struct GameFacts {
    enum class DrawKind { None, Blocked, NoMill, Repetition };

    // The widgets that draw the game screen, by their names, so that a window finds each part by
    // what it is for.
    struct Parts {
        std::string turnLine, infoLine, notice, undo, menu, restart, leave;
        std::string drawQuestion, drawText, drawYes, drawNo;
        std::string levelQuestion, levelText, levelYes, levelNo;
        std::array<std::string, 3> bars, seatNames, seatPieces, seatImages, seatCrosses, seatReasons;
        std::vector<std::string> points;
        friend bool operator==(const Parts&, const Parts&) = default;
    };
    Parts parts;

    int board = 0;
    int seats = 2;
    int language = 0; // 0 English, 1 German
    // The height of the pieces' space (the board is 0…1000 square, the supply rows lie below).
    float spaceHeight = 1200;
    // Who stands on each point: a seat, or −1 for an empty point.
    std::vector<int> owners;
    // The seat whose bar is drawn as the one to move; −1 once the game is over.
    int turnSeat = -1;

    bool over = false;
    int winner = -1;
    DrawKind draw = DrawKind::None;
    std::string result; // "Player1 has won", "Draw"
    std::string reason; // why, in the game's own words where it has them

    // Play aids, for the person on this device.
    int selected = -1;
    std::vector<int> destinations;
    std::vector<int> removable;
    int lastFrom = -1;
    int lastTo = -1;
    int lastRemoved = -1;
    std::vector<int> closedMill; // the points of a mill the last move closed

    // The game's record so far, in the record format the rules write and read.
    std::string record;

    friend bool operator==(const GameFacts&, const GameFacts&) = default;
};

} // namespace quarnix::platform
