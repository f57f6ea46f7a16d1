// A message payload: an array of dynamically typed values (int, float, bool, glm::vec3, an
// enumeration value of its own type, or a pointer to an object such as an engine::Transform).
// Receivers read positions with `PayloadAt<T>`; a missing position or a value of another type
// throws, and the failure reaches the sender, as the bus promises.
#pragma once

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

using Payload = std::vector<std::any>;

/// The one shared empty payload that messages without data carry.
const Payload& EmptyPayload();

class PayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The value at `index` as T. Throws PayloadError when the payload is shorter or the value is
/// of another type.
template <class T>
T PayloadAt(const Payload& objs, size_t index) {
    if (index >= objs.size())
        throw PayloadError("payload has " + std::to_string(objs.size()) + " values, position " +
                           std::to_string(index) + " was read");
    const T* v = std::any_cast<T>(&objs[index]);
    if (!v)
        throw PayloadError("payload position " + std::to_string(index) + " holds " +
                           objs[index].type().name() + ", not " + typeid(T).name());
    return *v;
}
