/*
 * Reads a call frame straight from its text in one forward pass and fills a req::Call as it goes.
 * readPlainCall drives a Reader, whose cursor moves on over whatever matched, and the first step
 * that returns false ends the attempt with nullopt. A half-filled call is dropped at that point,
 * so no step has to undo its work. The reader may be stricter than JSON, but it must not accept a
 * frame that the full parser would refuse or read differently.
 */
#include "QuickCall.h"

#include <charconv>
#include <cstdint>

namespace quarnix::rooms {

namespace {

// A cursor over the frame. Every step that meets something unusual gives up (returns false), and
// the full parser reads the frame instead: escapes, non-ASCII text, fractions, exponents, member
// references, unknown or repeated keys.
class Reader {
  public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    // A mismatch consumes only the white space before it, so the caller can still try something
    // else at the same place.
    bool take(char c) {
        skipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    bool atEnd() {
        skipSpace();
        return p_ == end_;
    }

    // A string of printable ASCII without escapes.
    bool string(std::string_view& out) {
        if (!take('"')) return false;
        const char* start = p_;
        while (p_ != end_ && *p_ != '"') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c >= 0x7f || c == '\\') return false;
            ++p_;
        }
        if (p_ == end_) return false;
        // The view points into the frame's own text, so whatever has to outlive the frame must be
        // copied out of it.
        out = std::string_view(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        return true;
    }

    // What follows the word is not checked here: in [truex] the word matches, and the x then fails
    // the closing take in args.
    bool literal(std::string_view word) {
        skipSpace();
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    // A JSON integer (no leading zeros, no fraction or exponent) that fits 32 bits.
    bool integer(std::int32_t& out) {
        skipSpace();
        const char* start = p_;
        if (p_ != end_ && *p_ == '-') ++p_;
        const char* digits = p_;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        const auto count = p_ - digits;
        // A lone minus has no digits and is refused; 0 passes, 01 does not.
        if (count == 0 || (count > 1 && *digits == '0')) return false;
        if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
        // from_chars reports overflow: 2147483647 is read, 2147483648 is left to the full parser.
        auto [stop, ec] = std::from_chars(start, p_, out);
        return ec == std::errc() && stop == p_;
    }

    bool args(std::vector<Arg>& out, std::size_t maxArgs) {
        if (!take('[')) return false;
        if (take(']')) return true;
        do {
            // Checked before the value is read: with maxArgs 2, [1,2,3] gives up on reaching the
            // 3, and with 0 only [] passes.
            if (out.size() == maxArgs) return false;
            std::int32_t v = 0;
            // integer has to be tried last, because unlike literal it can move the cursor past
            // digits before it fails.
            if (literal("true"))
                out.push_back({Arg::Kind::Bool, 1});
            else if (literal("false"))
                out.push_back({Arg::Kind::Bool, 0});
            else if (literal("null"))
                out.push_back({Arg::Kind::NoMember, 0});
            else if (integer(v))
                out.push_back({Arg::Kind::Int, v});
            else
                return false;
        } while (take(','));
        return take(']');
    }

  private:
    const char* p_;
    const char* end_;
};

std::optional<Target> targetNamed(std::string_view name) {
    if (name == "others") return Target::Others;
    if (name == "othersBuffered") return Target::OthersBuffered;
    if (name == "master") return Target::Master;
    if (name == "all") return Target::All;
    return std::nullopt;
}

} // namespace

std::optional<req::Call> readPlainCall(std::string_view text, const MessageLimits& limits) {
    Reader in(text);
    if (!in.take('{')) return std::nullopt;
    req::Call call;
    bool type = false, target = false, name = false, args = false;
    call.args.reserve(limits.maxArgs < 8 ? limits.maxArgs : 8);
    do {
        std::string_view key, value;
        if (!in.string(key) || !in.take(':')) return std::nullopt;
        if (key == "args") {
            if (args || !in.args(call.args, limits.maxArgs)) return std::nullopt;
            args = true;
            // In a do-while loop, continue still evaluates the condition, so the comma after the
            // array is consumed as usual.
            continue;
        }
        if (!in.string(value)) return std::nullopt;
        // A repeated key fails its flag test and ends in the last branch, as an unknown key does.
        if (key == "type" && !type && value == "call") {
            type = true;
        } else if (key == "target" && !target) {
            auto t = targetNamed(value);
            if (!t) return std::nullopt;
            call.target = *t;
            target = true;
        } else if (key == "name" && !name) {
            if (value.empty() || value.size() > limits.maxCallName || !isOperationName(value))
                return std::nullopt;
            call.name = value;
            name = true;
        } else {
            return std::nullopt;
        }
    } while (in.take(','));
    // args may be absent, which leaves the list empty; the other three keys are required, in any
    // order.
    if (!in.take('}') || !in.atEnd() || !type || !target || !name) return std::nullopt;
    return call;
}

} // namespace quarnix::rooms
