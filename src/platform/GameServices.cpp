#include "platform/GameServices.h"

#include "platform/Platform.h"
#include "storage/PrivateFile.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>

namespace quarnix::platform {

namespace {

GameServices* installed = nullptr;

constexpr const char* identityFile = "player-identity.txt";
constexpr std::size_t longestName = 32; // what the room server takes as a nickname
constexpr std::size_t longestIdentityFile = 4096;

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A name from outside (the environment, the file) is shown to other players: printable and short.
std::string cleanName(std::string_view raw) {
    std::string name;
    for (unsigned char c : raw)
        if (c >= 0x20 && c != 0x7f && name.size() < longestName) name.push_back(static_cast<char>(c));
    return name;
}

bool plainIdentifier(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (hexValue(c) < 0) return false;
    return true;
}

std::string newIdentifier() {
    std::random_device device;
    std::string id;
    static constexpr char digits[] = "0123456789abcdef";
    for (int k = 0; k < 32; ++k) id.push_back(digits[device() % 16]);
    return id;
}

} // namespace

GameServices& gameServices() {
    if (installed) return *installed;
    // The stand-in follows the data folder of the engine (tests give every run its own).
    static std::unique_ptr<LocalGameServices> local;
    const std::string folder = engine().device().dataFolder();
    if (!local || local->dataFolder() != folder) local = std::make_unique<LocalGameServices>(folder);
    return *local;
}

void installGameServices(GameServices* services) {
    installed = services;
}

std::string identiconPicture(std::string_view userId) {
    if (userId.empty()) return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::uint64_t hash = fnv1a(userId);
    std::string picture = "identicon:";
    for (int shift = 60; shift >= 0; shift -= 4) picture.push_back(digits[(hash >> shift) & 0xf]);
    return picture;
}

bool identicon(std::string_view picture, Identicon& out) {
    constexpr std::string_view prefix = "identicon:";
    if (picture.substr(0, prefix.size()) != prefix || picture.size() != prefix.size() + 16) return false;
    std::uint64_t hash = 0;
    for (char c : picture.substr(prefix.size())) {
        const int v = hexValue(c);
        if (v < 0) return false;
        hash = hash << 4 | static_cast<std::uint64_t>(v);
    }
    out = Identicon{};
    // 15 bits fill the left three columns, mirrored; 24 bits make the colour, kept away from white.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column) {
            const bool on = (hash >> (row * 3 + column)) & 1;
            out.cells[row][column] = on;
            out.cells[row][4 - column] = on;
        }
    out.red = static_cast<std::uint8_t>(40 + ((hash >> 16) & 0xff) % 160);
    out.green = static_cast<std::uint8_t>(40 + ((hash >> 24) & 0xff) % 160);
    out.blue = static_cast<std::uint8_t>(40 + ((hash >> 32) & 0xff) % 160);
    return true;
}

LocalGameServices::LocalGameServices(std::string dataFolder) : folder_(std::move(dataFolder)) {}

bool LocalGameServices::signIn() {
    const std::filesystem::path path = std::filesystem::path(folder_) / identityFile;
    std::string id, name;
    // Read without following a link and never waiting on a FIFO; anything but a small regular file
    // is no identity, and a new one replaces it.
    if (PrivateFileContent stored = readPrivateFile(path, longestIdentityFile)) {
        std::istringstream in(std::string(stored.bytes.begin(), stored.bytes.end()));
        std::getline(in, id);
        std::getline(in, name);
        name = cleanName(name);
    }
    if (!plainIdentifier(id)) {
        id = newIdentifier();
        const char* fromEnvironment = std::getenv("QUARNIX_PLAYER_NAME");
        if (!fromEnvironment || !*fromEnvironment) fromEnvironment = std::getenv("USER");
        name = cleanName(fromEnvironment ? fromEnvironment : "");
        if (name.empty()) name = "Player";
        // A crash never leaves half an identity, and a link in its place is replaced, not followed.
        if (writePrivateFile(path, id + "\n" + name + "\n")) return false;
    }
    if (name.empty()) name = "Player";
    id_ = id;
    name_ = name;
    signedIn_ = true;
    return true;
}

} // namespace quarnix::platform
