/*
 * Turns the declared type of a member or array element into a rule for what may stand there, then
 * tests values against that rule. The caller builds a Slot once with slotFor, then asks fits about
 * a referenced object, or takesBoxedPrimitive about a primitive that carries its own type.
 */
#include "storage/nrbf/Slots.h"

namespace quarnix::nrbf {

namespace {

bool isVectorOf(const ObjectBody& body, BinaryType element, PrimitiveType primitive) {
    const auto* array = std::get_if<ArrayObject>(&body);
    if (array == nullptr || !array->isVector() || array->element.kind != element) return false;
    // The primitive type matters just for primitive elements. For object and string vectors the
    // caller passes the slot's default Int32, which is ignored here.
    return element != BinaryType::Primitive || array->element.primitive == primitive;
}

} // namespace

Slot slotFor(const TypeInfo& type) {
    switch (type.kind) {
    case BinaryType::Primitive:
        return {SlotKind::Raw, type.primitive};
    case BinaryType::String:
        return {SlotKind::String};
    case BinaryType::Object:
        return {SlotKind::Any};
    case BinaryType::SystemClass:
    case BinaryType::Class:
        return {SlotKind::ClassOrArray};
    case BinaryType::ObjectArray:
        return {SlotKind::ObjectArray};
    case BinaryType::StringArray:
        return {SlotKind::StringArray};
    case BinaryType::PrimitiveArray:
        return {SlotKind::PrimitiveArray, type.primitive};
    }
    return {SlotKind::Any};
}

bool fits(const Slot& slot, const ObjectBody& body) {
    switch (slot.kind) {
    case SlotKind::Raw:
        // A raw slot holds its value in place, so no reference to an object can fill it.
        return false;
    case SlotKind::Any:
        return true;
    case SlotKind::String:
        return std::holds_alternative<StringObject>(body);
    case SlotKind::ClassOrArray:
        // Class names are not compared: an instance of another class also passes, and just strings
        // are refused.
        return !std::holds_alternative<StringObject>(body);
    case SlotKind::ObjectArray:
        return isVectorOf(body, BinaryType::Object, slot.primitive);
    case SlotKind::StringArray:
        return isVectorOf(body, BinaryType::String, slot.primitive);
    case SlotKind::PrimitiveArray:
        return isVectorOf(body, BinaryType::Primitive, slot.primitive);
    }
    return false;
}

bool takesBoxedPrimitive(const Slot& slot) {
    // A member declared as a value-type class (an enum, a nullable) may hold a boxed value as well.
    return slot.kind == SlotKind::Any || slot.kind == SlotKind::ClassOrArray;
}

} // namespace quarnix::nrbf
