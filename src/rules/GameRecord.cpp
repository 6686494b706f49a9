/*
 * Turns a game into text and back, and replays it on a board. Writing goes through recordTokens,
 * which lays the entries out in seat slots and numbered rounds, and writeRecord prints the header
 * tags and then those tokens. Reading runs the other way: the tags come first, then the start
 * position, which depends on them, then the moves. RecordReplay plays each entry as it is read, so
 * a text is accepted only if the rules accept its turns, and the entries get their piece numbers
 * from the board on the way. Seats count from 0 in memory and from 1 in the text.
 */
#include "rules/GameRecord.h"

#include "rules/PointNames.h"
#include "rules/RemovalPhase.h"

#include <charconv>

namespace quarnix {

// The index is tested before it is lowered, so the unsigned counter stops at 0 instead of
// wrapping. Out entries are skipped; a record without a turn gives nullopt.
std::optional<std::size_t> GameRecord::lastTurn() const {
    for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i].kind == RecordEntry::Kind::Turn) return i;
    return std::nullopt;
}

// Without a start position this is the empty board with every piece still in hand. With one, the
// counters, piece numbers and stolen list are rebuilt from owners and counts, because a start
// position keeps no piece numbers.
MillBoard startBoard(const GameRecord& record) {
    const RecordHeader& header = record.header;
    MillBoard board;
    board.useGeometry(geometryOf(header.options.board), header.pieces);
    // CurrentPlayerStones counts the pieces a seat still owns, in hand or on the board. A third
    // seat that is not in the game stays at 0, which gameOverByPieces relies on.
    for (int seat = 0; seat < seatCount(header.options.CountofPlayer); ++seat)
        board.CurrentPlayerStones[seat] = header.pieces;
    if (!record.start) return board;
    // The pieces on the board are each seat's first placed ones, in point order; its other placed
    // pieces were removed.
    const StartPosition& start = *record.start;
    std::array<int, 3> onBoard{};
    for (int point = 0; point < board.FieldSize; ++point) {
        const int seat = start.owners[point];
        if (seat < 0 || seat > 2) continue;
        // Numbers run within the seat's own block: the third piece found for seat 1 gets 13·1 + 2
        // = 15.
        const int piece = PiecesPerSeatSlot * seat + onBoard[seat]++;
        board.Field[point] = {seat, piece};
        board.stonePos[piece] = point;
    }
    for (int seat = 0; seat < 3; ++seat) {
        board.StonesSet[seat] = start.placed[seat];
        board.PlayerMills[seat] = start.mills[seat];
        // Pieces on the board plus those in hand: with 9 pieces, 7 placed and 5 on the board, the
        // seat owns 5 + 9 − 7 = 7.
        if (seat < seatCount(header.options.CountofPlayer))
            board.CurrentPlayerStones[seat] = onBoard[seat] + header.pieces - start.placed[seat];
        // The placed numbers that found no point count as stolen. For seat 1 with 5 on the board
        // and 7 placed, these are 13 + 5 = 18 and 13 + 6 = 19.
        for (int k = onBoard[seat]; k < start.placed[seat]; ++k)
            board.StealedStones[board.CountOfStealedStones++] = PiecesPerSeatSlot * seat + k;
    }
    return board;
}

// Keeps owners and counters only. Which numbered piece stands where is lost, so startBoard may
// number the pieces differently from the board given here.
StartPosition startPositionOf(const MillBoard& board, int toMove) {
    StartPosition start;
    start.owners.fill(-1);
    for (int point = 0; point < board.FieldSize; ++point) start.owners[point] = board.Field[point][0];
    start.toMove = toMove;
    start.placed = board.StonesSet;
    start.mills = board.PlayerMills;
    return start;
}

int firstSeat(const GameRecord& record) {
    return record.start ? record.start->toMove : 0;
}

// One figure a seat, in seat order: three seats with winner 1 give 0-1-0. A winner outside the
// seats gives only zeros.
std::string winResult(int seats, int winner) {
    std::string result;
    for (int seat = 0; seat < seats; ++seat)
        result += std::string(seat ? "-" : "") + (seat == winner ? "1" : "0");
    return result;
}

