// quarnix-driver: the game's controllers on the headless platform, driven line by line.
#include "Driver.h"

#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "online/Online.h"
#include "platform/headless/HeadlessRoomTransport.h"
#include "rules/Random.h"
#include "screens/Screens.h"
#include "storage/DataFolderLock.h"
#include "storage/SessionData.h"

#include <stdlib.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

using namespace quarnix;

namespace {
// Goes to standard error, because standard output carries the answers that another program may be
// reading.
void usage() {
    std::cerr
        << "usage: quarnix-driver [--data DIR] [--seed N] [--lang de|en] [--interactive] [--script FILE]\n"
           "                      [--server ws://HOST:PORT] [--realtime]\n"
           "One command a line on standard input, one JSON answer a line on standard output.\n"
           "The settings and the saved game are read from and written to DIR; without --data, to a new\n"
           "empty folder under $TMPDIR (or /tmp) that is removed when the driver ends. A missing DIR is\n"
           "made (mode 0700); a DIR in use by another window or driver is refused (exit status 3).\n"
           "--server names the room server, or several nodes of one split by spaces or commas (else\n"
           "QUARNIX_ROOMS_URL, else ws://127.0.0.1:8650); --realtime\n"
           "lets the game's clock follow the wall clock, for online play.\n"
           "Type 'help' for the commands.\n";
}

// The data folder of a run without --data: a fresh one, so that a run neither picks up the files of
// an earlier one nor leaves files in the working directory.
class FreshFolder {
  public:
    FreshFolder() {
        // With an error code the lookup does not throw, so a TMPDIR that names no folder ends in
        // the /tmp fallback.
        std::error_code failed;
        std::filesystem::path base = std::filesystem::temp_directory_path(failed);
        if (failed) base = "/tmp";
        std::string pattern = (base / "quarnix-driver-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs a writable string, and it makes the
        // folder in the same step. Two drivers started together therefore get different folders.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a data folder in " + base.string() + ": " +
                                     std::strerror(errno));
        path_ = pattern;
    }
    ~FreshFolder() {
        // A destructor must not throw, so a failed removal is ignored and the files stay behind.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> dataFolder;
    std::string language = "English";
    std::string script;
    bool interactive = false;
    bool realtime = false;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        // Takes the next argument and moves k past it, so the loop does not read the value as an
        // option. Whatever follows is taken as it is: in "--data --seed" the folder is named
        // "--seed".
        auto value = [&]() -> std::string {
            if (k + 1 >= argc) {
                std::cerr << "quarnix-driver: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++k];
        };
        if (arg == "--data")
            dataFolder = value();
        else if (arg == "--seed") {
            const std::string text = value();
            std::uint64_t seed = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
            // Parsing into an unsigned 64-bit number refuses an empty value, "-1", "5x" and
            // anything above the 64-bit range.
            if (ec != std::errc{} || end != text.data() + text.size()) {
                std::cerr << "quarnix-driver: --seed needs a whole number\n";
                return 2;
            }
            RandomSeeds::reset(seed);
        } else if (arg == "--lang") {
            const std::string code = value();
            if (code != "de" && code != "en") {
                std::cerr << "quarnix-driver: --lang is de or en\n";
                return 2;
            }
            language = code == "de" ? "German" : "English";
        } else if (arg == "--interactive")
            interactive = true;
        else if (arg == "--script")
            script = value();
        else if (arg == "--server")
            online::setServerUrl(value());
        else if (arg == "--realtime")
            realtime = true;
        else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::cerr << "quarnix-driver: unknown option " << arg << "\n";
            usage();
            return 2;
        }
    }

