// quarnix-nrbf FILE: prints the object graph of an [MS-NRBF] file as JSON. A broken file gets one
// line on stderr saying why, and exit status 1.

#include "storage/nrbf/Json.h"
#include "storage/nrbf/Reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quarnix-nrbf FILE\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "quarnix-nrbf: " << argv[1] << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        std::cerr << "quarnix-nrbf: " << argv[1] << ": read error\n";
        return 1;
    }
    quarnix::nrbf::ReadOptions options;
    options.allowCycles = true;
    auto graph = quarnix::nrbf::read(bytes, options);
    if (!graph) {
        std::cerr << "quarnix-nrbf: " << argv[1] << ": " << graph.error().message << "\n";
        return 1;
    }
    std::cout << quarnix::nrbf::toJson(*graph);
    return std::cout.good() ? 0 : 1;
}
