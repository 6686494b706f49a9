/*
 * Turns a filter expression such as `level >= 10 AND mode = ranked` into a tree of nodes and tests
 * property sets against it. Filter::parse() runs a recursive descent parser that reads one token
 * ahead and appends nodes to the filter's array, where parents refer to children by index and
 * root_ names the top. matches() then evaluates the tree recursively, while postfix() walks the
 * same tree without recursion and lists it with operands before their operator. A negative root_
 * stands for the filter that accepts everything, and both readers check for it before they index
 * the array.
 */
#include "Filter.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace quarnix::rooms {

namespace {

// Parentheses nest at most this deep, so that a hostile filter cannot exhaust the stack.
constexpr int maxDepth = 16;

// The one token of lookahead. Besides kind and position, only the field that belongs to the kind
// carries meaning: text for Word and Text, integer for Integer, op for Op. position is a byte
// offset into the filter and ends up in error reports.
struct Token {
    enum class Kind { End, Word, Integer, Text, Op, Open, Close, And, Or };
    Kind kind = Kind::End;
    std::size_t position = 0;
    std::string text; // word or text contents
    std::int64_t integer = 0;
    Filter::Op op = Filter::Op::Eq;
};

bool wordStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool wordChar(char c) {
    return wordStart(c) || (c >= '0' && c <= '9');
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Only word is folded to upper case, so kw must be given in capitals: `and`, `And` and `AND` all
// equal "AND". The size check comes first because std::equal would otherwise read past the end of
// a shorter kw.
bool keyword(std::string_view word, std::string_view kw) {
    return word.size() == kw.size() && std::equal(word.begin(), word.end(), kw.begin(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
           });
}

// Carries an error from any depth of the parser straight to Filter::parse(), which catches it, so
// the parsing methods return only node indices and need no error checks between calls.
struct Failure {
    FilterError error;
};

} // namespace

// Precedence follows from the call chain: expression() joins terms with OR, term() joins factors
// with AND, so `a = 1 OR b = 2 AND c = 3` groups as a OR (b AND c). Each method expects current_
// to be its first token and leaves it on the first token it did not use. The text and the property
// list are held by reference and must outlive run().
class FilterParser {
  public:
    FilterParser(std::string_view text, const std::vector<std::string>& filterable, Filter& out)
        : text_(text), filterable_(filterable), out_(out) {}

    void run() {
        next();
        if (current_.kind == Token::Kind::End) return; // the filter that matches everything
        out_.root_ = expression(0);
        if (current_.kind != Token::Kind::End)
            fail(current_.position, "unexpected text after the expression");
    }

  private:
    [[noreturn]] void fail(std::size_t at, std::string message,
                           FilterError::Kind kind = FilterError::Kind::Syntax) {
        throw Failure{FilterError{kind, at, std::move(message)}};
    }

    // A chain becomes one node with many children, so `a = 1 OR b = 2 OR c = 3` widens the tree
    // instead of deepening it. A lone term is passed through without a node, which means redundant
    // parentheses leave no trace.
    int expression(int depth) {
        int first = term(depth);
        if (current_.kind != Token::Kind::Or) return first;
        Filter::Node node;
        node.kind = Filter::Node::Kind::Or;
        node.children.push_back(first);
        while (current_.kind == Token::Kind::Or) {
            next();
            node.children.push_back(term(depth));
        }
        return add(std::move(node));
    }

    int term(int depth) {
        int first = factor(depth);
        if (current_.kind != Token::Kind::And) return first;
        Filter::Node node;
        node.kind = Filter::Node::Kind::And;
        node.children.push_back(first);
        while (current_.kind == Token::Kind::And) {
            next();
            node.children.push_back(factor(depth));
        }
        return add(std::move(node));
    }

    int factor(int depth) {
        if (current_.kind == Token::Kind::Open) {
            // The outermost group is opened at depth 0, so 16 nested groups pass and the 17th
            // fails. This limit also bounds the recursion in eval(), since a level adds at most an
            // OR and an AND node.
            if (depth >= maxDepth) fail(current_.position, "parentheses nested too deep");
            next();
            int inner = expression(depth + 1);
            if (current_.kind != Token::Kind::Close) fail(current_.position, "expected )");
            next();
            return inner;
        }
        return comparison();
    }

