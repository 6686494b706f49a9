/*
 * Storage and lookup for the object graph, plus the properties of the primitive types. Objects sit
 * in a vector in the order they were added, and index_ maps each id to its position there; insert
 * extends both and keeps highest_ current, and add goes through it with a fresh id. Pointers and
 * references to objects lead into that vector, so a later add or insert may leave them dangling.
 * Arrays answer element lookups the same way for dense and sparse storage.
 */
#include "storage/nrbf/Graph.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace quarnix::nrbf {

bool isValuePrimitive(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
    case PrimitiveType::Double:
    case PrimitiveType::Int16:
    case PrimitiveType::Int32:
    case PrimitiveType::Int64:
    case PrimitiveType::SByte:
    case PrimitiveType::Single:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64:
        return true;
    case PrimitiveType::Null:
    case PrimitiveType::String:
        break;
    }
    // Also reached by a number that matches no enumerator, such as 4.
    return false;
}

const char* primitiveName(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
        return "Boolean";
    case PrimitiveType::Byte:
        return "Byte";
    case PrimitiveType::Char:
        return "Char";
    case PrimitiveType::Decimal:
        return "Decimal";
    case PrimitiveType::Double:
        return "Double";
    case PrimitiveType::Int16:
        return "Int16";
    case PrimitiveType::Int32:
        return "Int32";
    case PrimitiveType::Int64:
        return "Int64";
    case PrimitiveType::SByte:
        return "SByte";
    case PrimitiveType::Single:
        return "Single";
    case PrimitiveType::TimeSpan:
        return "TimeSpan";
    case PrimitiveType::DateTime:
        return "DateTime";
    case PrimitiveType::UInt16:
        return "UInt16";
    case PrimitiveType::UInt32:
        return "UInt32";
    case PrimitiveType::UInt64:
        return "UInt64";
    case PrimitiveType::Null:
        return "Null";
    case PrimitiveType::String:
        return "String";
    }
    return "?";
}

std::size_t primitiveWidth(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
        return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        return 8;
    default:
        // Null and String end up here as well, so 0 alone does not prove that a type is of
        // variable length.
        return 0;
    }
}

std::int64_t Primitive::asSigned() const {
    switch (type) {
    case PrimitiveType::SByte:
        // Narrowing first drops the zero-extended upper bits and brings the sign back: bits of
        // 0xFE become -2.
        return static_cast<std::int8_t>(static_cast<std::uint8_t>(bits));
    case PrimitiveType::Int16:
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    case PrimitiveType::Int32:
        return asInt32();
    default:
        // Int64 and TimeSpan fill all 64 bits and need no narrowing. Unsigned types come through
        // here too, and a UInt64 of 2^63 or more would turn negative.
        return static_cast<std::int64_t>(bits);
    }
}

std::int64_t ArrayObject::size() const {
    std::int64_t count = 1;
    // Lengths of 2 and 3 give 6, and a zero length in one dimension makes the whole array empty.
    for (std::int32_t length : lengths) count *= length;
    return count;
}

bool ArrayObject::isOneDimensional() const {
    return lengths.size() == 1 && (lowerBounds.empty() || lowerBounds[0] == 0);
}

Value ArrayObject::at(std::int64_t index) const {
    // The checked at() throws std::out_of_range for an index beyond the elements, whereas the
    // sparse branch below returns null for an index it does not hold.
    if (holdsPrimitives()) return primitives.at(static_cast<std::size_t>(index));
    // Relies on entries being sorted by index. With entries at 0 and 4, a search for 2 stops at 4;
    // the index differs, so slot 2 reads as null.
    auto found = std::lower_bound(entries.begin(), entries.end(), index,
                                  [](const auto& entry, std::int64_t i) { return entry.first < i; });
    if (found == entries.end() || found->first != index) return std::monostate{};
    return found->second;
}

const Object* Graph::find(ObjectId id) const {
    auto index = indexOf(id);
    return index ? &objects_[*index] : nullptr;
}

const Object& Graph::rootObject() const {
    // Throws std::out_of_range unless root is the id of an object. root starts as 0, which add
    // never hands out, so it has to be set first.
    return objects_.at(index_.at(root));
}

std::optional<std::size_t> Graph::indexOf(ObjectId id) const {
    auto found = index_.find(id);
    if (found == index_.end()) return std::nullopt;
    return found->second;
}

void Graph::reserve(std::size_t objects) {
    objects_.reserve(objects);
    index_.reserve(objects);
}

ObjectId Graph::add(ObjectBody body) {
    // Tested before the addition, because overflowing a signed id is undefined behaviour. This is
    // a std::length_error, not a FormatError.
    if (highest_ == std::numeric_limits<ObjectId>::max()) throw std::length_error("object ids used up");
    ObjectId id = highest_ + 1;
    insert(id, std::move(body));
    return id;
}

bool Graph::insert(ObjectId id, ObjectBody body) {
    // emplace leaves a taken id alone, so a refused insert changes nothing. objects_.size() is the
    // position that push_back fills next, which is why the index is recorded first.
    if (!index_.emplace(id, objects_.size()).second) return false;
    objects_.push_back(Object{id, std::move(body)});
    // Ids may arrive in any order: after 7 and then 3, the next fresh one is still 8.
    highest_ = std::max(highest_, id);
    return true;
}

} // namespace quarnix::nrbf
