/*
 * Checks the room search filter from text to verdict: a filter is parsed against a list of
 * permitted property names, and the result is either a Filter to match against a room's properties
 * or a FilterError with a kind and a position. Tests of good text go through one helper that does
 * both steps, while the test of bad text calls the parser itself to look at the error. The
 * permitted names are shared by all tests and never change, so the tests can run in any order.
 */
#include "Filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnix::rooms {
namespace {

const std::vector<std::string> filterable = {"C0", "C1", "F"};

// A parse error is reported as a test failure here and then returned as false. A row that expects
// false therefore cannot pass merely because its filter did not parse.
bool matches(const std::string& text, const Properties& shown) {
    auto parsed = Filter::parse(text, filterable);
    auto* error = std::get_if<FilterError>(&parsed);
    EXPECT_EQ(error, nullptr) << text << ": " << (error ? error->message : "");
    // EXPECT_EQ does not end the function, so the check of error must come first: std::get<Filter>
    // would throw on a variant that holds a FilterError.
    return !error && std::get<Filter>(parsed).matches(shown);
}

TEST(Filter, TheGamesOwnFiltersPickTheirBoardAndPieceCount) {
    // What the game sends for each board and what it stores in "C0" of the rooms it creates.
    const Properties board0{{"C0", 0}}, board0Ten{{"C0", 4}}, board4{{"C0", 6}}, board5{{"C0", "MO9"}},
        board5Ten{{"C0", "MO10"}};
    struct Case {
        const char* filter;
        // A reference avoids copying the rooms above. The Properties{} written in one row is a
        // temporary, but brace initialisation of an aggregate keeps it alive as long as the array.
        const Properties& room;
        bool expected;
    };
    // Numbers and text are kept apart: C0 = 0 does not match the room storing "MO9", and C0 = MO9
    // does not match the room storing 0. A room without C0 fails the comparison as well.
    const Case cases[] = {
        {"C0 = 0", board0, true},       {"C0 = 0", board0Ten, false},    {"C0 = 4", board0Ten, true},
        {"C0 = 6", board4, true},       {"C0 = 5", board4, false},       {"C0 = MO9", board5, true},
        {"C0 = MO9", board5Ten, false}, {"C0 = MO10", board5Ten, true},  {"C0 = 0", board5, false},
        {"C0 = MO9", board0, false},    {"C0 = 0", Properties{}, false}, {"C0 = 'MO9'", board5, true},
    };
    for (const auto& c : cases) EXPECT_EQ(matches(c.filter, c.room), c.expected) << c.filter;
}

TEST(Filter, OperatorsLogicAndParentheses) {
    const Properties room{{"C0", 5}, {"C1", "abc"}, {"F", true}};
    struct Case {
        const char* filter;
        bool expected;
    };
    // Every row runs against C0 = 5, C1 = "abc" and F = true. Blank text sets no condition and so
    // matches, whereas a comparison between different types is false whatever the operator.
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {"C0 <> 4", true},
        {"C0 != 5", false},
        {"C0 == 5", true},
        {"C0 < 6 AND C0 > 4", true},
        {"C0 <= 4 OR C0 >= 6", false},
        {"C0 >= 5 and C1 = abc", true}, // keywords in any case
        {"C0 = 1 OR C0 = 2 OR C0 = 5", true},
        {"C0 = 1 OR C0 = 5 AND C1 = abc", true},
        {"(C0 = 1 OR C0 = 5) AND C1 = x", false},
        {"((C0 = 5))", true},
        {"C1 < abd", true},
        {"C1 = 5", false},    // a text property never equals a number
        {"C0 = abc", false},  // nor a number a word
        {"C0 <> abc", false}, // not even for <>: as with NULL in SQL
        {"F = 1", false},     // booleans are not comparable
        {"C0 = -5", false},
        {"C1 = 'it''s'", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matches(c.filter, room), c.expected) << c.filter;
    // A doubled quote inside a quoted word stands for one quote, so the text compared is it's.
    EXPECT_TRUE(matches("C1 = 'it''s'", Properties{{"C1", "it's"}}));
}

TEST(Filter, BadTextIsAnErrorWithItsPlace) {
    struct Case {
        const char* filter;
        FilterError::Kind kind;
        std::size_t position;
    };
    // Positions are zero-based offsets into the filter. Text that stops too early is reported at
    // its end, so "C0 = 0 AND" gives 10, its length, while a bad token is reported where it
    // starts: 12ab and the unclosed quote both give 5. In the last row the parentheses balance,
    // but offset 16, the seventeenth opening one, is already too deep.
    const Case cases[] = {
        {"C0 =", FilterError::Kind::Syntax, 4},
        {"C0 0", FilterError::Kind::Syntax, 3},
        {"= 0", FilterError::Kind::Syntax, 0},
        {"C0 = 0 AND", FilterError::Kind::Syntax, 10},
        {"C0 = 0 C1 = 1", FilterError::Kind::Syntax, 7},
        {"(C0 = 0", FilterError::Kind::Syntax, 7},
        {"C0 = 0)", FilterError::Kind::Syntax, 6},
        {"C0 = 'open", FilterError::Kind::Syntax, 5},
        {"C0 = 12ab", FilterError::Kind::Syntax, 5},
        {"C0 = 99999999999999999999", FilterError::Kind::Syntax, 5},
        {"C0 = 0; DROP TABLE rooms", FilterError::Kind::Syntax, 6},
        {"C0 = AND", FilterError::Kind::Syntax, 5},
        {"C0 ~ 1", FilterError::Kind::Syntax, 3},
        {"C9 = 0", FilterError::Kind::UnknownProperty, 0},
        {"c0 = 0", FilterError::Kind::UnknownProperty, 0}, // names, unlike keywords, keep their case
        {"C0 = 0 OR Name = x", FilterError::Kind::UnknownProperty, 10},
        {"((((((((((((((((((C0 = 0))))))))))))))))))", FilterError::Kind::Syntax, 16},
    };
    for (const auto& c : cases) {
        auto parsed = Filter::parse(c.filter, filterable);
        // This has to be a fatal assertion, because the std::get below throws if the text was
        // accepted.
        ASSERT_TRUE(std::holds_alternative<FilterError>(parsed)) << c.filter;
        const auto& e = std::get<FilterError>(parsed);
        EXPECT_EQ(e.kind, c.kind) << c.filter;
        EXPECT_EQ(e.position, c.position) << c.filter << ": " << e.message;
        EXPECT_FALSE(e.message.empty());
    }
}

// The chain has 200 comparisons, for 0 to 199. The value 199 matches only the last one and 200
// matches none, so both force the whole chain to be worked through. Its length must not count as
// nesting, which is limited.
TEST(Filter, LongChainsStayCheapToEvaluate) {
    std::string text = "C0 = 0";
    for (int i = 1; i < 200; ++i) text += " OR C0 = " + std::to_string(i);
    EXPECT_TRUE(matches(text, Properties{{"C0", 199}}));
    EXPECT_FALSE(matches(text, Properties{{"C0", 200}}));
}

} // namespace
} // namespace quarnix::rooms
