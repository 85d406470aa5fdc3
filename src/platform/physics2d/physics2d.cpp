/*
 * Answers point and ray queries by mirroring each registered BoxCollider2D as a static Box2D body.
 * add() only creates the body; sync(), which both queries run first, drops bodies whose collider
 * is gone and has place() bring the rest up to date. Box2D then chooses the collider, and for a
 * ray enterBox recomputes the entry point. Bodies carry their registration id, which leads the
 * callbacks back to bodies_ and settles ties, the lower id winning.
 */
#include "platform/physics2d/physics2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "platform/core/game_object.h"
#include "platform/physics2d/box_collider_2d.h"

namespace twofold {

namespace {

// Angle of the object's rotation about world Z, as the X-Y plane sees it.
float planeAngle(const glm::quat& rotation) {
  glm::vec3 x = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  return std::atan2(x.y, x.x);
}

// Exact entry of a ray into an oriented box, in double precision. Box2D picks the collider;
// this gives the hit point without the rounding of a long segment, so a tile put against a
// wall lands where the wall's face really is.
bool enterBox(glm::dvec2 origin, glm::dvec2 dir, glm::dvec2 center, glm::dvec2 half, double angle, double& t,
              glm::dvec2& normal) {
  // Works along the box's own axes, narrowing tmin..tmax to the stretch of ray between both pairs
  // of faces. From (0, 0) along (1, 0), an unrotated box at (5, 0) with half size (1, 1) gives t1
  // = 4 and t2 = 6, so t is 4 and the normal (-1, 0). A miss returns false and leaves t and normal
  // untouched.
  const double c = std::cos(angle), s = std::sin(angle);
  const glm::dvec2 ax(c, s), ay(-s, c);
  const glm::dvec2 rel = origin - center;
  const double o[2] = {glm::dot(rel, ax), glm::dot(rel, ay)};
  const double d[2] = {glm::dot(dir, ax), glm::dot(dir, ay)};
  const double h[2] = {half.x, half.y};
  double tmin = 0.0, tmax = std::numeric_limits<double>::infinity();
  int axis = -1;
  double side = 0.0;
  for (int i = 0; i < 2; ++i) {
    // A ray parallel to this pair of faces never crosses them, so there is nothing to divide: it
    // either runs between them or misses.
    if (std::abs(d[i]) < 1e-15) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    double t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    double sign = -1.0;  // entering through the face on the negative side
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1.0;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      side = sign;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  t = tmin;
  normal = axis == 0 ? ax * side : axis == 1 ? ay * side : glm::dvec2(0.0);
  return true;
}

}  // namespace

Physics2D::Physics2D(Engine&) : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))) {}

Physics2D::~Physics2D() {
  // Clears the ids of colliders still alive, because add() ignores one whose id is not 0.
  for (auto& [id, b] : bodies_)
    if (BoxCollider2D* c = b.collider.get()) c->physicsId_ = 0;
}

bool Physics2D::layerMatches(const Body& b, uint32_t mask) {
  const BoxCollider2D* c = b.collider.get();
  // Shifting by a negative amount or by more than 31 is undefined here, so a layer outside the
  // range matches no mask.
  if (!c || c->layer < 0 || c->layer > 31) return false;
  return (mask >> c->layer) & 1u;
}

void Physics2D::add(BoxCollider2D& collider) {
  if (collider.physicsId_ != 0) return;
  b2BodyDef def;
  def.type = b2_staticBody;
  // The callbacks get their Body back from this id. The body has no fixture until place() gives it
  // one at the next query.
  def.userData.pointer = static_cast<uintptr_t>(nextId_);
  Body b;
  b.collider = &collider;
  b.body = world_->CreateBody(&def);
  collider.physicsId_ = nextId_;
  bodies_.emplace(nextId_++, std::move(b));
}

void Physics2D::remove(BoxCollider2D& collider) {
  auto it = bodies_.find(collider.physicsId_);
  collider.physicsId_ = 0;
  if (it == bodies_.end()) return;
  world_->DestroyBody(it->second.body);
  bodies_.erase(it);
}

void Physics2D::place(Body& b) {
  BoxCollider2D& c = *b.collider;
  const Transform& t = c.transform();
  glm::vec2 center = glm::vec2(t.localToWorld() * glm::vec4(c.offset, 0.0f, 1.0f));
  glm::vec3 scale = t.lossyScale();
  // abs keeps a mirrored object's box positive: size (2, 1) under scale (-3, 2) gives half (3, 1).
  glm::vec2 half = glm::abs(c.size * glm::vec2(scale.x, scale.y)) * 0.5f;
  float angle = planeAngle(t.rotation());
  if (b.placed && half == b.half && center == b.center && angle == b.angle) return;
  // The size is built into the fixture, so a new size needs a new fixture, while a move or turn
  // only needs SetTransform.
  if (!b.placed || half != b.half) {
    if (b.fixture) b.body->DestroyFixture(b.fixture);
    b.fixture = nullptr;
    if (half.x > 1e-6f && half.y > 1e-6f) {
      b2PolygonShape box;
      box.SetAsBox(half.x, half.y);
      b.fixture = b.body->CreateFixture(&box, 0.0f);
    }
  }
  b.body->SetTransform(b2Vec2(center.x, center.y), angle);
  b.center = center;
  b.half = half;
  b.angle = angle;
  b.placed = true;
}

