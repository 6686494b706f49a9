#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// Hand-assembled [MS-NRBF] streams, for layouts the game's own writer never produces.
class StreamBytes {
  public:
    std::vector<std::uint8_t> bytes;

    StreamBytes& u8(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    StreamBytes& u8s(std::initializer_list<std::uint8_t> values) {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    StreamBytes& i32(std::int32_t value) {
        auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }
    StreamBytes& str(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            u8(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        u8(static_cast<std::uint8_t>(length));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }

    // The records the tests use most, by their record type byte.
    StreamBytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    StreamBytes& library(std::int32_t id, std::string_view name) { return u8(12).i32(id).str(name); }
    StreamBytes& string(std::int32_t id, std::string_view text) { return u8(6).i32(id).str(text); }
    StreamBytes& reference(std::int32_t id) { return u8(9).i32(id); }
    StreamBytes& null() { return u8(10); }
    StreamBytes& end() { return u8(11); }
    // A class record with member types, every member a primitive Int32.
    StreamBytes& intClass(std::int32_t id, std::string_view name,
                          std::initializer_list<std::string_view> members, std::int32_t library) {
        u8(5).i32(id).str(name).i32(static_cast<std::int32_t>(members.size()));
        for (auto member : members) str(member);
        for (std::size_t i = 0; i < members.size(); ++i) u8(0);
        for (std::size_t i = 0; i < members.size(); ++i) u8(8);
        return i32(library);
    }

    // A chain of `depth` − 2 objects, each holding the next inline: far deeper than any call stack.
    static StreamBytes deepChain(int depth) {
        StreamBytes s;
        s.header().library(2, "L").u8(5).i32(1).str("Node").i32(1).str("next").u8(4).str("Node").i32(2).i32(
            2);
        for (int id = 3; id < depth; ++id) s.u8(1).i32(id).i32(1);
        s.null().end();
        return s;
    }
};
