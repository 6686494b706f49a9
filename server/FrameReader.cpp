#include "FrameReader.h"

#include <boost/beast/websocket/detail/utf8_checker.hpp>

#include <cstring>

namespace quarnix::rooms {

namespace {

bool isUtf8(std::string_view s) {
    // Beast's own checker, the one its stream used on these messages before.
    boost::beast::websocket::detail::utf8_checker check;
    return check.write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()) && check.finish();
}

// The codes a client may send in its close frame: the registered ones and the two private ranges.
bool validCloseCode(std::uint16_t code) {
    if (code >= 3000 && code <= 4999) return true;
    switch (code) {
    case 1000:
    case 1001:
    case 1002:
    case 1003:
    case 1007:
    case 1008:
    case 1009:
    case 1010:
    case 1011:
        return true;
    default:
        return false;
    }
}

void unmask(char* payload, std::size_t size, const unsigned char key[4]) {
    for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<char>(payload[i] ^ key[i & 3]);
}

} // namespace

std::size_t FrameReader::fail(std::uint16_t code, Message& out) {
    out = {Kind::Fail, {}, code};
    hasMessage_ = true;
    fragments_.clear();
    // Stops the read loop at once, whatever was used.
    return 1;
}

std::size_t FrameReader::next(char* data, std::size_t size, Message& out) {
    hasMessage_ = false;
    if (fragmentsDone_) {
        // The last fragmented message has been handed over: its storage is not kept for an idle client.
        std::string().swap(fragments_);
        fragmentsDone_ = false;
    }
    if (size < 2) return 0;
    const auto b0 = static_cast<unsigned char>(data[0]), b1 = static_cast<unsigned char>(data[1]);
    const bool fin = b0 & 0x80;
    const unsigned opcode = b0 & 0x0f;
    if (b0 & 0x70) return fail(kProtocolError, out); // no extension was agreed on
    if (!(b1 & 0x80)) return fail(kProtocolError, out);
    std::uint64_t length = b1 & 0x7f;
    std::size_t header = 2;
    if (length == 126) {
        if (size < 4) return 0;
        length =
            (std::uint64_t{static_cast<unsigned char>(data[2])} << 8) | static_cast<unsigned char>(data[3]);
        header = 4;
        if (length < 126) return fail(kProtocolError, out); // lengths take the shortest form
    } else if (length == 127) {
        if (size < 10) return 0;
        length = 0;
        for (int i = 0; i < 8; ++i) length = (length << 8) | static_cast<unsigned char>(data[2 + i]);
        if (length >> 63 || length <= 0xffff) return fail(kProtocolError, out);
        header = 10;
    }
    const bool control = opcode & 0x08;
    if (control) {
        if (!fin || length > 125 || opcode > 0xa) return fail(kProtocolError, out);
    } else if (opcode > 2) {
        return fail(kProtocolError, out);
    } else if ((opcode == 0) != fragmented_) {
        // A continuation with nothing to continue, or a new message inside a fragmented one.
        return fail(kProtocolError, out);
    }
    // Too big is known from the header: no need to wait for the payload.
    if (!control && length > maxMessage_ - (opcode == 0 ? fragments_.size() : 0)) return fail(kTooBig, out);
    if (size - header < 4 + length) return 0;
    unsigned char key[4];
    std::memcpy(key, data + header, 4);
    char* payload = data + header + 4;
    unmask(payload, length, key);
    const std::size_t used = header + 4 + length;
    std::string_view body(payload, length);

    if (control) {
        hasMessage_ = true;
        if (opcode == 0x9) {
            out = {Kind::Ping, body, 0};
        } else if (opcode == 0xa) {
            out = {Kind::Pong, body, 0};
        } else {
            if (body.size() == 1) return fail(kProtocolError, out);
            if (body.empty()) {
                out = {Kind::Close, {}, kNoCode};
                return used;
            }
            auto code = static_cast<std::uint16_t>((static_cast<unsigned char>(body[0]) << 8) |
                                                   static_cast<unsigned char>(body[1]));
            if (!validCloseCode(code)) return fail(kProtocolError, out);
            std::string_view reason = body.substr(2);
            if (!isUtf8(reason)) return fail(kNotUtf8, out);
            out = {Kind::Close, reason, code};
        }
        return used;
    }

    const Kind kind = opcode == 0 ? fragmentedKind_ : (opcode == 1 ? Kind::Text : Kind::Binary);
    if (!fin) {
        // The first or a middle fragment: kept until the last one comes.
        fragmented_ = true;
        fragmentedKind_ = kind;
        fragments_.append(body);
        return used;
    }
    if (opcode == 0) {
        fragments_.append(body);
        fragmented_ = false;
        body = fragments_;
    }
    if (kind == Kind::Text && !isUtf8(body)) return fail(kNotUtf8, out);
    out = {kind, body, 0};
    hasMessage_ = true;
    // The view stays valid for take(); the storage goes with the next frame.
    if (opcode == 0) fragmentsDone_ = true;
    return used;
}

} // namespace quarnix::rooms
