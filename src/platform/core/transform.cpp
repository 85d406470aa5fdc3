/*
 * Computes world values by recursing up the parent chain, and edits the links between parents and
 * children. A child's parent pointer, the parent's child list and the world's root list have to
 * agree, so setParent() changes them together and then tells the world, because a new parent can
 * switch an object on or off.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace twofold {

glm::mat4 Transform::localToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

glm::vec3 Transform::position() const {
  // An object's own rotation and scale do not move its origin, so the parent's matrix is enough:
  // under an unrotated parent at (10,0,0) with scale 2, local (1,0,0) lands at (12,0,0).
  return parent_ ? glm::vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::setPosition(glm::vec3 world) {
  // Needs a parent chain without a zero scale, since its matrix is inverted.
  localPosition_ = parent_ ? glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(glm::quat world) {
  localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->isChildOf(*this)) return;  // would make a cycle
  // Read before the links change, because these values come from the current parent.
  glm::vec3 worldPos = position();
  glm::quat worldRot = rotation();
  glm::vec3 worldScale = lossyScale();
  bool wasActive = owner_.activeInHierarchy();
  detachFromParent();
  World& world = owner_.world();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
    world.removeRoot(owner_);
  } else {
    world.addRoot(owner_);
  }
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
    // Solves world = parent * local per axis: a world scale of 6 under a parent of 3 gives 2. A
    // zero parent axis takes the world scale as it is, which avoids dividing by zero.
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    localScale_ =
        glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                  ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
  }
  // Comes last so that the callbacks it triggers see the final parent and placement.
  world.hierarchyActivityChanged(owner_, wasActive);
}

void Transform::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

Transform* Transform::find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->owner_.name() != head) continue;
    if (slash == std::string_view::npos) return c;
    // Falls through to the next child of the same name: "Row/Icon" is still found in a second
    // "Row" when the first has no "Icon".
    if (Transform* deeper = c->find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

int Transform::siblingIndex() const {
  if (!parent_) return owner_.world().rootIndex(owner_);
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

glm::quat axisAngle(float degrees, glm::vec3 axis) {
  // The axis may have any length except zero.
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

}  // namespace twofold
