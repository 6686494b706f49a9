#pragma once

// Lobby filters: the SQL-like expressions a client passes to join-random, such as "C0 = 4" or
// "C0 = MO10". Grammar (keywords in any case):
//
//   expression := term { OR term }
//   term       := factor { AND factor }
//   factor     := "(" expression ")" | comparison
//   comparison := property operator literal
//   operator   := = | == | <> | != | < | <= | > | >=
//   literal    := integer | word | 'quoted text'        ('' inside quotes is one quote)
//
// A word such as MO9 is text, not a column: the only names a filter may refer to are the
// filterable properties the server was configured with. A property a room does not show, or a value
// of another type than the literal, makes the comparison false, as NULL does in SQL.
// The text is parsed here and evaluated here; it never reaches a database.

#include "Values.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarnix::rooms {

struct FilterError {
    enum class Kind { Syntax, UnknownProperty };
    Kind kind = Kind::Syntax;
    std::size_t position = 0; // byte offset in the filter text
    std::string message;
};

class Filter {
  public:
    enum class Op : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

    // An empty (or all-blank) text is the filter that matches every room.
    static std::variant<Filter, FilterError> parse(std::string_view text,
                                                   const std::vector<std::string>& filterable);

    bool matches(const Properties& shown) const;
    bool empty() const { return nodes_.empty(); }

    // The parsed filter as plain data in postfix order, for a store that evaluates it beside its
    // rooms instead of sending the rooms here: a comparison pushes its result, And and Or replace
    // the last `arity` results with theirs. Empty for the filter that matches every room.
    struct Step {
        enum class Kind : std::uint8_t { Compare, And, Or };
        Kind kind = Kind::Compare;
        Op op = Op::Eq;
        std::size_t arity = 0;
        std::string property;
        std::variant<std::int64_t, std::string> literal;
    };
    std::vector<Step> postfix() const;

  private:
    struct Node {
        enum class Kind : std::uint8_t { And, Or, Compare };
        Kind kind = Kind::Compare;
        Op op = Op::Eq;
        std::vector<int> children; // of And / Or, so that long chains stay shallow
        std::string property;
        std::variant<std::int64_t, std::string> literal;
    };
    friend class FilterParser;

    bool eval(int node, const Properties& shown) const;

    std::vector<Node> nodes_;
    int root_ = -1;
};

} // namespace quarnix::rooms
