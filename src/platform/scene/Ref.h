#pragma once
// Weak references between scene objects. Nodes own their children and components; every other
// link is a Ref<T>, which tests false once its target has been destroyed (DestroyImmediate, or
// the end of the frame after Destroy). Copying a Ref never allocates.
//
// Equality is identity: two Refs are equal when they were made from the same object, whether or
// not it is still alive, so two Refs to different destroyed objects differ (a list of Refs can
// still find and remove the entry of an object that has gone). Two empty Refs are equal. Against
// a raw pointer a Ref compares its live target (a destroyed Ref equals nullptr), and
// `ref == nullptr` asks "absent?", like `!ref`.

#include <memory>
#include <type_traits>

namespace platform {

namespace detail {
struct Liveness {
  bool alive = true;
};
}  // namespace detail

// Base of everything a Ref can point at (Node, Component).
class Object {
 public:
  Object() : liveness_(std::make_shared<detail::Liveness>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { liveness_->alive = false; }

  // False from the moment the object is destroyed (also while its memory is still held).
  bool Alive() const { return liveness_->alive; }

 protected:
  void MarkDestroyed() { liveness_->alive = false; }

 private:
  template <class T>
  friend class Ref;
  std::shared_ptr<detail::Liveness> liveness_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) liveness_ = static_cast<const Object*>(target)->liveness_;
  }
  // From a Ref to a derived type; keeps the identity also when the target is already gone.
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : target_(other.Get()), liveness_(other.liveness_) {}

  // The target, or nullptr once it has been destroyed.
  T* Get() const { return liveness_ && liveness_->alive ? target_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  void Reset() {
    target_ = nullptr;
    liveness_.reset();
  }

  // Same object (alive or not), or both empty.
  friend bool operator==(const Ref& a, const Ref& b) { return a.liveness_ == b.liveness_; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  template <class U>
  friend class Ref;
  T* target_ = nullptr;
  std::shared_ptr<detail::Liveness> liveness_;
};

}  // namespace platform