std::string drawResult(int seats) {
    return seats == 3 ? "1/3-1/3-1/3" : "1/2-1/2";
}

// Two positions share a key when the same seats own the same points and as many pieces have been
// placed. Piece numbers stay out, so two pieces of one seat that swapped places make no
// difference. Seats are written from 0 here, unlike in the Position tag.
std::string positionKey(const MillBoard& board) {
    std::string key;
    for (int point = 0; point < board.FieldSize; ++point)
        key += board.Field[point][0] < 0 ? '.' : static_cast<char>('0' + board.Field[point][0]);
    for (int placed : board.StonesSet) key += " " + std::to_string(placed);
    return key;
}

// Works on a copy and empties only the grid, so the placed counts of the seats that are out still
// stand in the key.
std::string positionKeyWithout(const MillBoard& board, const std::array<bool, 3>& seatsOut) {
    MillBoard cleared = board;
    for (int point = 0; point < board.FieldSize; ++point)
        if (const int owner = board.ownerOf(point); owner >= 0 && seatsOut[static_cast<std::size_t>(owner)])
            cleared.Field[point] = {-1, -1};
    return positionKey(cleared);
}

// --- writing

namespace {

std::string yesNo(bool value) {
    return value ? "true" : "false";
}

std::string triple(const std::array<int, 3>& values, int seats) {
    std::string text;
    for (int seat = 0; seat < seats; ++seat) text += (seat ? "," : "") + std::to_string(values[seat]);
    return text;
}

// Needs record.start to be set. The four parts and their order have to match what readPosition
// splits, and owners are written as 1 to 3 where the key of positionKey has 0 to 2.
std::string positionText(const GameRecord& record) {
    const StartPosition& start = *record.start;
    const int seats = seatCount(record.header.options.CountofPlayer);
    std::string owners;
    for (int point = 0; point < geometryOf(record.header.options.board).FieldSize; ++point)
        owners += start.owners[point] < 0 ? '.' : static_cast<char>('1' + start.owners[point]);
    return owners + " " + std::to_string(start.toMove + 1) + " " + triple(start.placed, seats) + " " +
           triple(start.mills, seats);
}

} // namespace

// A placement is the bare point, a move or jump is from-to, and each removal adds an x and its
// point. Jumps get no mark of their own, since the replay finds out from the position which of the
// two it is.
std::string turnText(int board, const RecordEntry& entry) {
    if (entry.kind == RecordEntry::Kind::Out) return "out:" + std::to_string(entry.seat + 1);
    std::string text;
    if (entry.move.kind != MoveKind::Placement) text = pointName(board, entry.move.from) + "-";
    text += pointName(board, entry.move.to);
    for (const Move& removal : entry.removals) text += "x" + pointName(board, removal.from);
    return text;
}

std::string writeRecord(const GameRecord& record) {
    const RecordHeader& h = record.header;
    const int seats = seatCount(h.options.CountofPlayer);
    std::string text;
    // Quotes and backslashes get a backslash in front. The reader takes the character after a
    // backslash as it stands, so both come back unchanged.
    auto tag = [&text](const std::string& name, const std::string& value) {
        std::string escaped;
        for (char c : value) {
            if (c == '"' || c == '\\') escaped += '\\';
            // A tag is one line: a line break in a name would end it.
            escaped += c == '\n' || c == '\r' ? ' ' : c;
        }
        text += "[" + name + " \"" + escaped + "\"]\n";
    };
    tag("Board", std::to_string(h.options.board));
    tag("Seats", std::to_string(seats));
    tag("Pieces", std::to_string(h.pieces));
    tag("Jump", yesNo(h.options.Jump));
    tag("MultiSteal", yesNo(h.options.MultiSteal));
    tag("MorabarabaMultiSteal", yesNo(h.options.MorabarabaMultiSteal));
    tag("CrackMills", yesNo(h.options.CrackMills));
    tag("FairPlay", yesNo(h.options.FairPlay));
    tag("Online", yesNo(h.options.onlinegame));
    for (int seat = 0; seat < seats; ++seat) {
        tag("Player" + std::to_string(seat + 1), h.players[seat]);
        tag("Level" + std::to_string(seat + 1), h.levels[seat]);
    }
    tag("Date", h.date);
    tag("Result", h.result);
    tag("Reason", h.reason);
    // Left out for a game from the empty board; the reader then leaves start unset too.
    if (record.start) tag("Position", positionText(record));
    text += "\n";

    // One round a line.
    int round = 0;
    // Tokens count rounds from 1 and round starts at 0, so the first token opens the first line. A
    // record without entries ends after the blank line.
    for (const RecordToken& token : recordTokens(record)) {
        if (token.round != round) {
            if (round > 0) text += "\n";
            round = token.round;
            text += std::to_string(round) + ".";
        }
        text += " " + token.text;
    }
    if (round > 0) text += "\n";
    return text;
}