    int comparison() {
        if (current_.kind != Token::Kind::Word) fail(current_.position, "expected a property name");
        Filter::Node node;
        node.property = current_.text;
        // Property names match exactly, including case, unlike the keywords.
        if (std::find(filterable_.begin(), filterable_.end(), node.property) == filterable_.end())
            fail(current_.position, "unknown property " + node.property, FilterError::Kind::UnknownProperty);
        next();
        if (current_.kind != Token::Kind::Op) fail(current_.position, "expected a comparison operator");
        node.op = current_.op;
        next();
        switch (current_.kind) {
        case Token::Kind::Integer:
            node.literal = current_.integer;
            break;
        // A bare word and a quoted text give the same literal: `mode = ranked` equals `mode =
        // 'ranked'`. Quotes are needed for spaces, for a leading digit, and for the words AND and
        // OR themselves.
        case Token::Kind::Word:
        case Token::Kind::Text:
            node.literal = current_.text;
            break;
        default:
            fail(current_.position, "expected a number, a word or a quoted text");
        }
        next();
        return add(std::move(node));
    }

    // Returns an index, not a pointer, because later push_backs may move the nodes.
    int add(Filter::Node node) {
        out_.nodes_.push_back(std::move(node));
        return static_cast<int>(out_.nodes_.size() - 1);
    }

    void next() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
        current_ = Token{};
        current_.position = pos_;
        if (pos_ >= text_.size()) return;
        char c = text_[pos_];
        if (wordStart(c)) {
            std::size_t start = pos_;
            while (pos_ < text_.size() && wordChar(text_[pos_])) ++pos_;
            std::string_view word = text_.substr(start, pos_ - start);
            if (keyword(word, "AND")) {
                current_.kind = Token::Kind::And;
            } else if (keyword(word, "OR")) {
                current_.kind = Token::Kind::Or;
            } else {
                current_.kind = Token::Kind::Word;
                current_.text = std::string(word);
            }
            return;
        }
        // A minus belongs to the number only when a digit follows directly. The sign is parsed
        // together with the digits, so the lowest 64-bit value is accepted too.
        if (digit(c) || (c == '-' && pos_ + 1 < text_.size() && digit(text_[pos_ + 1]))) {
            std::size_t start = pos_;
            ++pos_;
            while (pos_ < text_.size() && digit(text_[pos_])) ++pos_;
            // Without this, `12abc` would split into a number and a word.
            if (pos_ < text_.size() && wordChar(text_[pos_])) fail(start, "malformed number");
            std::int64_t v = 0;
            auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, v);
            if (ec != std::errc() || end != text_.data() + pos_) fail(start, "number out of range");
            current_.kind = Token::Kind::Integer;
            current_.integer = v;
            return;
        }
        if (c == '\'') {
            std::size_t start = pos_++;
            std::string s;
            for (;;) {
                if (pos_ >= text_.size()) fail(start, "unterminated quoted text");
                if (text_[pos_] == '\'') {
                    // A doubled quote stands for one quote inside the text: `'it''s'` yields it's.
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                        s += '\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                s += text_[pos_++];
            }
            current_.kind = Token::Kind::Text;
            current_.text = std::move(s);
            return;
        }
        // Two-character operators are tried first; otherwise `<=` would be read as `<` followed by
        // a stray `=`. substr() shortens itself at the end of the text.
        auto two = text_.substr(pos_, 2);
        auto op = [&](Filter::Op o, std::size_t len) {
            current_.kind = Token::Kind::Op;
            current_.op = o;
            pos_ += len;
        };
        if (two == "<=") return op(Filter::Op::Le, 2);
        if (two == ">=") return op(Filter::Op::Ge, 2);
        if (two == "<>" || two == "!=") return op(Filter::Op::Ne, 2);
        if (two == "==") return op(Filter::Op::Eq, 2);
        switch (c) {
        case '=':
            return op(Filter::Op::Eq, 1);
        case '<':
            return op(Filter::Op::Lt, 1);
        case '>':
            return op(Filter::Op::Gt, 1);
        case '(':
            current_.kind = Token::Kind::Open;
            ++pos_;
            return;
        case ')':
            current_.kind = Token::Kind::Close;
            ++pos_;
            return;
        default:
            fail(pos_, "unexpected character");
        }
    }

