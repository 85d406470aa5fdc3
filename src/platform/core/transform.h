#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace twofold {

class GameObject;

// Position, rotation and scale of a scene object, relative to its parent. World values are
// computed through the parent chain on demand; nothing is cached, so nothing goes stale.
// UI objects use the same transform in canvas units (1080 by 1920, y up).
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }

  glm::vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(glm::vec3 p) { localPosition_ = p; }
  glm::quat localRotation() const { return localRotation_; }
  void setLocalRotation(glm::quat r) { localRotation_ = r; }
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(glm::vec3 s) { localScale_ = s; }

  glm::vec3 position() const;
  void setPosition(glm::vec3 world);
  glm::quat rotation() const;
  void setRotation(glm::quat world);
  // Product of the scales up the chain (exact while rotations keep axes aligned).
  glm::vec3 lossyScale() const;
  glm::mat4 localToWorld() const;

  Transform* parent() const { return parent_; }
  // Re-parents; by default the world position, rotation and scale are kept.
  void setParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& child(int index) const { return *children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path of names joined by '/'; inactive children count.
  Transform* find(std::string_view path) const;
  int siblingIndex() const;
  bool isChildOf(const Transform& ancestor) const;

 private:
  friend class World;
  void detachFromParent();

  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// Rotation by `degrees` about world axis `axis`.
glm::quat axisAngle(float degrees, glm::vec3 axis);

}  // namespace twofold
