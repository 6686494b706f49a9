// Any text either fails to parse with a position inside it, or gives a filter that evaluates
// against rooms of every kind of property, and whose postfix steps (what Redis evaluates) are a
// well-formed program: no step takes more results than there are, and one result is left.

#include "Filter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnix::rooms;
    static const std::vector<std::string> filterable = {"C0", "C1", "F"};
    static const Properties rooms[] = {
        {}, {{"C0", 4}}, {{"C0", "MO10"}, {"C1", -7}}, {{"F", true}, {"C1", "x"}}};
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = Filter::parse(text, filterable);
    if (auto* error = std::get_if<FilterError>(&parsed)) {
        if (error->position > size || error->message.empty()) __builtin_trap();
        return 0;
    }
    const auto& filter = std::get<Filter>(parsed);
    for (const auto& room : rooms) (void)filter.matches(room);
    std::size_t results = 0;
    const auto steps = filter.postfix();
    for (const auto& step : steps) {
        if (step.kind == Filter::Step::Kind::Compare) {
            ++results;
        } else {
            if (step.arity < 2 || step.arity > results) __builtin_trap();
            results -= step.arity - 1;
        }
    }
    if (results != (steps.empty() ? 0u : 1u)) __builtin_trap();
    return 0;
}
