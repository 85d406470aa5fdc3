/*
 * Registers the box with Physics2D when it is enabled and removes it when disabled, if the service
 * is there.
 */
#include "platform/physics2d/box_collider_2d.h"

#include "platform/engine.h"
#include "platform/physics2d/physics2d.h"

namespace twofold {

void BoxCollider2D::onEnable() { engine().service<Physics2D>().add(*this); }

void BoxCollider2D::onDisable() {
  if (Physics2D* physics = engine().findService<Physics2D>()) physics->remove(*this);
}

}  // namespace twofold
