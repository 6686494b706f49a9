#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

// The object graph of one [MS-NRBF] stream as plain values: strings, class instances with their
// member values, and arrays. Nothing in it names a C++ type; the game maps it onto its records itself.

namespace quarnix::nrbf {

using ObjectId = std::int32_t;

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// Whether a value of this type can stand in a primitive slot (Null and String cannot).
bool isValuePrimitive(PrimitiveType type);
const char* primitiveName(PrimitiveType type);
// Bytes of a value of the type in the stream; 0 for the two of variable length (Char, Decimal).
std::size_t primitiveWidth(PrimitiveType type);

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// The declared type of a member or of array elements.
struct TypeInfo {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32; // Primitive and PrimitiveArray only
    std::string className;                          // SystemClass and Class only
    std::string library;                            // Class only

    static TypeInfo of(BinaryType kind) { return TypeInfo{kind, PrimitiveType::Int32, {}, {}}; }
    static TypeInfo primitiveOf(PrimitiveType type) { return TypeInfo{BinaryType::Primitive, type, {}, {}}; }
    static TypeInfo primitiveArrayOf(PrimitiveType type) {
        return TypeInfo{BinaryType::PrimitiveArray, type, {}, {}};
    }
    static TypeInfo systemClass(std::string name) {
        return TypeInfo{BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
    }
    static TypeInfo userClass(std::string name, std::string library) {
        return TypeInfo{BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(library)};
    }
    bool operator==(const TypeInfo&) const = default;
};

// A primitive value as it stands in the stream: the little-endian bits, zero-extended. A Char holds its
// code point; a Decimal holds an index into Graph::decimals (its text form).
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    std::uint64_t bits = 0;

    static Primitive boolean(bool value) { return {PrimitiveType::Boolean, value ? 1u : 0u}; }
    static Primitive int32(std::int32_t value) {
        return {PrimitiveType::Int32, static_cast<std::uint32_t>(value)};
    }
    bool asBool() const { return bits != 0; }
    std::int32_t asInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)); }
    // The value of any signed integer type (Int16, Int32, Int64, SByte, TimeSpan), sign-extended.
    std::int64_t asSigned() const;
    bool operator==(const Primitive&) const = default;
};

struct Ref {
    ObjectId id = 0;
    bool operator==(const Ref&) const = default;
};

// A member or array slot: null, a primitive (inline or boxed), or an object of the graph.
using Value = std::variant<std::monostate, Primitive, Ref>;

inline bool isNull(const Value& value) {
    return std::holds_alternative<std::monostate>(value);
}

// Class name, library and members, shared by every instance written with the same metadata.
struct ClassLayout {
    std::string name;
    std::optional<std::string> library; // none: a class of the platform's own library
    std::vector<std::string> memberNames;
    std::optional<std::vector<TypeInfo>> memberTypes; // none: written without member types
};

struct StringObject {
    std::string value;
};

struct ClassObject {
    std::size_t layout = 0; // index into Graph::layouts
    std::vector<Value> members;
};

enum class ArrayShape : std::uint8_t { Single = 0, Jagged = 1, Rectangular = 2 };

struct ArrayObject {
    ArrayShape shape = ArrayShape::Single;
    std::vector<std::int32_t> lengths;     // one per dimension
    std::vector<std::int32_t> lowerBounds; // empty, or one per dimension
    TypeInfo element;
    // Primitive elements are kept densely, in row order. Other elements are kept sparsely, non-null
    // ones only and in index order, so that a long run of nulls costs nothing: a few bytes of a file
    // can declare millions of them.
    std::vector<Primitive> primitives;
    std::vector<std::pair<std::int64_t, Value>> entries;

    std::int64_t size() const;
    Value at(std::int64_t index) const;
    // One dimension, counted from 0: a T[] (Single) or an array of arrays (Jagged).
    bool isOneDimensional() const;
    // A plain T[].
    bool isVector() const { return shape == ArrayShape::Single && isOneDimensional(); }
    bool holdsPrimitives() const { return element.kind == BinaryType::Primitive; }
};

using ObjectBody = std::variant<StringObject, ClassObject, ArrayObject>;

struct Object {
    ObjectId id = 0;
    ObjectBody body;
};

class Graph {
  public:
    ObjectId root = 0;
    std::vector<ClassLayout> layouts;
    std::vector<std::string> decimals;

    const std::vector<Object>& objects() const { return objects_; }
    const Object* find(ObjectId id) const;
    const Object& rootObject() const;
    std::optional<std::size_t> indexOf(ObjectId id) const;

    void reserve(std::size_t objects);
    // Adds an object under a fresh id (one above the highest so far).
    ObjectId add(ObjectBody body);
    // Adds an object under the given id; false when the id is taken.
    bool insert(ObjectId id, ObjectBody body);
    Object& objectAt(std::size_t index) { return objects_[index]; }

  private:
    std::vector<Object> objects_;
    std::unordered_map<ObjectId, std::size_t> index_;
    ObjectId highest_ = 0;
};

} // namespace quarnix::nrbf
