/*
 * Decodes a serialized byte stream into a Graph, reporting malformed input as an Error. After the
 * header, step() runs until the end record, guided by a stack of frames for the objects whose
 * slots are still open. With no open frame it reads a top-level record; otherwise it fills the
 * next slot of the top frame, either with a bare primitive or through a record. New objects go
 * through place(), which adds them to the graph, stores a reference in the enclosing slot and may
 * open a frame of their own. References are only collected on the way, since a target may come
 * later in the stream, and are checked once the end record is read.
 */
#include "storage/nrbf/Reader.h"

#include "storage/nrbf/ByteReader.h"
#include "storage/nrbf/Records.h"
#include "storage/nrbf/Slots.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <unordered_map>

namespace quarnix::nrbf {

namespace {

// Smallest encoding of one value of the type, to bound array lengths by what is left of the file.
std::size_t minimumWidth(PrimitiveType type) {
    // The floor of 1 keeps the length check effective for a type whose width is given as 0: 500
    // such elements still require 500 bytes.
    return std::max<std::size_t>(1, primitiveWidth(type));
}

// The invariant text form the platform writes for a Decimal: optional sign, digits, optional fraction.
bool isDecimalText(std::string_view text) {
    // Accepts "12", "-0.50" and "007"; refuses "", "-", ".5", "5.", "+1" and "1.2.3". The last
    // fails because what follows the first point, "2.3", is not all digits.
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    auto digits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    auto point = text.find('.');
    if (point == std::string_view::npos) return digits(text);
    return digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

// One object whose slots are still being read: the members of a class or the elements of an array.
struct Frame {
    // A position in the graph's object list and not a pointer, so it stays valid while the graph
    // grows. `filled` is also the index of the next slot, and the frame is finished when it equals
    // `total`.
    std::size_t object = 0;
    std::int64_t filled = 0;
    std::int64_t total = 0;
};

// A reference whose target may not have been read yet. The slot is kept with it, so that the
// target's kind can be checked later against what the slot accepts.
struct PendingReference {
    ObjectId target = 0;
    Slot slot;
};

class StreamReader {
  public:
    StreamReader(std::span<const std::uint8_t> bytes, const ReadOptions& options)
        : in_(bytes), options_(options) {
        // Most objects take 30 bytes of the stream or more; a large file grows its graph as it goes.
        graph_.reserve(std::min<std::size_t>(bytes.size() / 32, 4096));
    }

    // The order matters: rejectCycles() looks up every target without testing for absence, which
    // holds only after resolveReferences() has passed. The graph is moved out at the end, so a
    // reader serves one run.
    Graph run() {
        readHeader();
        while (step()) {
        }
        resolveReferences();
        if (!options_.allowCycles) rejectCycles();
        return std::move(graph_);
    }

  private:
    ByteReader in_;
    ReadOptions options_;
    Graph graph_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    // Innermost open object last. Its next slot is the one that the next value in the stream
    // belongs to.
    std::vector<Frame> frames_;
    std::vector<PendingReference> pending_;

    void readHeader() {
        // The emptiness test comes first, so that an empty input gets this message and byte() is
        // not called on it.
        if (in_.remaining() == 0 ||
            in_.byte() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            throw FormatError("not a serialized stream: the header record is missing");
        graph_.root = in_.int32();
        // The value is dropped, but it must be read to bring the version numbers to the front.
        in_.int32(); // header id: only remoting messages use it
        std::int32_t major = in_.int32();
        std::int32_t minor = in_.int32();
        if (major != 1 || minor != 0) throw FormatError("unknown format version");
    }

    // Reads one slot value or one record; false once the end record is read.
    bool step() {
        // A null slot marks the top level, where records that only make sense as a value are
        // refused and the end record is accepted.
        if (frames_.empty()) return readRecord(nullptr);
        Frame& frame = frames_.back();
        // Closing a frame consumes no input. When several nested objects end together, each is
        // popped by its own step.
        if (frame.filled == frame.total) {
            frames_.pop_back();
            return true;
        }
        Slot slot = slotAt(frame);
        // A raw slot has no record byte before it: the member or element type already says how to
        // read the bytes.
        if (slot.kind == SlotKind::Raw) {
            store(readPrimitive(slot.primitive));
            return true;
        }
        // Reading the record may push a frame, so `frame` must not be used after this call.
        return readRecord(&slot);
    }

    // Elements of an array all share one slot type, while a class member takes its type from the
    // layout, at the index `filled`.
    Slot slotAt(const Frame& frame) {
        const ObjectBody& body = graph_.objectAt(frame.object).body;
        if (const auto* array = std::get_if<ArrayObject>(&body)) return slotFor(array->element);
        const auto& layout = graph_.layouts[std::get<ClassObject>(body).layout];
        // The layout came from a record without member types, so each of its members must be a
        // full record that describes itself.
        if (!layout.memberTypes) return {SlotKind::Any};
        return slotFor((*layout.memberTypes)[static_cast<std::size_t>(frame.filled)]);
    }

    // Handles one record. `slot` is the place waiting for a value, or null at the top level.
    // Returns false for the end record only.
    bool readRecord(const Slot* slot) {
        auto type = static_cast<RecordType>(in_.byte());
        switch (type) {
        // Allowed even while a slot is waiting. Nothing is stored, so the next step reads another
        // record for the same slot.
        case RecordType::BinaryLibrary:
            readLibrary();
            break;
        case RecordType::ClassWithId:
            readClassWithId(slot);
            break;
        case RecordType::SystemClassWithMembers:
            readClass(slot, false, false);
            break;
        case RecordType::ClassWithMembers:
            readClass(slot, false, true);
            break;
        case RecordType::SystemClassWithMembersAndTypes:
            readClass(slot, true, false);
            break;
        case RecordType::ClassWithMembersAndTypes:
            readClass(slot, true, true);
            break;
        case RecordType::BinaryObjectString:
            readString(slot);
            break;
        case RecordType::BinaryArray:
            readBinaryArray(slot);
            break;
        case RecordType::ArraySinglePrimitive:
            readArraySinglePrimitive(slot);
            break;
        case RecordType::ArraySingleObject:
            readArraySingle(slot, TypeInfo::of(BinaryType::Object));
            break;
        case RecordType::ArraySingleString:
            readArraySingle(slot, TypeInfo::of(BinaryType::String));
            break;
        case RecordType::MemberPrimitiveTyped:
            readBoxedPrimitive(slot);
            break;
        case RecordType::MemberReference:
            readReference(slot);
            break;
        case RecordType::ObjectNull:
            requireSlot(slot);
            store(std::monostate{});
            break;
        // The two null runs differ only in how the count is encoded: one byte here, the longer
        // form in the next case.
        case RecordType::ObjectNullMultiple256:
            readNullRun(slot, in_.byte());
            break;
        case RecordType::ObjectNullMultiple:
            readNullRun(slot, in_.count());
            break;
        case RecordType::MessageEnd:
            // A slot is passed only while an object is open, so the stream would stop with that
            // object incomplete.
            if (slot != nullptr) throw FormatError("stream ends inside an object");
            return false;
        case RecordType::SerializedStreamHeader:
            throw FormatError("second header record");
        default:
            throw FormatError("unknown record type " + std::to_string(static_cast<int>(type)));
        }
        return true;
    }

    void readLibrary() {
        std::int32_t id = in_.int32();
        std::string name = in_.lengthPrefixedString();
        if (!libraries_.emplace(id, std::move(name)).second) throw FormatError("duplicate library id");
    }

    // The library record must come earlier in the stream than any class or member type that names
    // it.
    const std::string& library(std::int32_t id) const {
        auto found = libraries_.find(id);
        if (found == libraries_.end()) throw FormatError("reference to an unknown library");
        return found->second;
    }

    // A short form for further objects of a class already described. The metadata id names an
    // earlier object, not a layout: with id 5 and metadata id 2, object 5 shares the layout of
    // object 2.
    void readClassWithId(const Slot* slot) {
        ObjectId id = in_.int32();
        ObjectId metadataId = in_.int32();
        const Object* metadata = graph_.find(metadataId);
        const auto* described = metadata ? std::get_if<ClassObject>(&metadata->body) : nullptr;
        if (described == nullptr) throw FormatError("class record refers to metadata that is not a class");
        // Copied out before placeClass(), because inserting the new object may move the one that
        // `described` points to.
        std::size_t layout = described->layout;
        placeClass(id, layout, slot);
    }

    void readClass(const Slot* slot, bool withTypes, bool withLibrary) {
        ObjectId id = in_.int32();
        ClassLayout layout;
        layout.name = in_.lengthPrefixedString();
        std::int32_t memberCount = in_.count();
        // Each name takes at least its length prefix, so a count above the bytes left is refused
        // before memory is reserved for it.
        in_.need(static_cast<std::uint64_t>(memberCount));
        layout.memberNames.reserve(static_cast<std::size_t>(memberCount));
        for (std::int32_t i = 0; i < memberCount; ++i)
            layout.memberNames.push_back(in_.lengthPrefixedString());
        rejectDuplicateNames(layout.memberNames);
        // If types are absent, memberTypes stays unset, and slotAt() then treats every member as
        // able to hold anything.
        if (withTypes) layout.memberTypes = readMemberTypes(memberCount);
        if (withLibrary) layout.library = library(in_.int32());
        graph_.layouts.push_back(std::move(layout));
        placeClass(id, graph_.layouts.size() - 1, slot);
    }

    // Takes a copy, since sorting the layout's own list would break the pairing of names with
    // member positions. The names a, b, a sort to a, a, b, and the equal neighbours are found.
    static void rejectDuplicateNames(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        if (std::adjacent_find(names.begin(), names.end()) != names.end())
            throw FormatError("class has two members of one name");
    }

    std::vector<TypeInfo> readMemberTypes(std::int32_t count) {
        in_.need(static_cast<std::uint64_t>(count));
        std::vector<TypeInfo> types(static_cast<std::size_t>(count));
        // All kind bytes come first, then the extra details of the members in the same order. The
        // two loops cannot be merged: for two members the stream holds kind, kind, details,
        // details.
        for (auto& type : types) type.kind = readBinaryType();
        for (auto& type : types) readAdditionalInfo(type);
        return types;
    }

    BinaryType readBinaryType() {
        std::uint8_t kind = in_.byte();
        if (kind > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
            throw FormatError("unknown member type");
        return static_cast<BinaryType>(kind);
    }

    void readAdditionalInfo(TypeInfo& type) {
        switch (type.kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            type.primitive = readPrimitiveType();
            break;
        case BinaryType::SystemClass:
            type.className = in_.lengthPrefixedString();
            break;
        case BinaryType::Class:
            type.className = in_.lengthPrefixedString();
            type.library = library(in_.int32());
            break;
        // The other kinds have no details in the stream, so nothing may be read for them.
        default:
            break;
        }
    }

    PrimitiveType readPrimitiveType() {
        auto type = static_cast<PrimitiveType>(in_.byte());
        if (!isValuePrimitive(type)) throw FormatError("unknown primitive type");
        return type;
    }

    // Also bounds the short class records, whose member count comes from an earlier layout:
    // without the check, a few bytes could reserve room for a very long member list.
    void placeClass(ObjectId id, std::size_t layout, const Slot* slot) {
        auto memberCount = static_cast<std::int64_t>(graph_.layouts[layout].memberNames.size());
        // Every member takes at least one byte, so a count beyond the rest of the file is a lie.
        in_.need(static_cast<std::uint64_t>(memberCount));
        ClassObject object{layout, {}};
        object.members.reserve(static_cast<std::size_t>(memberCount));
        place(id, std::move(object), slot, memberCount);
    }

    void readString(const Slot* slot) {
        ObjectId id = in_.int32();
        place(id, StringObject{in_.lengthPrefixedString()}, slot, 0);
    }

    // The elements follow directly as bare values and are read here in one go. The array is
    // complete when placed, so it gets 0 open slots.
    void readArraySinglePrimitive(const Slot* slot) {
        ObjectId id = in_.int32();
        std::int32_t length = in_.count();
        ArrayObject array{
            ArrayShape::Single, {length}, {}, TypeInfo::primitiveOf(readPrimitiveType()), {}, {}};
        readDenseElements(array);
        place(id, std::move(array), slot, 0);
    }

    void readArraySingle(const Slot* slot, TypeInfo element) {
        ObjectId id = in_.int32();
        std::int32_t length = in_.count();
        // The length is not compared with the bytes left, because a null run can cover many
        // elements in a few bytes. Nothing is sized by it either: entries grow only as values
        // arrive.
        place(id, ArrayObject{ArrayShape::Single, {length}, {}, std::move(element), {}, {}}, slot, length);
    }

    void readBinaryArray(const Slot* slot) {
        ObjectId id = in_.int32();
        std::uint8_t kind = in_.byte();
        if (kind > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset))
            throw FormatError("unknown array kind");
        bool withBounds = kind >= static_cast<std::uint8_t>(BinaryArrayType::SingleOffset);
        // Offset kinds lie 3 above their plain forms, so 4 (JaggedOffset) becomes 1 (Jagged). This
        // needs ArrayShape to number its values like the first three array kinds.
        auto shape = static_cast<ArrayShape>(withBounds ? kind - 3 : kind);
        std::int32_t rank = in_.count();
        // Only rectangular arrays may have more than one dimension; a jagged one is a single row
        // whose elements are arrays.
        if (rank < 1 || rank > maxArrayRank || (shape != ArrayShape::Rectangular && rank != 1))
            throw FormatError("bad array rank");
        ArrayObject array{shape, {}, {}, {}, {}, {}};
        std::int64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            array.lengths.push_back(in_.count());
            total *= array.lengths.back();
            // Tested after every factor, so the product going into the next multiplication is
            // small enough for 64 bits. Lengths 65536 and 65536 give 4294967296, above the limit
            // of 2147483647, and are refused.
            if (total > maxArrayElements) throw FormatError("array too large");
        }
        // Lower bounds follow after all the lengths, one per dimension. For kinds without them the
        // list stays empty.
        for (std::int32_t i = 0; withBounds && i < rank; ++i) array.lowerBounds.push_back(in_.int32());
        array.element.kind = readBinaryType();
        readAdditionalInfo(array.element);
        if (array.holdsPrimitives()) {
            readDenseElements(array);
            // The elements are already read, so place() must not open a frame that would wait for
            // them again.
            total = 0;
        }
        place(id, std::move(array), slot, total);
    }

    void readDenseElements(ArrayObject& array) {
        auto count = static_cast<std::uint64_t>(array.size());
        // Checked before the reserve: 1000 elements of an 8-byte type need 8000 bytes still
        // unread.
        in_.need(count * minimumWidth(array.element.primitive));
        array.primitives.reserve(static_cast<std::size_t>(count));
        for (std::uint64_t i = 0; i < count; ++i)
            array.primitives.push_back(readPrimitive(array.element.primitive));
    }

    Primitive readPrimitive(PrimitiveType type) {
        Primitive value{type, 0};
        switch (type) {
        case PrimitiveType::Boolean:
            value.bits = in_.byte() != 0 ? 1 : 0;
            break;
        case PrimitiveType::Char:
            value.bits = in_.utf8Char();
            break;
        case PrimitiveType::Decimal: {
            std::string text = in_.lengthPrefixedString();
            if (!isDecimalText(text)) throw FormatError("bad Decimal value");
            // The text goes into the graph's side list and the value keeps its index there, which
            // is the list's size before the push.
            value.bits = graph_.decimals.size();
            graph_.decimals.push_back(std::move(text));
            break;
        }
        default:
            if (!isValuePrimitive(type)) throw FormatError("unknown primitive type");
            // Other types keep their raw bits, zero-extended to the width of the field; sign or
            // floating point is applied by whoever reads the value.
            value.bits = in_.littleEndian(primitiveWidth(type));
        }
        return value;
    }

    // The value carries its own type byte here, unlike a raw slot, whose type is known beforehand.
    void readBoxedPrimitive(const Slot* slot) {
        requireSlot(slot);
        if (!takesBoxedPrimitive(*slot)) throw FormatError("boxed value where the member type forbids it");
        store(readPrimitive(readPrimitiveType()));
    }

    void readReference(const Slot* slot) {
        requireSlot(slot);
        ObjectId target = in_.int32();
        // Only the kind check is postponed. The slot is filled with the id at once, so reading
        // goes on with the next slot.
        pending_.push_back({target, *slot});
        store(Ref{target});
    }

    void readNullRun(const Slot* slot, std::int64_t count) {
        requireSlot(slot);
        Frame& frame = frames_.back();
        if (!std::holds_alternative<ArrayObject>(graph_.objectAt(frame.object).body))
            throw FormatError("run of nulls outside an array");
        // With total 10 and filled 4, a count of 1 to 6 is accepted. Zero is refused too.
        if (count < 1 || count > frame.total - frame.filled)
            throw FormatError("run of nulls overruns its array");
        // Nulls in arrays are not stored: skipping the positions leaves a gap between entry
        // indices, and the gap stands for them.
        frame.filled += count;
    }

    // A slot that is not null also means that a frame is open, which store() and readNullRun()
    // need when they take the top one.
    static void requireSlot(const Slot* slot) {
        if (slot == nullptr) throw FormatError("value record outside any object");
    }

    // Registers a new object, puts a reference to it into the enclosing slot, and opens its own slots.
    void place(ObjectId id, ObjectBody body, const Slot* slot, std::int64_t slots) {
        // Must run before the insert, which moves the body away.
        if (slot != nullptr && !fits(*slot, body))
            throw FormatError("record of the wrong kind for its member");
        if (id == 0) throw FormatError("object id 0");
        // The new object is appended, so the size before the insert is its position.
        std::size_t index = graph_.objects().size();
        if (!graph_.insert(id, std::move(body)))
            throw FormatError("duplicate object id " + std::to_string(id));
        // Must come before the push below: store() writes to the top frame, which still has to be
        // the enclosing object.
        if (slot != nullptr) store(Ref{id});
        // Strings, primitive arrays and objects without slots are complete already and open no
        // frame.
        if (slots > 0) frames_.push_back({index, 0, slots});
    }

    // Class members keep their nulls, so that member i matches name i. Arrays drop them and record
    // the position instead: null, x, null, null, y becomes entries (1, x) and (4, y), always in
    // ascending order.
    void store(Value value) {
        Frame& frame = frames_.back();
        ObjectBody& body = graph_.objectAt(frame.object).body;
        if (auto* object = std::get_if<ClassObject>(&body)) {
            object->members.push_back(value);
        } else if (!isNull(value)) {
            std::get<ArrayObject>(body).entries.emplace_back(frame.filled, value);
        }
        ++frame.filled;
    }

    // Covers the references read from reference records. Objects written in place had their kind
    // checked by place().
    void resolveReferences() {
        if (graph_.find(graph_.root) == nullptr) throw FormatError("the root object is missing");
        for (const auto& reference : pending_) {
            const Object* target = graph_.find(reference.target);
            if (target == nullptr)
                throw FormatError("reference to missing object " + std::to_string(reference.target));
            if (!fits(reference.slot, target->body))
                throw FormatError("reference to an object of the wrong kind");
        }
    }

    // Depth-first walk with an explicit stack; an edge back to an object still on the path is a cycle.
    void rejectCycles() const {
        // An object that is Done has had everything below it searched, so meeting it again means
        // sharing, not a cycle, and it is skipped.
        enum class Mark : std::uint8_t { New, OnPath, Done };
        const auto& objects = graph_.objects();
        std::vector<Mark> marks(objects.size(), Mark::New);
        struct Visit {
            std::size_t object;
            std::size_t next;
        };
        std::vector<Visit> path;
        // Starts from every object and not just the root, so a cycle that the root does not reach
        // is refused as well.
        for (std::size_t start = 0; start < objects.size(); ++start) {
            if (marks[start] != Mark::New) continue;
            marks[start] = Mark::OnPath;
            path.push_back({start, 0});
            while (!path.empty()) {
                // Valid only until the push below, which may reallocate the path. nextReference()
                // has moved visit.next on by then, so the walk resumes after the slot just
                // followed.
                Visit& visit = path.back();
                auto target = nextReference(objects[visit.object].body, visit.next);
                if (!target) {
                    marks[visit.object] = Mark::Done;
                    path.pop_back();
                    continue;
                }
                // The lookup always finds the target: ids stored by place() were just inserted,
                // and the others were checked by resolveReferences().
                std::size_t index = *graph_.indexOf(*target);
                if (marks[index] == Mark::OnPath) throw FormatError("reference cycle");
                if (marks[index] == Mark::New) {
                    marks[index] = Mark::OnPath;
                    path.push_back({index, 0});
                }
            }
        }
    }

    // The id of the next referenced object from slot position `next` on, advancing it.
    static std::optional<ObjectId> nextReference(const ObjectBody& body, std::size_t& next) {
        // For members null, Ref 7, a number, Ref 9, the first call returns 7 and leaves `next` at
        // 2, the second returns 9 with `next` at 4, and the third returns nothing. Strings and
        // primitive arrays yield nothing at once.
        auto refAt = [](const Value& value) -> const Ref* { return std::get_if<Ref>(&value); };
        if (const auto* object = std::get_if<ClassObject>(&body)) {
            while (next < object->members.size())
                if (const Ref* ref = refAt(object->members[next++])) return ref->id;
        } else if (const auto* array = std::get_if<ArrayObject>(&body)) {
            while (next < array->entries.size())
                if (const Ref* ref = refAt(array->entries[next++].second)) return ref->id;
        }
        return std::nullopt;
    }
};

} // namespace

// The boundary where exceptions end: the reader throws from any depth, and the caller receives an
// Error in place of a partly built graph.
Expected<Graph> read(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    try {
        return StreamReader(bytes, options).run();
    } catch (const FormatError& error) {
        // The narrower handlers must stay ahead of the std::exception one, which would otherwise
        // catch std::bad_alloc before its own handler.
        return Error{error.what()};
    } catch (const std::bad_alloc&) {
        return Error{"out of memory"};
    } catch (const std::exception& error) {
        return Error{error.what()};
    }
}

} // namespace quarnix::nrbf
