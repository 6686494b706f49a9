#pragma once

// The fuzz targets of the room protocol read their input as lines, one event each.

#include <cstddef>
#include <cstdint>
#include <string_view>

template <class Each> void forEachLine(const std::uint8_t* data, std::size_t size, Each&& each) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        auto end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (!line.empty()) each(line);
    }
}
