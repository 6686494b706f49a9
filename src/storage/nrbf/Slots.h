#pragma once

#include "storage/nrbf/Graph.h"

namespace quarnix::nrbf {

// What a member or array slot may hold, derived from its declared type.
enum class SlotKind : std::uint8_t {
    Raw,            // a primitive written without a record header
    Any,            // declared as object, or written without member types
    String,         // a string or null
    ClassOrArray,   // an instance of a declared class (arrays are classes of the platform too)
    ObjectArray,    // object[]
    StringArray,    // string[]
    PrimitiveArray, // a one-dimensional array of one primitive type
};

struct Slot {
    SlotKind kind = SlotKind::Any;
    PrimitiveType primitive = PrimitiveType::Int32; // Raw and PrimitiveArray only
};

Slot slotFor(const TypeInfo& type);
// Whether an object of this body may stand in the slot.
bool fits(const Slot& slot, const ObjectBody& body);
// Whether a boxed primitive (a MemberPrimitiveTyped record) may stand in the slot.
bool takesBoxedPrimitive(const Slot& slot);

} // namespace quarnix::nrbf