void Physics2D::sync() {
  for (auto it = bodies_.begin(); it != bodies_.end();) {
    if (!it->second.collider) {  // gone without its disable call: drop its body
      world_->DestroyBody(it->second.body);
      it = bodies_.erase(it);
      continue;
    }
    place(it->second);
    ++it;
  }
}

BoxCollider2D* Physics2D::overlapPoint(glm::vec2 point, uint32_t layerMask) {
  sync();
  struct Query : b2QueryCallback {
    b2Vec2 p;
    std::map<uint64_t, Body>* bodies;
    uint32_t mask;
    uint64_t best = 0;
    bool ReportFixture(b2Fixture* f) override {
      uint64_t id = static_cast<uint64_t>(f->GetBody()->GetUserData().pointer);
      auto it = bodies->find(id);
      if (it == bodies->end() || !layerMatches(it->second, mask) || !f->TestPoint(p)) return true;
      if (best == 0 || id < best) best = id;
      // Returning true goes on to the next fixture, so the lowest id wins whatever order Box2D
      // reports them in.
      return true;
    }
  } query;
  query.p = b2Vec2(point.x, point.y);
  query.bodies = &bodies_;
  query.mask = layerMask;
  b2AABB box;
  box.lowerBound = query.p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = query.p + b2Vec2(1e-4f, 1e-4f);
  world_->QueryAABB(&query, box);
  return query.best ? bodies_.at(query.best).collider.get() : nullptr;
}

RaycastHit2D Physics2D::raycast(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t layerMask) {
  RaycastHit2D hit;
  // This call also runs sync() for the cast below. The separate test is needed because a Box2D ray
  // cast ignores a shape that contains its start.
  if (BoxCollider2D* inside = overlapPoint(origin, layerMask)) {
    hit.collider = inside;
    hit.object = &inside->gameObject();
    hit.point = origin;
    return hit;
  }
  const float len = glm::length(direction);
  // Written as negations so that NaN is refused too.
  if (!(len > 0.0f) || !(distance > 0.0f) || bodies_.empty()) return hit;
  const glm::vec2 dir = direction / len;

  // Box2D wants a finite segment: reach just past the farthest collider.
  float reach = 0.0f;
  // A centre 10 away with half (3, 4) gives 10 + 5 + 1 = 16, past its farthest corner at any
  // angle.
  for (auto& [id, b] : bodies_) reach = std::max(reach, glm::length(b.center - origin) + glm::length(b.half) + 1.0f);
  const float length = std::min(distance, reach);

  struct Cast : b2RayCastCallback {
    std::map<uint64_t, Body>* bodies;
    uint32_t mask;
    uint64_t best = 0;
    float bestFraction = 2.0f;
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
      uint64_t id = static_cast<uint64_t>(f->GetBody()->GetUserData().pointer);
      auto it = bodies->find(id);
      if (it == bodies->end() || !layerMatches(it->second, mask)) return -1.0f;  // not there: go on
      if (fraction < bestFraction || (fraction == bestFraction && id < best)) {
        best = id;
        bestFraction = fraction;
      }
      // Returning the fraction shortens the ray to this hit, so farther fixtures drop out.
      return fraction;
    }
  } cast;
  cast.bodies = &bodies_;
  cast.mask = layerMask;
  const glm::vec2 end = origin + dir * length;
  world_->RayCast(&cast, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
  if (!cast.best) return hit;

  Body& b = bodies_.at(cast.best);
  double t = static_cast<double>(cast.bestFraction) * length;
  glm::dvec2 normal(0.0);
  // The result is not checked: if the exact test misses, t keeps Box2D's distance and normal stays
  // zero.
  enterBox(glm::dvec2(origin), glm::dvec2(dir), glm::dvec2(b.center), glm::dvec2(b.half), b.angle, t, normal);
  hit.collider = b.collider.get();
  hit.object = &hit.collider->gameObject();
  hit.distance = static_cast<float>(t);
  hit.point = glm::vec2(glm::dvec2(origin) + glm::dvec2(dir) * t);
  hit.normal = glm::vec2(normal);
  return hit;
}

}  // namespace twofold
