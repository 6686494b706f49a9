#pragma once

// A strict reader of the Prometheus text format, enough to hold /metrics to it: every sample
// belongs to a family declared by # TYPE before it, names and labels are well formed, no series
// comes twice, counters end in _total and histogram buckets only grow.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace quarnix::rooms::testing {

// Series ("name{labels}" as written) to value; fails the test on the first malformed line.
inline std::map<std::string, double> parsePrometheus(const std::string& text) {
    static const std::regex typeLine(
        R"(# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|histogram|summary|untyped))");
    static const std::regex helpLine(R"(# HELP [a-zA-Z_:][a-zA-Z0-9_:]* .*)");
    static const std::regex sampleLine(
        R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\.)*"(?:,[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\.)*")*\})? ([-+]?(?:[0-9.eE+-]+|Inf|NaN)))");
    std::map<std::string, std::string> types;
    std::map<std::string, double> series;
    std::map<std::string, double> lastBucket;
    std::istringstream in(text);
    std::string line;
    EXPECT_TRUE(!text.empty() && text.back() == '\n') << "the text ends with a line break";
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, typeLine)) {
            EXPECT_EQ(types.count(m[1]), 0u) << "declared twice: " << line;
            types[m[1]] = m[2];
            if (m[2] == "counter") {
                EXPECT_TRUE(std::string(m[1]).ends_with("_total")) << line;
            }
            continue;
        }
        if (std::regex_match(line, helpLine)) continue;
        if (!std::regex_match(line, m, sampleLine)) {
            ADD_FAILURE() << "not a Prometheus text line: '" << line << "'";
            continue;
        }
        std::string name = m[1], family = name;
        for (const char* suffix : {"_bucket", "_sum", "_count"})
            if (name.ends_with(suffix) && types.count(name.substr(0, name.size() - std::strlen(suffix))))
                family = name.substr(0, name.size() - std::strlen(suffix));
        EXPECT_EQ(types.count(family), 1u) << "no # TYPE before " << line;
        const std::string key = name + std::string(m[2]);
        EXPECT_EQ(series.count(key), 0u) << "series twice: " << line;
        const double value = std::strtod(std::string(m[3]).c_str(), nullptr);
        series[key] = value;
        if (name.ends_with("_bucket")) {
            if (lastBucket.count(family)) {
                EXPECT_GE(value, lastBucket[family]) << line;
            }
            lastBucket[family] = value;
        }
    }
    return series;
}

} // namespace quarnix::rooms::testing
