// ServiceSlots: which slots of a struct of collaborators (the services a sheet or a screen declares
// and its composition root fills) are empty, read from the struct's own fields, so that a slot added
// later is checked without a test naming it. A slot is empty when it is a std::function without a
// target or a pointer (raw, QPointer, shared or unique) to nothing; any other field (a value, a
// reference, a nested struct) counts as filled. Slots are known by position; slotIndices() gives the
// positions of named members, so that a test names the slots it expects empty.
//
// Works on aggregates of up to 24 fields without base classes (a static assertion says so otherwise).
#pragma once

#include <QPointer>

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace testsupport {

namespace service_slots {

// Converts to any field's type, to count an aggregate's fields; never called.
struct AnyField {
  template <class T>
  operator T&() const;
};

template <class T, std::size_t... I>
constexpr bool initializableWith(std::index_sequence<I...>) {
  return requires { T{(void(I), AnyField{})...}; };
}

template <class T, std::size_t N = 0>
constexpr std::size_t fieldCount() {
  if constexpr (N > 24 || !initializableWith<T>(std::make_index_sequence<N + 1>{})) {
    return N;
  } else {
    return fieldCount<T, N + 1>();
  }
}

template <class T>
bool isEmpty(const T&) {
  return false;
}
template <class Signature>
bool isEmpty(const std::function<Signature>& slot) {
  return !slot;
}
template <class T>
bool isEmpty(T* slot) {
  return slot == nullptr;
}
template <class T>
bool isEmpty(const QPointer<T>& slot) {
  return slot.isNull();
}
template <class T>
bool isEmpty(const std::shared_ptr<T>& slot) {
  return slot == nullptr;
}
template <class T, class D>
bool isEmpty(const std::unique_ptr<T, D>& slot) {
  return slot == nullptr;
}

struct Slot {
  const void* address;
  bool empty;
};

template <class... Fields>
std::vector<Slot> slotsOf(const Fields&... fields) {
  return {Slot{static_cast<const void*>(&fields), isEmpty(fields)}...};
}

template <class Services>
std::vector<Slot> fieldSlots(const Services& services) {
  constexpr std::size_t kCount = fieldCount<Services>();
  static_assert(std::is_aggregate_v<Services> && kCount >= 1 && kCount <= 24, "a struct of up to 24 slots");
  if constexpr (kCount == 1) {
    const auto& [f0] = services;
    return slotsOf(f0);
  } else if constexpr (kCount == 2) {
    const auto& [f0, f1] = services;
    return slotsOf(f0, f1);
  } else if constexpr (kCount == 3) {
    const auto& [f0, f1, f2] = services;
    return slotsOf(f0, f1, f2);
  } else if constexpr (kCount == 4) {
    const auto& [f0, f1, f2, f3] = services;
    return slotsOf(f0, f1, f2, f3);
  } else if constexpr (kCount == 5) {
    const auto& [f0, f1, f2, f3, f4] = services;
    return slotsOf(f0, f1, f2, f3, f4);
  } else if constexpr (kCount == 6) {
    const auto& [f0, f1, f2, f3, f4, f5] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5);
  } else if constexpr (kCount == 7) {
    const auto& [f0, f1, f2, f3, f4, f5, f6] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6);
  } else if constexpr (kCount == 8) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7);
  } else if constexpr (kCount == 9) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8);
  } else if constexpr (kCount == 10) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9);
  } else if constexpr (kCount == 11) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10);
  } else if constexpr (kCount == 12) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11);
  } else if constexpr (kCount == 13) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12);
  } else if constexpr (kCount == 14) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13);
  } else if constexpr (kCount == 15) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14);
  } else if constexpr (kCount == 16) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15);
  } else if constexpr (kCount == 17) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16);
  } else if constexpr (kCount == 18) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17);
  } else if constexpr (kCount == 19) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18);
  } else if constexpr (kCount == 20) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19);
  } else if constexpr (kCount == 21) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20);
  } else if constexpr (kCount == 22) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21);
  } else if constexpr (kCount == 23) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22);
  } else if constexpr (kCount == 24) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23] = services;
    return slotsOf(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23);
  }
}

}  // namespace service_slots

// The positions of the empty slots of `services`, in order.
template <class Services>
std::vector<std::size_t> emptySlots(const Services& services) {
  std::vector<std::size_t> empty;
  const auto all = service_slots::fieldSlots(services);
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (all[k].empty) empty.push_back(k);
  }
  return empty;
}

// The positions of the members `named` (each `&services.member`) among the slots of `services`, in
// the order of the slots.
template <class Services, class... Members>
std::vector<std::size_t> slotIndices(const Services& services, const Members*... named) {
  const std::vector<const void*> wanted{static_cast<const void*>(named)...};
  std::vector<std::size_t> indices;
  const auto all = service_slots::fieldSlots(services);
  for (std::size_t k = 0; k < all.size(); ++k) {
    for (const void* address : wanted) {
      if (all[k].address == address) indices.push_back(k);
    }
  }
  return indices;
}

}  // namespace testsupport
