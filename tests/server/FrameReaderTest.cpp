// The connection's reader of client frames: what it hands over, in order, for the frames a client
// may send, and the close code for each fault, also when the bytes come in pieces.

#include "FrameReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quarnix::rooms {
namespace {

using Kind = FrameReader::Kind;

// A client frame: first byte (FIN, RSV, opcode) as given, masked with a fixed key unless told not to.
std::string frame(unsigned char first, const std::string& payload, bool masked = true) {
    std::string f(1, static_cast<char>(first));
    // The top bit of the second byte says that the frame is masked; the low seven bits hold the
    // length or a marker for a longer one.
    const unsigned char mask = masked ? 0x80 : 0;
    if (payload.size() < 126) {
        f += static_cast<char>(mask | payload.size());
    } else if (payload.size() <= 0xffff) {
        // Marker 126 announces a 16-bit length, high byte first: a masked payload of 300 bytes
        // gives fe 01 2c.
        f += static_cast<char>(mask | 126);
        f += static_cast<char>(payload.size() >> 8);
        f += static_cast<char>(payload.size() & 0xff);
    } else {
        f += static_cast<char>(mask | 127);
        // The widening to 64 bits matters where size_t has 32, since shifting by 56 would then be
        // undefined.
        for (int i = 7; i >= 0; --i)
            f += static_cast<char>(static_cast<std::uint64_t>(payload.size()) >> (8 * i));
    }
    if (!masked) return f + payload;
    const std::array<unsigned char, 4> key{0x37, 0xfa, 0x21, 0x3d};
    for (unsigned char k : key) f += static_cast<char>(k);
    // The key repeats every four bytes, counted from the start of the payload and not of the
    // frame.
    for (std::size_t i = 0; i < payload.size(); ++i) f += static_cast<char>(payload[i] ^ key[i % 4]);
    return f;
}

struct Seen {
    Kind kind;
    std::string payload;
    std::uint16_t code;
    // Comparing whole vectors of Seen needs this operator, and the stream operator below lets a
    // failed comparison print readable entries.
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{kind " << static_cast<int>(s.kind) << ", \"" << s.payload << "\", " << s.code << "}";
}

// Feeds the bytes in pieces of `piece` bytes (0: all at once), keeping the unused rest as the
// connection does.
std::vector<Seen> readAll(const std::string& bytes, std::size_t piece = 0, std::size_t maxMessage = 64) {
    FrameReader reader(maxMessage);
    std::vector<Seen> seen;
    std::string pending;
    for (std::size_t at = 0; at < bytes.size() && !reader.stopped();) {
        // With piece 0 the first pass takes everything and the loop ends. Otherwise the last piece
        // may be shorter: 13 bytes in pieces of 5 go in as 5, 5 and 3.
        const std::size_t n = piece == 0 ? bytes.size() : std::min(piece, bytes.size() - at);
        pending += bytes.substr(at, n);
        at += n;
        const std::size_t used =
            reader.read(pending.data(), pending.size(), [&](const FrameReader::Message& m) {
                // The payload is copied into a string of its own because the buffer it came from
                // is changed right after the read.
                seen.push_back({m.kind, std::string(m.payload), m.code});
            });
        // Only what the reader used is dropped. The start of an incomplete frame stays at the
        // front, and the next piece is appended to it.
        pending.erase(0, used);
    }
    return seen;
}

TEST(FrameReader, KnownBytesOfTheProtocolsOwnExample) {
    // A masked "Hello" exactly as the WebSocket protocol's own example gives it.
    const std::string hello("\x81\x85\x37\xfa\x21\x3d\x7f\x9f\x4d\x51\x58", 11);
    // The bytes are 81 for a final text frame, 85 for masked with length 5, then four of key and
    // five of payload, 11 in all.
    EXPECT_EQ(readAll(hello), (std::vector<Seen>{{Kind::Text, "Hello", 0}}));
    // This ties the frame helper to known bytes, so the tests built on it do not merely agree with
    // themselves.
    EXPECT_EQ(frame(0x81, "Hello"), hello);
}

TEST(FrameReader, FramesAreHandedOverInOrderWhateverThePieces) {
    const std::string big(300, 'x'); // a 16-bit length
    // The pong sits between the fragments of a text and must come out before it, as the text is
    // complete only with "ment". The close payload is two literals because the b of "bye" would
    // otherwise be read as another hex digit of \xe8. Its code 03 e8 is 1000.
    const std::string bytes = frame(0x81, "one") + frame(0x89, "ping") + frame(0x01, "fr") +
                              frame(0x8a, "pong between") + frame(0x00, "ag") + frame(0x80, "ment") +
                              frame(0x82, std::string("\x00\xff", 2)) + frame(0x81, big) + frame(0x81, "") +
                              frame(0x88, "\x03\xe8"
                                          "bye");
    const std::vector<Seen> want{{Kind::Text, "one", 0},
                                 {Kind::Ping, "ping", 0},
                                 {Kind::Pong, "pong between", 0},
                                 {Kind::Text, "fragment", 0},
                                 {Kind::Binary, std::string("\x00\xff", 2), 0},
                                 {Kind::Text, big, 0},
                                 {Kind::Text, "", 0},
                                 {Kind::Close, "bye", 1000}};
    // The limit is raised to 1000 because the 300-byte text would exceed the default of 64.
    for (std::size_t piece : {0, 1, 2, 5, 13})
        EXPECT_EQ(readAll(bytes, piece, 1000), want) << "pieces of " << piece;
}

TEST(FrameReader, FaultsEndTheReadingWithTheirCloseCode) {
    struct Case {
        const char* what;
        std::string bytes;
        std::uint16_t code;
    };
    // Sizes sit just past their limits: 126 for a control frame, 65 for a message, and 40 + 25 =
    // 65 for fragments that are each small enough alone. The bytes e2 82 are a valid start of a
    // character, and only the 28 in the next fragment spoils it. The close code 03 ed is 1005,
    // which may not be sent.
    const std::vector<Case> cases{
        {"unmasked", frame(0x81, "{}", false), 1002},
        {"reserved bit", frame(0xc1, "{}"), 1002},
        {"unknown opcode", frame(0x83, "{}"), 1002},
        {"unknown control opcode", frame(0x8b, ""), 1002},
        {"continuation with nothing to continue", frame(0x80, "x"), 1002},
        {"new message inside a fragmented one", frame(0x01, "a") + frame(0x81, "b"), 1002},
        {"fragmented control frame", frame(0x09, "p"), 1002},
        {"control frame over 125 bytes", frame(0x89, std::string(126, 'p')), 1002},
        {"length not in its shortest form", std::string("\x81\xfe\x00\x05\0\0\0\0hello", 13), 1002},
        {"close with one byte", frame(0x88, "\x03"), 1002},
        {"close with a code no one may send", frame(0x88, "\x03\xed"), 1002},
        {"close reason not UTF-8", frame(0x88, "\x03\xe8\xff"), 1007},
        {"text not UTF-8", frame(0x81, "\xc3\x28"), 1007},
        {"fragmented text not UTF-8 once whole", frame(0x01, "\xe2\x82") + frame(0x80, "\x28"), 1007},
        {"too big", frame(0x81, std::string(65, 'x')), 1009},
        {"too big in fragments", frame(0x01, std::string(40, 'x')) + frame(0x80, std::string(25, 'x')), 1009},
    };
    for (const Case& c : cases) {
        // A good frame follows each fault, so a single entry shows both that the fault was
        // reported once and that nothing was handed over after it.
        const auto seen = readAll(c.bytes + frame(0x81, "after"));
        ASSERT_EQ(seen.size(), 1u) << c.what;
        EXPECT_EQ(seen[0].kind, Kind::Fail) << c.what;
        EXPECT_EQ(seen[0].code, c.code) << c.what;
    }
    // Too big is known from the header: the reader does not wait for a payload it would refuse.
    FrameReader reader(64);
    // 70000 is above 0xffff, so the header takes 14 bytes: two to begin with, eight of length and
    // four of key. The cut leaves no payload byte at all.
    std::string header = frame(0x81, std::string(70000, 'x')).substr(0, 14);
    std::vector<Seen> seen;
    reader.read(header.data(), header.size(), [&](const FrameReader::Message& m) {
        seen.push_back({m.kind, "", m.code});
    });
    EXPECT_EQ(seen, (std::vector<Seen>{{Kind::Fail, "", 1009}}));
}

TEST(FrameReader, ACloseWithoutACodeAndNothingAfterTheClose) {
    // An empty close is reported as 1005, the code that stands for "none given". Both frames
    // arrive in one read call, so the reader itself has to ignore the late one; the loop's check
    // of stopped() comes too late for that.
    EXPECT_EQ(readAll(frame(0x88, "") + frame(0x81, "late")), (std::vector<Seen>{{Kind::Close, "", 1005}}));
}

} // namespace
} // namespace quarnix::rooms
