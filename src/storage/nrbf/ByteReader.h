#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quarnix::nrbf {

// Reads little-endian fields off a byte span. Every read checks what is left first, so a length read
// from the file is compared with the rest of the file before anything is sized by it.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - position_; }
    std::size_t position() const { return position_; }
    // Fails unless at least count more bytes are there.
    void need(std::uint64_t count) const;

    std::uint8_t byte();
    std::int32_t int32();
    std::uint64_t littleEndian(std::size_t width);
    // A count or length: an Int32 that may not be negative.
    std::int32_t count();
    // A 7-bit-encoded byte length followed by that many bytes of UTF-8.
    std::string lengthPrefixedString();
    // One UTF-8 encoded character of the basic plane (what a .NET char holds).
    char32_t utf8Char();

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Appends a character of the basic plane as UTF-8.
void appendUtf8(std::string& out, char32_t code);

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

} // namespace quarnix::nrbf
