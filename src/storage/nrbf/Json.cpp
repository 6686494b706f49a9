/*
 * Turns a Graph into one line of JSON text, appended piece by piece to a single string. Nulls,
 * primitives and strings are written as soon as they are met. A class or array met for the first
 * time has only its opening written, and a frame is pushed for its slots. The loop in run() then
 * advances the top frame by one slot or one run of nulls at a time, and the frame writes the
 * closing brackets when its slots run out. Which objects were already opened is remembered by
 * their position in the graph, not by id.
 */
#include "storage/nrbf/Json.h"

#include "storage/nrbf/ByteReader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quarnix::nrbf {

namespace {

// The graph's structure is walked here with an explicit stack, so that a hostile file nested a
// hundred thousand deep prints instead of overflowing the stack (nlohmann's dump recurses). Text and
// numbers, where the JSON rules are subtle, go through nlohmann.

// A Single prints as the shortest digits of the float, not of the double it widens to.
using SingleJson =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// A string of the file as a quoted JSON string. A broken or hostile file may hold bytes that are not
// UTF-8: those print as U+FFFD instead of failing the dump.
void appendJsonString(std::string& out, std::string_view text) {
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// JSON has no NaN or infinity: those print as strings.
template <class Json, class Float> void appendFloating(std::string& out, Float value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
    } else if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        // The shortest digits that read back as the same value.
        out += Json(value).dump();
    }
}

std::string typeName(const TypeInfo& type) {
    switch (type.kind) {
    case BinaryType::Primitive:
        return primitiveName(type.primitive);
    case BinaryType::String:
        return "String";
    case BinaryType::Object:
        return "Object";
    case BinaryType::SystemClass:
    case BinaryType::Class:
        return type.className;
    case BinaryType::ObjectArray:
        return "Object[]";
    case BinaryType::StringArray:
        return "String[]";
    case BinaryType::PrimitiveArray:
        return std::string(primitiveName(type.primitive)) + "[]";
    }
    // Reached only when kind holds a value outside the cases above.
    return "?";
}

const char* shapeName(ArrayShape shape) {
    switch (shape) {
    case ArrayShape::Single:
        return "Single";
    case ArrayShape::Jagged:
        return "Jagged";
    case ArrayShape::Rectangular:
        return "Rectangular";
    }
    return "?";
}

// Used for array lengths and lower bounds: 2 and 3 give [2,3], and an empty list gives [].
void appendIntegers(std::string& out, const std::vector<std::int32_t>& values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(values[i]);
    }
    out += ']';
}

// Good for one run: run() moves the text out and leaves the seen marks set. The graph is held by
// reference and must outlive the writer.
class JsonWriter {
  public:
    explicit JsonWriter(const Graph& graph) : graph_(graph), seen_(graph.objects().size(), false) {}

    std::string run() {
        out_ += "{\"root\":";
        // A root that is a string or is missing is printed whole here and pushes no frame, so the
        // loop does not run at all.
        value(Ref{graph_.root});
        while (!frames_.empty()) advance();
        out_ += "}\n";
        return std::move(out_);
    }

  private:
    // An object whose slots are being printed.
    struct Frame {
        std::size_t object;
        // For arrays this counts logical elements, nulls included, so it can run far ahead of
        // `entry`, which counts stored elements only.
        std::int64_t next = 0; // member or element index
        std::size_t entry = 0; // position in the sparse entries
    };

    const Graph& graph_;
    std::string out_;
    // One flag per object, set when its opening is written. Strings never set theirs, as they are
    // printed in full each time.
    std::vector<bool> seen_;
    std::vector<Frame> frames_;

    void advance() {
        Frame& frame = frames_.back();
        const ObjectBody& body = graph_.objects()[frame.object].body;
        if (const auto* instance = std::get_if<ClassObject>(&body)) {
            advanceClass(frame, *instance);
        } else {
            advanceArray(frame, std::get<ArrayObject>(body));
        }
    }

    void advanceClass(Frame& frame, const ClassObject& instance) {
        auto index = static_cast<std::size_t>(frame.next);
        if (index >= instance.members.size()) {
            // Closes both the "members" object and the object around it, which object() left open.
            out_ += "}}";
            frames_.pop_back();
            return;
        }
        if (index > 0) out_ += ',';
        const auto& names = graph_.layouts[instance.layout].memberNames;
        // A member beyond the end of the name list is still printed, under the name "?".
        appendJsonString(out_, index < names.size() ? names[index] : std::string_view("?"));
        out_ += ':';
        // Must come before value(): pushing a frame can reallocate frames_ and leave `frame`
        // dangling.
        ++frame.next;
        value(instance.members[index]); // may open a new frame: `frame` is not used after this
    }

