/*
 * Encodes an object graph into one byte stream by working through a queue of objects. Writing an
 * object's members or elements gives ids to the objects they refer to and queues those not met
 * before, so the queue runs dry once what the root reaches is written. Values pass through
 * writeSlot, which checks them against the declared type before choosing a record. Ids, known
 * libraries and known class layouts are shared state that grows with the output, so the order of
 * calls decides the bytes. Problems are thrown from any depth and turned into an Error at the
 * entry point.
 */
#include "storage/nrbf/Writer.h"

#include "storage/nrbf/ByteReader.h"
#include "storage/nrbf/Records.h"
#include "storage/nrbf/Slots.h"

#include <deque>
#include <string_view>
#include <unordered_map>

namespace quarnix::nrbf {

namespace {

class ByteWriter {
  public:
    std::vector<std::uint8_t> bytes;

    void byte(std::uint8_t value) { bytes.push_back(value); }
    void record(RecordType type) { byte(static_cast<std::uint8_t>(type)); }
    // Lowest byte first: 0x0102 with width 4 gives 02 01 00 00. The width may be at most 8, since
    // a larger shift would exceed the 64-bit value.
    void littleEndian(std::uint64_t value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void int32(std::int32_t value) { littleEndian(static_cast<std::uint32_t>(value), 4); }
    // The prefix is the length in bytes, not characters, seven bits at a time from the low end,
    // with the high bit set while more follow. A length of 300 gives AC 02: the low seven bits 2C
    // with 80 added, then 300 >> 7 = 2. An empty text gives a single 0.
    void string(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            byte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        byte(static_cast<std::uint8_t>(length));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    void utf8(char32_t code) {
        std::string text;
        appendUtf8(text, code);
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
};

// Holds the state for one pass over one graph. The graph is kept by reference and must outlive the
// writer, and run moves the bytes out, so a writer serves for one call.
class StreamWriter {
  public:
    explicit StreamWriter(const Graph& graph)
        : graph_(graph), ids_(graph.objects().size(), 0), stringWritten_(graph.objects().size(), false),
          layoutIds_(graph.layouts.size(), 0) {}

    std::vector<std::uint8_t> run() {
        auto root = graph_.indexOf(graph_.root);
        if (!root) throw FormatError("the root object is missing");
        // The root must be the first to draw an id, because the header below states 1 as the
        // root's id.
        enqueue(*root);
        out_.record(RecordType::SerializedStreamHeader);
        out_.int32(1);
        out_.int32(-1);
        out_.int32(1);
        out_.int32(0);
        // Writing an object may append to the queue, so the loop tests it afresh after each one
        // instead of walking a fixed list.
        while (!queue_.empty()) {
            std::size_t index = queue_.front();
            queue_.pop_front();
            writeTopLevel(index);
        }
        out_.record(RecordType::MessageEnd);
        return std::move(out_.bytes);
    }

  private:
    const Graph& graph_;
    ByteWriter out_;
    // Output id by object index; 0 means none given yet, which is why numbering starts at 1.
    std::vector<ObjectId> ids_;
    // Tells a string's first use, written in full, from later ones, written as references.
    std::vector<bool> stringWritten_;
    std::vector<ObjectId> layoutIds_; // id of the object that carried each layout's metadata
    std::unordered_map<std::string, std::int32_t> libraries_;
    std::deque<std::size_t> queue_;
    ObjectId nextId_ = 1;

    ObjectId idOf(std::size_t index) {
        if (ids_[index] == 0) ids_[index] = nextId_++;
        return ids_[index];
    }

    // A missing id doubles as the sign that the object was not queued yet, so shared objects and
    // cycles are written once. Strings met as members take their id through idOf instead and stay
    // out of the queue.
    ObjectId enqueue(std::size_t index) {
        bool fresh = ids_[index] == 0;
        ObjectId id = idOf(index);
        if (fresh) queue_.push_back(index);
        return id;
    }

    std::int32_t libraryId(const std::string& name) {
        auto found = libraries_.find(name);
        if (found != libraries_.end()) return found->second;
        // Libraries draw from the same counter as objects, so the two kinds of id cannot collide.
        std::int32_t id = nextId_++;
        libraries_.emplace(name, id);
        // The record goes out at once, in the middle of whatever the caller is doing. Callers must
        // therefore ask for the id before they start a record of their own.
        out_.record(RecordType::BinaryLibrary);
        out_.int32(id);
        out_.string(name);
        return id;
    }

    // Library records have to precede the first record that names them.
    void announceLibraries(const TypeInfo& type) {
        if (type.kind == BinaryType::Class) libraryId(type.library);
    }

    void writeTopLevel(std::size_t index) {
        const Object& object = graph_.objects()[index];
        if (const auto* text = std::get_if<StringObject>(&object.body)) {
            writeString(index, *text);
        } else if (const auto* instance = std::get_if<ClassObject>(&object.body)) {
            writeClass(index, *instance);
        } else {
            writeArray(index, std::get<ArrayObject>(object.body));
        }
    }

    void writeString(std::size_t index, const StringObject& text) {
        stringWritten_[index] = true;
        out_.record(RecordType::BinaryObjectString);
        out_.int32(idOf(index));
        out_.string(text.value);
    }

    void writeClass(std::size_t index, const ClassObject& instance) {
        if (instance.layout >= graph_.layouts.size()) throw FormatError("object of an unknown class");
        const ClassLayout& layout = graph_.layouts[instance.layout];
        // The loop over the members below indexes the types by member position, so both counts
        // have to match the names before anything is written.
        if (instance.members.size() != layout.memberNames.size())
            throw FormatError("object of class " + layout.name + " has the wrong number of members");
        if (layout.memberTypes && layout.memberTypes->size() != layout.memberNames.size())
            throw FormatError("class " + layout.name + " has the wrong number of member types");
        ObjectId id = idOf(index);
        if (layoutIds_[instance.layout] != 0) {
            out_.record(RecordType::ClassWithId);
            out_.int32(id);
            // Points back to the object whose record spelled out the names and types. If object 1
            // was the first of its class, object 4 of the same class writes 4, then 1.
            out_.int32(layoutIds_[instance.layout]);
        } else {
            writeClassMetadata(id, layout);
            layoutIds_[instance.layout] = id;
        }
        for (std::size_t i = 0; i < instance.members.size(); ++i) {
            // Without declared types a member counts as Any, so a primitive is written together
            // with its type byte.
            Slot slot = layout.memberTypes ? slotFor((*layout.memberTypes)[i]) : Slot{SlotKind::Any};
            writeSlot(slot, instance.members[i]);
        }
    }

    void writeClassMetadata(ObjectId id, const ClassLayout& layout) {
        // Both library steps may emit records of their own and so come before this class's record
        // byte; later they would land inside it.
        std::int32_t library = layout.library ? libraryId(*layout.library) : 0;
        if (layout.memberTypes)
            for (const TypeInfo& type : *layout.memberTypes) announceLibraries(type);
        bool typed = layout.memberTypes.has_value();
        if (layout.library)
            out_.record(typed ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithMembers);
        else
            out_.record(typed ? RecordType::SystemClassWithMembersAndTypes
                              : RecordType::SystemClassWithMembers);
        out_.int32(id);
        out_.string(layout.name);
        out_.int32(static_cast<std::int32_t>(layout.memberNames.size()));
        for (const std::string& name : layout.memberNames) out_.string(name);
        if (typed) {
            for (const TypeInfo& type : *layout.memberTypes) out_.byte(static_cast<std::uint8_t>(type.kind));
            // The type kinds form one block and their details a second, so the two loops cannot be
            // merged. For an Int32, a String and a Class member that is three kind bytes, then the
            // primitive type, nothing for the string, and the class name with its library id.
            for (const TypeInfo& type : *layout.memberTypes) writeAdditionalInfo(type);
        }
        if (layout.library) out_.int32(library);
    }

    void writeAdditionalInfo(const TypeInfo& type) {
        switch (type.kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            out_.byte(static_cast<std::uint8_t>(type.primitive));
            break;
        case BinaryType::SystemClass:
            out_.string(type.className);
            break;
        case BinaryType::Class:
            out_.string(type.className);
            // Relies on announceLibraries having run for this type; at() throws for a library that
            // was not announced.
            out_.int32(libraries_.at(type.library));
            break;
        default:
            break;
        }
    }

    void writeArray(std::size_t index, const ArrayObject& array) {
        checkArray(array);
        ObjectId id = idOf(index);
        bool plain = array.isVector();
        // Plain vectors of primitives, objects or strings have short records of their own. Other
        // arrays, such as those with several dimensions or class elements, need the general header
        // with rank and element type.
        if (plain && array.holdsPrimitives()) {
            out_.record(RecordType::ArraySinglePrimitive);
            out_.int32(id);
            out_.int32(array.lengths[0]);
            out_.byte(static_cast<std::uint8_t>(array.element.primitive));
        } else if (plain &&
                   (array.element.kind == BinaryType::Object || array.element.kind == BinaryType::String)) {
            out_.record(array.element.kind == BinaryType::Object ? RecordType::ArraySingleObject
                                                                 : RecordType::ArraySingleString);
            out_.int32(id);
            out_.int32(array.lengths[0]);
        } else {
            writeBinaryArrayHeader(id, array);
        }
        writeElements(array);
    }

    // Runs before any byte of the array is written, and the later steps lean on it: lengths[0]
    // exists, and gaps between entries cannot be negative.
    static void checkArray(const ArrayObject& array) {
        if (array.lengths.empty() || array.lengths.size() > maxArrayRank) throw FormatError("bad array rank");
        if (!array.lowerBounds.empty() && array.lowerBounds.size() != array.lengths.size())
            throw FormatError("lower bounds do not match the rank");
        if (array.shape != ArrayShape::Rectangular && array.lengths.size() != 1)
            throw FormatError("bad array rank");
        std::int64_t size = 1;
        for (std::int32_t length : array.lengths) {
            if (length < 0) throw FormatError("negative array length");
            size *= length;
            // Tested after each factor, so the product stays bounded before the next
            // multiplication. Lengths 3 and 4 give a size of 12.
            if (size > maxArrayElements) throw FormatError("array too large");
        }
        if (array.holdsPrimitives() && static_cast<std::int64_t>(array.primitives.size()) != size)
            throw FormatError("array holds the wrong number of values");
        std::int64_t previous = -1;
        for (const auto& [at, value] : array.entries) {
            // Starting from -1, this refuses negative, repeated and descending positions as well
            // as those past the end.
            if (at <= previous || at >= size) throw FormatError("array entries out of order");
            previous = at;
        }
    }

    void writeBinaryArrayHeader(ObjectId id, const ArrayObject& array) {
        announceLibraries(array.element);
        auto kind = static_cast<std::uint8_t>(array.shape);
        // In the format the kinds with lower bounds sit three above those without: rectangular is
        // 2, rectangular with bounds 5.
        if (!array.lowerBounds.empty()) kind = static_cast<std::uint8_t>(kind + 3);
        out_.record(RecordType::BinaryArray);
        out_.int32(id);
        out_.byte(kind);
        out_.int32(static_cast<std::int32_t>(array.lengths.size()));
        for (std::int32_t length : array.lengths) out_.int32(length);
        for (std::int32_t bound : array.lowerBounds) out_.int32(bound);
        out_.byte(static_cast<std::uint8_t>(array.element.kind));
        writeAdditionalInfo(array.element);
    }

    void writeElements(const ArrayObject& array) {
        if (array.holdsPrimitives()) {
            for (const Primitive& value : array.primitives) writeRaw(array.element.primitive, value);
            return;
        }
        Slot slot = slotFor(array.element);
        std::int64_t next = 0;
        // Entries are sparse, and the gaps between them stand for nulls. With size 10 and entries
        // at 2 and 5 this writes 2 nulls, a value, 2 nulls, a value, then 4 nulls.
        for (const auto& [at, value] : array.entries) {
            writeNulls(at - next);
            writeSlot(slot, value);
            next = at + 1;
        }
        writeNulls(array.size() - next);
    }

    // Picks the shortest record for the run: one byte for a single null, two bytes for 2 to 255,
    // five from 256 on. A count of 0, as between neighbouring entries, writes nothing.
    void writeNulls(std::int64_t count) {
        if (count == 1) {
            out_.record(RecordType::ObjectNull);
        } else if (count > 1 && count < 256) {
            out_.record(RecordType::ObjectNullMultiple256);
            out_.byte(static_cast<std::uint8_t>(count));
        } else if (count >= 256) {
            out_.record(RecordType::ObjectNullMultiple);
            out_.int32(static_cast<std::int32_t>(count));
        }
    }

    void writeSlot(const Slot& slot, const Value& value) {
        // Raw comes before the null test because such a slot has no record byte that could say
        // null; a null here is an error.
        if (slot.kind == SlotKind::Raw) {
            const auto* primitive = std::get_if<Primitive>(&value);
            if (primitive == nullptr || primitive->type != slot.primitive)
                throw FormatError("primitive member holds another kind of value");
            writeRaw(slot.primitive, *primitive);
        } else if (isNull(value)) {
            out_.record(RecordType::ObjectNull);
        } else if (const auto* primitive = std::get_if<Primitive>(&value)) {
            if (!takesBoxedPrimitive(slot)) throw FormatError("boxed value where the member type forbids it");
            out_.record(RecordType::MemberPrimitiveTyped);
            out_.byte(static_cast<std::uint8_t>(primitive->type));
            writeRaw(primitive->type, *primitive);
        } else {
            writeReference(slot, std::get<Ref>(value));
        }
    }

    void writeReference(const Slot& slot, Ref ref) {
        auto index = graph_.indexOf(ref.id);
        if (!index) throw FormatError("reference to missing object " + std::to_string(ref.id));
        const Object& target = graph_.objects()[*index];
        if (!fits(slot, target.body)) throw FormatError("member refers to an object of the wrong kind");
        // A string's first use is its definition, placed right in the slot. Later uses fall
        // through to a reference with the id given then.
        if (const auto* text = std::get_if<StringObject>(&target.body); text && !stringWritten_[*index]) {
            writeString(*index, *text);
            return;
        }
        // The id may belong to an object still waiting in the queue; references forward are
        // normal, and the run loop writes the object later.
        ObjectId id = std::holds_alternative<StringObject>(target.body) ? idOf(*index) : enqueue(*index);
        out_.record(RecordType::MemberReference);
        out_.int32(id);
    }

    void writeRaw(PrimitiveType type, const Primitive& value) {
        // Array elements reach this point without an earlier type check. A mismatched value could
        // have another width and shift all that follows.
        if (value.type != type) throw FormatError("array holds a value of another type");
        switch (type) {
        case PrimitiveType::Boolean:
            out_.byte(value.bits != 0 ? 1 : 0);
            break;
        case PrimitiveType::Char:
            // Surrogate halves have no UTF-8 form of their own, so they are refused. Other values
            // take one to three bytes: 0x20AC becomes E2 82 AC.
            if (value.bits > 0xFFFF || (value.bits >= 0xD800 && value.bits <= 0xDFFF))
                throw FormatError("Char outside the basic plane");
            out_.utf8(static_cast<char32_t>(value.bits));
            break;
        case PrimitiveType::Decimal:
            // For a Decimal, bits is an index into the graph's list of texts, not the number
            // itself.
            if (value.bits >= graph_.decimals.size()) throw FormatError("Decimal without its text");
            out_.string(graph_.decimals[value.bits]);
            break;
        default:
            if (!isValuePrimitive(type)) throw FormatError("not a primitive type");
            out_.littleEndian(value.bits, primitiveWidth(type));
        }
    }
};

} // namespace

// Bytes written before a failure are dropped with the writer, so the caller gets a whole stream or
// an Error.
Expected<std::vector<std::uint8_t>> write(const Graph& graph) {
    try {
        return StreamWriter(graph).run();
    } catch (const std::exception& error) {
        return Error{error.what()};
    }
}

} // namespace quarnix::nrbf