    // Declared before the lock and the engine so that it is destroyed after them: the folder is
    // removed only when nothing here holds it or writes to it.
    std::optional<FreshFolder> fresh;
    if (!dataFolder) {
        try {
            dataFolder = fresh.emplace().path();
        } catch (const std::exception& failure) {
            std::cerr << "quarnix-driver: " << failure.what() << "\n";
            return 1;
        }
    }
    // The folder is made as the window makes it, and held as the window holds it: one process saving
    // into a data folder at a time, and only then may the leftovers of killed saves go.
    std::string warning;
    // A warning alone does not stop the driver; only a folder in use does. The lock is kept in a
    // local of main, so it is held until the program returns.
    const auto folderLock = takeDataFolder(*dataFolder, warning);
    if (!warning.empty()) std::cerr << "quarnix-driver: " << warning << "\n";
    if (folderLock->inUse()) return 3;
    platform::headless::HeadlessPlatform engine(*dataFolder, language);
    platform::install(&engine);
    engine.setScreenFactory(createScreen);
    SessionData::CountofPlayer = 2; // as the menu sets it when it starts
    // The transport uses the engine's scheduler, so it is built after the engine and destroyed
    // before it.
    platform::headless::HeadlessRoomTransport rooms(engine.scheduler());
    platform::installRoomTransport(&rooms);
    tools::Driver driver(engine, interactive);
    driver.realtime = realtime;

    // Blank lines and lines starting with # get no answer at all, so a caller that pairs answers
    // with commands must not count them. In interactive mode the board, the turn label and the
    // info line, if there is one, follow the answer as plain text.
    auto run = [&](const std::string& line) {
        if (line.empty() || line[0] == '#') return;
        std::cout << driver.handle(line) << "\n";
        if (driver.interactive && driver.game()) {
            const Main& game = *driver.game();
            std::cout << tools::boardText(game) << game.labelText(widgets::PlayerTurnText) << "\n";
            if (!game.infoLine().empty()) std::cout << game.infoLine() << "\n";
        }
        // On a pipe the output would otherwise wait in the buffer, and a caller that reads each
        // answer before sending the next command would hang.
        std::cout.flush();
    };
    if (!script.empty()) {
        std::ifstream commands(script);
        if (!commands) {
            std::cerr << "quarnix-driver: cannot read " << script << "\n";
            return 2;
        }
        // The script runs first, and standard input is read afterwards unless the script asked to
        // quit. Testing for quit before getline means that no further line is taken once quit was
        // requested.
        for (std::string line; !driver.quitRequested() && std::getline(commands, line);) run(line);
    }
    if (interactive) std::cerr << "Type commands (help lists them; tap P places or moves, quit ends).\n";
    if (realtime) {
        // The game goes on between commands: its clock follows the wall clock while input is awaited.
        std::string pending;
        bool open = true;
        while (!driver.quitRequested() && open) {
            pollfd input{0, POLLIN, 0};
            // Waits at most 10 ms for input, so that catchUp() below gets its turn even while
            // nothing is typed.
            if (poll(&input, 1, 10) > 0) {
                char chunk[4096];
                // Reads the descriptor directly: lines held in std::cin's own buffer would be
                // invisible to poll.
                const ssize_t n = read(0, chunk, sizeof chunk);
                if (n <= 0)
                    open = false;
                else
                    pending.append(chunk, static_cast<std::size_t>(n));
            }
            // One read may bring several lines or part of one. From "get Field\nse" the first
            // command runs and "se" stays in pending until the rest of its line arrives.
            for (auto at = pending.find('\n'); at != std::string::npos && !driver.quitRequested();
                 at = pending.find('\n')) {
                const std::string line = pending.substr(0, at);
                pending.erase(0, at + 1);
                run(line);
            }
            driver.catchUp();
        }
        // A last line without a line end still counts as a command, as it does with getline in the
        // other branch.
        if (!pending.empty() && !driver.quitRequested()) run(pending);
    } else {
        for (std::string line; !driver.quitRequested() && std::getline(std::cin, line);) run(line);
    }
    // Taken down from the inside out: the screen goes while the platform and the transport are
    // still installed, and the room client goes before its transport. The installed pointers are
    // cleared because engine and rooms are locals that end with this function.
    engine.unloadScreen();
    online::resetRoomClient();
    platform::installRoomTransport(nullptr);
    platform::install(nullptr);
    return 0;
}
