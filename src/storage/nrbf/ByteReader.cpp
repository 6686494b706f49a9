/*
 * Decodes the fields of a stream from a byte span, moving position_ past each one. Every read
 * first makes sure that its bytes are there and throws FormatError if not. The bytes carry no
 * field types at this level, so the caller has to ask for fields in stream order. Strings and Char
 * values share the same two UTF-8 helpers, one judging the lead byte and the other the whole
 * sequence.
 */
#include "storage/nrbf/ByteReader.h"

#include "storage/nrbf/Error.h"

#include <string_view>

namespace quarnix::nrbf {

namespace {

// Length of the UTF-8 sequence that starts with lead, or 0 when lead cannot start one.
std::size_t sequenceLength(std::uint8_t lead) {
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could start only overlong forms, and 0xF5
    // upwards would pass U+10FFFF.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Decodes one sequence at text[at] of the given length; returns U+FFFFFFFF when malformed.
char32_t decodeSequence(std::string_view text, std::size_t at, std::size_t length) {
    constexpr char32_t bad = 0xFFFFFFFF;
    if (length == 0 || at + length > text.size()) return bad;
    auto unit = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    if (length == 1) return unit(0);
    // The mask keeps the lead's payload bits, 0x0F for length 3. E2 82 AC gives 0x02, then 0x82,
    // then 0x20AC.
    char32_t code = unit(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((unit(i) & 0xC0) != 0x80) return bad;
        code = (code << 6) | (unit(i) & 0x3F);
    }
    // Indexed by length. This catches overlong forms that the lead byte does not show: E0 80 80
    // has a valid lead but decodes to 0, below 0x800.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return bad;
    return code;
}

} // namespace

void ByteReader::need(std::uint64_t count) const {
    // Comparing with what is left, instead of adding count to position_, cannot overflow however
    // large count is.
    if (count > remaining()) throw FormatError("file ends inside a record");
}

std::uint8_t ByteReader::byte() {
    need(1);
    return bytes_[position_++];
}

std::uint64_t ByteReader::littleEndian(std::size_t width) {
    need(width);
    std::uint64_t value = 0;
    // Built byte by byte, so the host's byte order and alignment do not matter: 2C 01 00 00 gives
    // 0x2C + 0x100 = 300. The width may be at most 8.
    for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes_[position_ + i]} << (8 * i);
    position_ += width;
    return value;
}

std::int32_t ByteReader::int32() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(littleEndian(4)));
}

std::int32_t ByteReader::count() {
    std::int32_t value = int32();
    if (value < 0) throw FormatError("negative count");
    return value;
}

std::string ByteReader::lengthPrefixedString() {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        std::uint8_t part = byte();
        // The fifth byte lands at bit 28, where a length below 2^31 has three bits left. The limit
        // also rules out its continuation bit, so the loop ends after five bytes at most. AC 02
        // reads as 0x2C + (2 << 7) = 300.
        if (shift == 28 && part > 0x07) throw FormatError("string length out of range");
        length |= std::uint32_t{part & 0x7Fu} << shift;
        if ((part & 0x80) == 0) break;
    }
    need(length);
    std::string text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    position_ += length;
    if (!isValidUtf8(text)) throw FormatError("string is not UTF-8");
    return text;
}

char32_t ByteReader::utf8Char() {
    need(1);
    std::size_t length = sequenceLength(bytes_[position_]);
    // Four-byte sequences encode code points above U+FFFF, which one UTF-16 unit cannot hold.
    if (length == 0 || length == 4) throw FormatError("bad Char value");
    need(length);
    std::string_view text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    char32_t code = decodeSequence(text, 0, length);
    if (code == 0xFFFFFFFF) throw FormatError("bad Char value");
    position_ += length;
    return code;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<std::uint8_t>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = sequenceLength(static_cast<std::uint8_t>(text[at]));
        // A bad lead byte has length 0, which decodeSequence reports as malformed, so the loop
        // cannot stall by adding 0.
        if (decodeSequence(text, at, length) == 0xFFFFFFFF) return false;
        at += length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Three bytes reach up to U+FFFF, so code must not exceed that; a larger one would spill
        // into the marker bits of the lead.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace quarnix::nrbf
