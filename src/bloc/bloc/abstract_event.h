#pragma once

// Value-equality bases of controller events and states.
//
// A derived event or state lists its fields and declares
//     bool operator==(const MyEvent&) const = default;
// Two values are equal when they are of the same type and their fields are
// equal. Comparing two different event (or state) types does not compile,
// instead of quietly comparing the empty bases. A controller whose states come
// in several kinds holds them in a std::variant, whose == compares the kind
// first and then the fields.

#include <concepts>

namespace tvy {

struct AbstractEvent {
    bool operator==(const AbstractEvent&) const = default;
};

struct AbstractState {
    bool operator==(const AbstractState&) const = default;
};

template <class A, class B>
    requires(!std::same_as<A, B> && ((std::derived_from<A, AbstractEvent> && std::derived_from<B, AbstractEvent>) ||
                                     (std::derived_from<A, AbstractState> && std::derived_from<B, AbstractState>)))
bool operator==(const A&, const B&) = delete;

} // namespace tvy