    // Merges the sparse entries with the nulls between them. With size 10 and entries at 2 and 7,
    // successive calls print null,null, then entry 2, then {"$nulls":4} for 3 to 6, then entry 7,
    // then null,null, and then the closing brackets.
    void advanceArray(Frame& frame, const ArrayObject& array) {
        if (frame.next >= array.size()) {
            out_ += "]}";
            frames_.pop_back();
            return;
        }
        if (frame.next > 0) out_ += ',';
        if (array.holdsPrimitives()) {
            primitive(array.primitives[static_cast<std::size_t>(frame.next++)]);
            return;
        }
        // Relies on entries being in ascending index order; an entry lower than `next` would never
        // match.
        bool entryHere = frame.entry < array.entries.size() && array.entries[frame.entry].first == frame.next;
        if (entryHere) {
            ++frame.next;
            value(array.entries[frame.entry++].second);
            return;
        }
        // The run of nulls reaches up to the next stored entry, or to the end of the array once
        // the entries are used up.
        std::int64_t end =
            frame.entry < array.entries.size() ? array.entries[frame.entry].first : array.size();
        std::int64_t run = end - frame.next;
        frame.next = end;
        if (run > 3) {
            out_ += "{\"$nulls\":" + std::to_string(run) + "}";
            return;
        }
        for (std::int64_t i = 0; i < run; ++i) out_ += i == 0 ? "null" : ",null";
    }

    void value(const Value& slot) {
        if (isNull(slot)) {
            out_ += "null";
        } else if (const auto* primitive = std::get_if<Primitive>(&slot)) {
            this->primitive(*primitive);
        } else {
            object(std::get<Ref>(slot).id);
        }
    }

    void object(ObjectId id) {
        auto index = graph_.indexOf(id);
        if (!index) {
            out_ += "{\"$missing\":" + std::to_string(id) + "}";
            return;
        }
        const Object& target = graph_.objects()[*index];
        // Strings carry no "$id", so one shared by two members appears twice in full.
        if (const auto* text = std::get_if<StringObject>(&target.body)) {
            appendJsonString(out_, text->value);
            return;
        }
        if (seen_[*index]) {
            out_ += "{\"$ref\":" + std::to_string(id) + "}";
            return;
        }
        // Set before any slot is printed, so that a cycle ends. An object 1 whose member x points
        // to itself prints that member as {"$ref":1}.
        seen_[*index] = true;
        out_ += "{\"$id\":" + std::to_string(id) + ",";
        if (const auto* instance = std::get_if<ClassObject>(&target.body)) {
            const ClassLayout& layout = graph_.layouts[instance->layout];
            out_ += "\"class\":";
            appendJsonString(out_, layout.name);
            out_ += ",\"library\":";
            if (layout.library)
                appendJsonString(out_, *layout.library);
            else
                out_ += "null";
            out_ += ",\"members\":{";
        } else {
            const auto& array = std::get<ArrayObject>(target.body);
            out_ += "\"array\":\"" + std::string(shapeName(array.shape)) + "\",\"lengths\":";
            appendIntegers(out_, array.lengths);
            if (!array.lowerBounds.empty()) {
                out_ += ",\"lowerBounds\":";
                appendIntegers(out_, array.lowerBounds);
            }
            out_ += ",\"element\":";
            appendJsonString(out_, typeName(array.element));
            out_ += ",\"values\":[";
        }
        // Pushed even for an object without slots, because the closing brackets are written only
        // by the frame's last advance.
        frames_.push_back({*index});
    }

    void primitive(const Primitive& value) {
        switch (value.type) {
        case PrimitiveType::Boolean:
            out_ += value.asBool() ? "true" : "false";
            break;
        case PrimitiveType::Char: {
            std::string text;
            appendUtf8(text, static_cast<char32_t>(value.bits));
            appendJsonString(out_, text);
            break;
        }
        case PrimitiveType::Decimal:
            // For a Decimal, bits is an index into the graph's list of decimal texts. It prints
            // quoted, which keeps every digit.
            appendJsonString(out_, value.bits < graph_.decimals.size() ? graph_.decimals[value.bits] : "?");
            break;
        case PrimitiveType::Double: {
            double number;
            std::memcpy(&number, &value.bits, sizeof number);
            appendFloating<nlohmann::json>(out_, number);
            break;
        }
        case PrimitiveType::Single: {
            float number;
            // Narrowed first, so that the copy takes the low 32 bits on a machine of either byte
            // order.
            auto bits = static_cast<std::uint32_t>(value.bits);
            std::memcpy(&number, &bits, sizeof number);
            // The float nearest 0.1 prints as 0.1; widened to double it would print as
            // 0.10000000149011612.
            appendFloating<SingleJson>(out_, number);
            break;
        }
        case PrimitiveType::Byte:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::UInt64:
            // Printed straight from the unsigned bits, so a UInt64 with all bits set gives
            // 18446744073709551615 and not a negative number.
            out_ += std::to_string(value.bits);
            break;
        default:
            out_ += std::to_string(value.asSigned());
        }
    }
};

} // namespace

std::string toJson(const Graph& graph) {
    return JsonWriter(graph).run();
}

} // namespace quarnix::nrbf
