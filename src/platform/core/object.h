#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace twofold {

// Base of everything that lives in a scene and can die: scene objects and components.
// Each carries a life token; weak references watch it, so a destroyed target reads as empty.
class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  bool alive() const { return life_ != nullptr; }
  const std::weak_ptr<void>& lifeToken() const { return token_; }

 protected:
  friend class World;
  // Ends the object's life for every reference at once; memory is freed later by its owner.
  void endLife() {
    life_.reset();
    token_.reset();
  }

 private:
  std::shared_ptr<char> life_;
  std::weak_ptr<void> token_{life_};
};

// Debug and sanitizer builds stop at the first use of a reference whose target is gone, naming
// the target's type, instead of handing out null to crash somewhere later.
#ifndef NDEBUG
#define TWOFOLD_CHECK_REFS 1
#endif

namespace detail {
// T as the compiler spells it ("twofold::Plate"), read from the function's own signature.
template <class T>
constexpr std::string_view typeName() {
  std::string_view signature = __PRETTY_FUNCTION__;
  size_t start = signature.find("T = ");
  if (start == std::string_view::npos) return "?";
  start += 4;
  return signature.substr(start, signature.find_first_of(";]", start) - start);
}
[[noreturn]] void refDereferencedEmpty(std::string_view type, bool targetDestroyed);
}  // namespace detail

// A weak reference to an Object: reads as empty once the target was destroyed.
// This is the only way to hold on to another object across frames.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) life_ = target->lifeToken();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* checked() const {
    T* target = get();
#ifdef TWOFOLD_CHECK_REFS
    if (!target) detail::refDereferencedEmpty(detail::typeName<T>(), ptr_ != nullptr);
#endif
    return target;
  }

  T* ptr_ = nullptr;
  std::weak_ptr<void> life_;
};

}  // namespace twofold
