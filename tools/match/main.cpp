// quarnix-match: computer against computer, many games, outside any screen.
#include "Match.h"
#include "MatchOptions.h"

#include <algorithm>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    using namespace quarnix::match;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before parsing, so that help works without the required arguments and wherever it
    // stands among them.
    if (std::any_of(args.begin(), args.end(),
                    [](const std::string& a) { return a == "--help" || a == "-h"; })) {
        std::cout << usageText;
        return 0;
    }
    MatchOptions options;
    try {
        options = parseArguments(args);
    } catch (const UsageError& error) {
        std::cerr << "quarnix-match: " << error.what() << "\n" << usageText;
        return 2;
    }
    // Exit status 2 means a command line that cannot be used, 1 a failure while running; otherwise
    // runMatch decides the status.
    try {
        return runMatch(options, std::cout);
    } catch (const std::exception& failure) {
        std::cerr << "quarnix-match: " << failure.what() << "\n";
        return 1;
    }
}
