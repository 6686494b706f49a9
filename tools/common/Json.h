#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quarnix::tools {

// The tools' answers. Objects keep their keys in insertion order, so answers read the same every time.
// Numbers with a fraction are floats, and each of them is a figure() below: nlohmann prints a double
// with Grisu2, which now and then gives seventeen digits where six would do, while the shortest
// digits of a float that holds six significant digits are those six.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// One answer as one line. A name typed as bytes that are not UTF-8 comes out with U+FFFD in their
// place: the answer still goes out, and it stays JSON a reader can parse.
inline std::string dumpLine(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A measured or float-valued figure (a volume, a think time) to six significant digits: the digits
// beyond are float noise or timer jitter. Whole values print without a fraction, as 4 rather than 4.0.
inline Json figure(double value) {
    if (!std::isfinite(value)) return Json(nullptr); // JSON has no NaN or infinity
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    const double rounded = std::strtod(text, nullptr);
    if (std::trunc(rounded) == rounded && std::fabs(rounded) < 1e15)
        return Json(static_cast<std::int64_t>(rounded));
    return Json(static_cast<float>(rounded));
}

} // namespace quarnix::tools
