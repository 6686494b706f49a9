/*
 * Pins the exact text that figure and dumpLine produce, so that a change in rounding, key order or
 * the handling of invalid text shows up as a string mismatch.
 */
#include "../../tools/common/Json.h"

#include <gtest/gtest.h>

#include <limits>

namespace quarnix::tools {
namespace {

TEST(ToolsJson, FiguresPrintToSixSignificantDigits) {
    struct Case {
        double value;
        const char* printed;
    };
    // The two float casts reach figure as doubles such as 1.10000002384, so they print as 1.1 only
    // if the value is rounded first. JSON has no NaN or infinity, hence null.
    for (const Case& c : {
             Case{4.0, "4"},
             Case{static_cast<double>(1.1f), "1.1"},
             Case{static_cast<double>(0.8f), "0.8"},
             Case{74.66666666, "74.6667"},
             Case{0.338921, "0.338921"}, // a double prints this as 0.33892099999999997
             Case{9.98529, "9.98529"},
             Case{4.426, "4.426"},
             Case{0.0001, "0.0001"},
             Case{0.000015, "1.5e-05"},
             Case{-2.5, "-2.5"},
             Case{1234567.0, "1234570"},
             Case{0.0, "0"},
             Case{std::numeric_limits<double>::quiet_NaN(), "null"},
             Case{std::numeric_limits<double>::infinity(), "null"},
         })
        EXPECT_EQ(figure(c.value).dump(), c.printed) << c.value;
}

TEST(ToolsJson, KeysKeepTheirOrderAndBadTextStillPrints) {
    Json answer = {{"ok", true}, {"b", 1}, {"a", "x\xFFy"}};
    // Assigning to a key that exists must change it in place, so b stays between ok and a.
    answer["b"] = 2;
    EXPECT_EQ(dumpLine(answer), "{\"ok\":true,\"b\":2,\"a\":\"x\xEF\xBF\xBDy\"}");
}

} // namespace
} // namespace quarnix::tools