// Lays the entries out as the text shows them. With two seats and seat 0 first, turns by seats 0,
// 1 and 1 give round 1 with both turns, then round 2 with "--" for seat 0 followed by seat 1's
// turn.
std::vector<RecordToken> recordTokens(const GameRecord& record) {
    const int seats = seatCount(record.header.options.CountofPlayer);
    // The seats take turns from the first mover, "--" for a seat that had no turn; a round begins
    // at the first mover's slot.
    const int first = firstSeat(record);
    std::vector<RecordToken> tokens;
    int slot = first;
    int round = 0;
    bool roundOpen = false;
    // A seat leaving takes up no slot, so several tokens may fall on the first mover's slot.
    // roundOpen lets only the first of them start a round; the turn after an out token stays in
    // the same one.
    auto token = [&](std::optional<std::size_t> entry, std::string text) {
        if (slot == first && !roundOpen) {
            ++round;
            roundOpen = true;
        }
        // The column is counted from the first mover: with three seats and seat 2 first, seat 0
        // stands in column (0 − 2 + 3) % 3 = 1.
        tokens.push_back({round, (slot - first + seats) % seats, entry, std::move(text)});
    };
    auto nextSlot = [&] {
        slot = (slot + 1) % seats;
        if (slot == first) roundOpen = false;
    };
    for (std::size_t i = 0; i < record.entries.size(); ++i) {
        const RecordEntry& entry = record.entries[i];
        if (entry.kind == RecordEntry::Kind::Out) {
            token(i, turnText(record.header.options.board, entry));
            continue;
        }
        // Fills the slots up to the seat that moved. The guard ends the loop after one full
        // circle, should the entry name a seat the game does not have.
        for (int guard = 0; slot != entry.seat && guard < seats; ++guard) {
            token(std::nullopt, "--");
            nextSlot();
        }
        token(i, turnText(record.header.options.board, entry));
        nextSlot();
    }
    return tokens;
}

// --- reading