    std::string_view text_;
    const std::vector<std::string>& filterable_;
    Filter& out_;
    std::size_t pos_ = 0;
    Token current_;
};

std::variant<Filter, FilterError> Filter::parse(std::string_view text,
                                                const std::vector<std::string>& filterable) {
    Filter f;
    try {
        // A failure leaves f half built, but then only the error is returned.
        FilterParser(text, filterable, f).run();
    } catch (const Failure& failure) {
        return failure.error;
    }
    return f;
}

std::vector<Filter::Step> Filter::postfix() const {
    std::vector<Step> out;
    if (root_ < 0) return out;
    // Children are added before their parent, but a parenthesised group may be added before
    // the comparison to its left, so walk the tree rather than the array. Iterative: the depth is
    // bounded by the parser, the breadth of a chain is not.
    struct Frame {
        int node;
        std::size_t next = 0;
    };
    std::vector<Frame> stack{{root_}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        const Node& n = nodes_[static_cast<std::size_t>(f.node)];
        if (n.kind != Node::Kind::Compare && f.next < n.children.size()) {
            // The push may reallocate the stack and leave f dangling, so the loop starts over and
            // fetches it again. next was already advanced, so the parent resumes at its following
            // child.
            stack.push_back({n.children[f.next++]});
            continue;
        }
        Step s;
        s.op = n.op;
        if (n.kind == Node::Kind::Compare) {
            s.property = n.property;
            s.literal = n.literal;
        } else {
            s.kind = n.kind == Node::Kind::And ? Step::Kind::And : Step::Kind::Or;
            // arity tells how many preceding results the step combines: `a = 1 AND (b = 2 OR c =
            // 3)` gives a, b, c, Or with 2, And with 2.
            s.arity = n.children.size();
        }
        out.push_back(std::move(s));
        stack.pop_back();
    }
    return out;
}

bool Filter::matches(const Properties& shown) const {
    return root_ < 0 || eval(root_, shown);
}

namespace {

// Both sides have the same type T, which eval() names explicitly. Text is ordered by bytes, so
// '10' sorts before '9'.
template <class T> bool compare(const T& a, Filter::Op op, const T& b) {
    switch (op) {
    case Filter::Op::Eq:
        return a == b;
    case Filter::Op::Ne:
        return a != b;
    case Filter::Op::Lt:
        return a < b;
    case Filter::Op::Le:
        return a <= b;
    case Filter::Op::Gt:
        return a > b;
    case Filter::Op::Ge:
        return a >= b;
    }
    return false;
}

} // namespace

bool Filter::eval(int index, const Properties& shown) const {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    switch (n.kind) {
    case Node::Kind::And:
        // Stops at the first child that decides the result, as any_of does below.
        return std::all_of(n.children.begin(), n.children.end(), [&](int c) { return eval(c, shown); });
    case Node::Kind::Or:
        return std::any_of(n.children.begin(), n.children.end(), [&](int c) { return eval(c, shown); });
    case Node::Kind::Compare:
        break;
    }
    auto it = shown.find(n.property);
    // A missing property fails every comparison, even `<>`; so does a literal of the other type
    // below, as in `level <> 'x'` for an integer level.
    if (it == shown.end()) return false;
    if (const auto* i = std::get_if<std::int32_t>(&it->second)) {
        if (const auto* lit = std::get_if<std::int64_t>(&n.literal))
            return compare<std::int64_t>(*i, n.op, *lit);
        return false;
    }
    if (const auto* s = std::get_if<std::string>(&it->second)) {
        if (const auto* lit = std::get_if<std::string>(&n.literal))
            return compare<std::string_view>(*s, n.op, *lit);
        return false;
    }
    return false;
}

} // namespace quarnix::rooms
