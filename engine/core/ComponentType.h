// Component types as small numbers, so that finding "the component of type T" on an object is a
// table read instead of a dynamic_cast (whose type-name comparisons were the biggest single cost
// of a headless frame).
//
// Every component gets the number of its dynamic type when it is attached to its object; every
// type a lookup asks for (a component class, or an interface such as a pointer handler) gets a
// number of its own the first time it is asked for. Whether dynamic type D is a T is worked out
// once with a real dynamic_cast and then read from a table. The table is a process-wide cache
// keyed by types only (the same answer for every engine and thread); its entries are atomics, so
// engines in several threads may fill it at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <typeinfo>

namespace engine::component_type {

/// Room in the table; a type beyond it is answered by dynamic_cast every time (slower, same result).
constexpr int kMaxDynamicTypes = 1024;
constexpr int kMaxLookupTypes = 1024;

/// The number of a component's dynamic type (0, 1, 2, ... in order of first sight), or -1 when the
/// table is full.
int OfDynamicType(const std::type_info& type);
/// A new number for a looked-up type (see LookupId), or -1 when the table is full.
int NextLookupId();

/// The number of the looked-up type T.
template <class T>
int LookupId() {
    static const int id = NextLookupId();
    return id;
}

/// The row of looked-up type `lookup`: one entry per dynamic type, -1 unknown, 0 no, 1 yes.
std::atomic<int8_t>* Row(int lookup);

}  // namespace engine::component_type