namespace {

// A piece of the input with the place where it starts, both counted from 1. The text is a view
// into the string being read.
struct Token {
    std::string_view text;
    int line = 1;
    int column = 1;
};

// A single pass over the text with one cursor. The first fault ends the read and is returned
// instead of the record, so a half-filled record does not get out.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // The order is fixed: the position can be checked only once board, seats and pieces are known,
    // and the moves need the start board made from all of these.
    std::variant<GameRecord, RecordError> read() {
        if (auto error = readHeader()) return *error;
        if (auto error = checkHeader()) return *error;
        if (auto error = readMoves()) return *error;
        return record_;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    int column_ = 1;
    GameRecord record_;
    bool sawBoard_ = false;
    bool sawSeats_ = false;
    std::string position_;
    Token positionTag_;

    static RecordError fault(const Token& where, std::string reason) {
        return {where.line, where.column, std::move(reason)};
    }
    RecordError faultHere(std::string reason) const { return {line_, column_, std::move(reason)}; }

    bool atEnd() const { return at_ >= text_.size(); }
    char peek() const { return text_[at_]; }
    // The cursor moves only through here, which keeps line and column in step with it. Must not be
    // called at the end of the text.
    void advance() {
        if (text_[at_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        ++at_;
    }
    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n')) advance();
    }
    // Stops at white space, a closing bracket or a quote, and may return an empty token without
    // moving. Callers have to treat that as a fault, or they would read the same character again.
    Token word() {
        Token token{{}, line_, column_};
        const std::size_t start = at_;
        while (!atEnd() && peek() != ' ' && peek() != '\t' && peek() != '\r' && peek() != '\n' &&
               peek() != ']' && peek() != '"')
            advance();
        token.text = text_.substr(start, at_ - start);
        return token;
    }

    // Reads tags in whatever order they come and stops at the first character that opens no tag,
    // where the moves begin.
    std::optional<RecordError> readHeader() {
        for (;;) {
            skipSpace();
            if (atEnd() || peek() != '[') return std::nullopt;
            advance();
            const Token name = word();
            if (name.text.empty()) return fault(name, "a tag needs a name");
            skipSpace();
            if (atEnd()) return faultHere("the record ends inside a tag");
            if (peek() != '"') return faultHere("a tag's value is written in double quotes");
            advance();
            // Marks the first character after the quote, so a fault in the value points at the
            // value and not at the tag's name. Its text stays empty; the unescaped value is in
            // content.
            const Token value{{}, line_, column_};
            std::string content;
            for (;;) {
                if (atEnd() || peek() == '\n') return faultHere("the record ends inside a tag's value");
                if (peek() == '"') break;
                // Steps over the backslash and lets the next character in unexamined, so an
                // escaped quote does not end the value.
                if (peek() == '\\') {
                    advance();
                    if (atEnd()) return faultHere("the record ends inside a tag's value");
                }
                content += peek();
                advance();
            }
            advance();
            skipSpace();
            if (atEnd()) return faultHere("the record ends inside a tag");
            if (peek() != ']') return faultHere("a tag ends with ]");
            advance();
            if (auto error = takeTag(name, value, content)) return error;
        }
    }

    // The whole text has to be the number: an empty text, "7a", a leading plus or a value too
    // large for int gives nullopt. A minus is accepted, so callers check the lower bound
    // themselves.
    static std::optional<int> number(std::string_view text) {
        int value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
        return value;
    }

    // Stores one tag in the header. A tag given twice keeps its later value, and an unknown name
    // is a fault, so a misspelt option does not quietly leave the default in force.
    std::optional<RecordError> takeTag(const Token& name, const Token& value, const std::string& content) {
        RecordHeader& h = record_.header;
        auto integer = [&](int& into, int low, int high) -> std::optional<RecordError> {
            const auto n = number(content);
            if (!n || *n < low || *n > high)
                return fault(value, std::string(name.text) + " is a number from " + std::to_string(low) +
                                        " to " + std::to_string(high));
            into = *n;
            return std::nullopt;
        };
        auto boolean = [&](bool& into) -> std::optional<RecordError> {
            if (content != "true" && content != "false")
                return fault(value, std::string(name.text) + " is true or false");
            into = content == "true";
            return std::nullopt;
        };
        const std::string_view n = name.text;
        if (n == "Board") {
            sawBoard_ = true;
            return integer(h.options.board, 0, BoardCount - 1);
        }
        if (n == "Seats") {
            sawSeats_ = true;
            return integer(h.options.CountofPlayer, 2, 3);
        }
        // Below three pieces a seat would be out before its first turn, and above
        // PiecesPerSeatSlot its piece numbers would run into the next seat's block.
        if (n == "Pieces") return integer(h.pieces, 3, PiecesPerSeatSlot);
        if (n == "Jump") return boolean(h.options.Jump);
        if (n == "MultiSteal") return boolean(h.options.MultiSteal);
        if (n == "MorabarabaMultiSteal") return boolean(h.options.MorabarabaMultiSteal);
        if (n == "CrackMills") return boolean(h.options.CrackMills);
        if (n == "FairPlay") return boolean(h.options.FairPlay);
        if (n == "Online") return boolean(h.options.onlinegame);
        // Tags for a third player are taken even in a game of two, as the Seats tag may still
        // follow.
        for (int seat = 0; seat < 3; ++seat) {
            const std::string index = std::to_string(seat + 1);
            if (n == "Player" + index) {
                h.players[seat] = content;
                return std::nullopt;
            }
            if (n == "Level" + index) {
                h.levels[seat] = content;
                return std::nullopt;
            }
        }
        if (n == "Date") {
            h.date = content;
            return std::nullopt;
        }
        if (n == "Result") {
            h.result = content;
            return std::nullopt;
        }
        if (n == "Reason") {
            h.reason = content;
            return std::nullopt;
        }
        // Only kept for now: its length depends on Board and its counts on Seats and Pieces, which
        // may come later in the header.
        if (n == "Position") {
            position_ = content;
            positionTag_ = value;
            return std::nullopt;
        }
        return fault(name, "unknown tag " + std::string(n));
    }

    // Board and Seats are required; an option without a tag keeps the header's default. An empty
    // Position value counts as no position.
    std::optional<RecordError> checkHeader() {
        if (!sawBoard_) return faultHere("the Board tag is missing");
        if (!sawSeats_) return faultHere("the Seats tag is missing");
        if (position_.empty()) return std::nullopt;
        return readPosition();
    }

    // "<owner of each point> <seat to move> <placed per seat> <mills per seat>"
    std::optional<RecordError> readPosition() {
        const int seats = seatCount(record_.header.options.CountofPlayer);
        const int points = geometryOf(record_.header.options.board).FieldSize;
        std::vector<std::string_view> parts;
        std::string_view rest = position_;
        // Each single space ends a part, so a doubled space yields an empty part and the count of
        // four fails.
        while (!rest.empty()) {
            const auto space = rest.find(' ');
            parts.push_back(rest.substr(0, space));
            rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
        }
        const auto wrong = [&](const std::string& why) { return fault(positionTag_, "Position: " + why); };
        if (parts.size() != 4) return wrong("owners, seat to move, placed pieces and mills, apart by spaces");
        StartPosition start;
        start.owners.fill(-1);
        if (static_cast<int>(parts[0].size()) != points)
            return wrong("one owner for each of the " + std::to_string(points) + " points");
        for (int point = 0; point < points; ++point) {
            const char c = parts[0][point];
            if (c == '.') continue;
            // With two seats the owners are '1' and '2', stored as 0 and 1.
            if (c < '1' || c >= '1' + seats) return wrong("an owner is a seat number or .");
            start.owners[point] = c - '1';
        }
        const auto mover = number(parts[1]);
        if (!mover || *mover < 1 || *mover > seats) return wrong("no such seat to move");
        start.toMove = *mover - 1;
        auto perSeat = [&](std::string_view list, std::array<int, 3>& into, int high) {
            int seat = 0;
            while (seat < seats) {
                const auto comma = list.find(',');
                const auto value = number(list.substr(0, comma));
                if (!value || *value < 0 || *value > high) return false;
                into[seat++] = *value;
                if (comma == std::string_view::npos) break;
                list = list.substr(comma + 1);
            }
            return seat == seats && list.find(',') == std::string_view::npos;
        };
        if (!perSeat(parts[2], start.placed, record_.header.pieces))
            return wrong("placed pieces, one count a seat");
        if (!perSeat(parts[3], start.mills, MaxMills)) return wrong("mills, one count a seat");
        std::array<int, 3> onBoard{};
        for (int point = 0; point < points; ++point)
            if (start.owners[point] >= 0) ++onBoard[start.owners[point]];
        // startBoard takes the difference of these two counts as the pieces stolen, so it must not
        // be negative.
        for (int seat = 0; seat < seats; ++seat)
            if (onBoard[seat] > start.placed[seat]) return wrong("more pieces on the board than placed");
        record_.start = start;
        return std::nullopt;
    }

    // Follows the same slots and rounds as recordTokens, so a change to one needs the same change
    // in the other. Each turn is played as soon as it is read, and the next is judged on the
    // position it leaves.
    std::optional<RecordError> readMoves() {
        const int seats = seatCount(record_.header.options.CountofPlayer);
        const int board = record_.header.options.board;
        const int first = firstSeat(record_);
        RecordReplay replay(record_);
        int slot = first;
        int round = 0;
        bool expectNumber = true;
        for (;;) {
            skipSpace();
            if (atEnd()) return std::nullopt;
            const Token token = word();
            if (token.text.empty()) return fault(token, "unexpected character");
            // Due at the start and each time the slot comes back to the first mover. The numbers
            // have to run on without a gap from "1.".
            if (expectNumber) {
                const std::string wanted = std::to_string(round + 1) + ".";
                if (token.text != wanted) return fault(token, "expected the move number " + wanted);
                ++round;
                expectNumber = false;
                continue;
            }
            RecordEntry entry;
            entry.line = token.line;
            entry.column = token.column;
            // Leaves the slot alone, because the seat that leaves need not be the one whose turn
            // it is.
            if (token.text.substr(0, 4) == "out:") {
                const auto seat = number(token.text.substr(4));
                if (!seat || *seat < 1 || *seat > seats) return fault(token, "no such seat leaving");
                entry.kind = RecordEntry::Kind::Out;
                entry.seat = *seat - 1;
                if (const char* why = replay.play(entry)) return fault(token, why);
                record_.entries.push_back(entry);
                continue;
            }
            if (token.text == "--") {
                // A seat may pass only when it is blocked or out. The piece count is needed as
                // well, since canMove says true for a seat with unplaced pieces even when it owns
                // fewer than three.
                if (replay.board().canMove(slot, record_.header.options.Jump) &&
                    replay.board().CurrentPlayerStones[slot] >= 3)
                    return fault(token, "seat " + std::to_string(slot + 1) + " can move and does not pass");
            } else {
                entry.seat = slot;
                if (auto error = readTurn(token, board, entry)) return error;
                if (const char* why = replay.play(entry)) {
                    // A fault of the removals points at the end of the move, where one is missing.
                    const bool atRemoval = std::string_view(why).find("removal") != std::string_view::npos;
                    // The reasons are told apart by their wording: those playTurn gives for
                    // removals contain the word "removal", and a new one must too if it is to
                    // point here.
                    Token where = token;
                    if (atRemoval) where.column += static_cast<int>(token.text.size());
                    return fault(where, std::string(why));
                }
                // Stored only after play has filled in the pieces and the kind of move; until then
                // the entry holds just the points that were read.
                record_.entries.push_back(entry);
            }
            slot = (slot + 1) % seats;
            if (slot == first) expectNumber = true;
        }
    }

    // Splits one turn into points. In "a-bxc" the x is at 3 and the dash at 1, which gives from a,
    // to b and the removal c, with faults placed at offsets 0, 2 and 4. Whether the move is legal
    // is left to the replay.
    std::optional<RecordError> readTurn(const Token& token, int board, RecordEntry& entry) {
        const std::string_view text = token.text;
        // Point names hold no x or -, so the move splits at them.
        const std::size_t firstX = text.find('x');
        const std::string_view movePart = text.substr(0, firstX);
        const std::size_t dash = movePart.find('-');
        auto point = [&](std::string_view name, std::size_t offset) -> std::variant<int, RecordError> {
            Token at = token;
            at.column += static_cast<int>(offset);
            if (name.empty()) return fault(at, "a point name is missing");
            const auto p = pointNamed(board, name);
            if (!p) return fault(at, "no point " + std::string(name) + " on board " + std::to_string(board));
            return *p;
        };
        if (dash == std::string_view::npos) {
            auto to = point(movePart, 0);
            if (auto* error = std::get_if<RecordError>(&to)) return *error;
            // No dash means a placement, which has no point of origin.
            entry.move = {MoveKind::Placement, entry.seat, -1, std::get<int>(to), -1};
        } else {
            auto from = point(movePart.substr(0, dash), 0);
            if (auto* error = std::get_if<RecordError>(&from)) return *error;
            auto to = point(movePart.substr(dash + 1), dash + 1);
            if (auto* error = std::get_if<RecordError>(&to)) return *error;
            entry.move = {MoveKind::Move, entry.seat, std::get<int>(from), std::get<int>(to), -1};
        }
        std::size_t at = firstX;
        // Each name runs from one x to the next or to the end. In "axbxc" the first pass takes b
        // between 1 and 3, the second takes c after 3. An x with nothing behind it is a missing
        // name.
        while (at != std::string_view::npos) {
            const std::size_t next = text.find('x', at + 1);
            auto removed =
                point(text.substr(at + 1, next == std::string_view::npos ? next : next - at - 1), at + 1);
            if (auto* error = std::get_if<RecordError>(&removed)) return *error;
            if (entry.removals.size() == MaxRemovalsPerTurn)
                return fault(token, "more removals than any move earns");
            entry.removals.push_back(Move::removal(entry.seat, -1, std::get<int>(removed)));
            at = next;
        }
        return std::nullopt;
    }
};

} // namespace

std::variant<GameRecord, RecordError> readRecord(std::string_view text) {
    return Reader(text).read();
}

// --- replay

RecordReplay::RecordReplay(const GameRecord& record)
    : options_(record.header.options), board_(startBoard(record)) {}

// Returns nullptr when the entry was played, else the reason it was refused. It writes to the
// entry as well as the board. A turn can be refused over its removals after its move has been
// made, so the board is then no longer the one before the turn.
const char* RecordReplay::play(RecordEntry& entry) {
    if (entry.kind == RecordEntry::Kind::Out) {
        const int seat = entry.seat;
        // Offline a seat leaves only when it is short of pieces or blocked; online a player may
        // leave at any point of the game.
        const bool out = board_.CurrentPlayerStones[seat] < 3 || !board_.canMove(seat, options_.Jump);
        if (!out && !options_.onlinegame) return "that seat is still in the game";
        for (int point = 0; point < board_.FieldSize; ++point)
            if (board_.Field[point][0] == seat)
                applyRemoval(board_, Move::removal(seat, board_.Field[point][1], point));
        // A player who left the room takes every piece along, placed or not.
        if (options_.onlinegame) board_.CurrentPlayerStones[seat] = 0;
        return nullptr;
    }
    return playTurn(entry);
}

// Checks the move before making it, then holds the removals against what the mill earned. Too many
// are refused, and too few only while there is still a piece that may be taken.
const char* RecordReplay::playTurn(RecordEntry& entry) {
    const int seat = entry.seat;
    if (board_.CurrentPlayerStones[seat] < 3) return "that seat is out of the game";
    // Where the record only names points, the position names the piece and whether it is a jump.
    const Move move = moveFor(board_, seat, entry.move.from, entry.move.to);
    if (const char* why = illegalBecause(board_, move, options_)) return why;
    entry.move = move;
    // countNewMill sets this only for a new mill with multi-removal on, so a count left over from
    // an earlier turn would otherwise be added to this one.
    board_.StonesToStealAdditional = 0;
    const bool mill = applyMove(board_, move, options_);
    if (!mill) return entry.removals.empty() ? nullptr : "a removal without a mill";

    // Who may be robbed, read as the game reads it at the start of the removal phase.
    const RemovalRights owed = settleOwedRemovals(board_, seat, options_);
    if (owed.empty()) return entry.removals.empty() ? nullptr : "a removal where nothing may be taken";
    RemovalPhase phase;
    // One removal for the mill itself plus the extras: two mills closed by one move under
    // multi-removal leave 1 extra, so 2 unless settling lowered it.
    phase.begin(removalOverAllOwed(board_, seat, options_), board_.StonesToStealAdditional + 1);
    for (Move& removal : entry.removals) {
        if (phase.over()) return "a removal more than the move earned";
        const int point = removal.from;
        if (!phase.mayTake(board_.Field[point][0], point))
            return "a removal of a piece that may not be taken";
        phase.take(board_.Field[point][0], options_);
        // The record gave only the point. The piece number is read off the grid before
        // applyRemoval changes the board, and the completed removal goes back into the entry.
        removal = Move::removal(seat, board_.Field[point][1], point);
        applyRemoval(board_, removal);
    }
    // A removal that leaves a single seat in the game ends it: what else the move earned lapses.
    if (!phase.over() && !gameOverByPieces(board_.CurrentPlayerStones))
        for (int point = 0; point < board_.FieldSize; ++point)
            if (phase.mayTake(board_.Field[point][0], point)) return "a removal is missing";
    return nullptr;
}

// Count 0 gives the start position, and a count past the end gives the final one. Each entry is
// copied because play writes to it. The reasons play returns are not looked at, so the record
// should be one that already replays without a fault.
MillBoard positionAfter(const GameRecord& record, std::size_t count) {
    RecordReplay replay(record);
    for (std::size_t i = 0; i < count && i < record.entries.size(); ++i) {
        RecordEntry entry = record.entries[i];
        replay.play(entry);
    }
    return replay.board();
}

} // namespace quarnix
