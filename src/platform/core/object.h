#pragma once
#include <memory>
#include <string>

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
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> life_;
};

}  // namespace twofold
