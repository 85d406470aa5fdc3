#pragma once
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class GameObject;

// Lays a screen of controls out in one column on a portrait window and in two side by side on a
// landscape one, where the columns are drawn larger: a short window would otherwise shrink every
// control below a thumb's size. The authored layout is the portrait one; in landscape each
// column and each card is zoomed as a whole (sizes, offsets and type together), as large as
// the window lets it, up to `maxZoom`.
class OptionsLayout : public Component {
 public:
  // Direct children of the canvas anchored at its centre: the two columns of landscape.
  std::vector<Ref<GameObject>> leftColumn, rightColumn;
  // Cards centred on their panels, zoomed in landscape to fit the window.
  std::vector<Ref<GameObject>> cards;
  float margin = 90.0f;       // canvas units kept free round each column and card
  float bottomRoom = 140.0f;  // the banner's strip under the columns
  float maxZoom = 2.0f;
  bool cardsClearBanner = false;  // cards stand above the banner's strip too

  // Where `go` (a column's or a card's root, or anything under one) stands in landscape before
  // the zoom: centre-anchored at `pos`, `size` (zero keeps its own), `fontSize` (zero keeps
  // its own). Lets a card too tall for a short window take two columns of its own.
  void inLandscape(GameObject& go, glm::vec2 pos, glm::vec2 size = glm::vec2(0.0f), float fontSize = 0.0f);

  void awake() override;
  void update() override;

  // The zoom applied to the columns now; 1 in portrait.
  float zoom() const { return zoom_; }

 private:
  struct Authored {
    Ref<GameObject> go;
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
    float fontSize = 0.0f;
    glm::vec2 anchor{0.5f};
    bool moved = false;  // stands elsewhere in landscape:
    glm::vec2 landscapePosition{0.0f}, landscapeSize{0.0f};
    float landscapeFont = 0.0f;
  };
  struct Override {
    Ref<GameObject> go;
    glm::vec2 position{0.0f}, size{0.0f};
    float fontSize = 0.0f;
  };
  struct Group {
    // Ranges of authored_: a root placed by the layout, then everything under it.
    std::vector<std::pair<size_t, size_t>> members;
    glm::vec2 centre{0.0f};  // of the group's authored bounds
    glm::vec2 extent{0.0f};
  };
  void remember(GameObject& root, Group& group);
  Group groupOf(const std::vector<Ref<GameObject>>& roots);
  void place(const Group& group, glm::vec2 at, float k);
  void restore();
  void apply(glm::vec2 canvasSize, bool landscape);

  std::vector<Override> overrides_;
  std::vector<Authored> authored_;
  Group left_, right_;
  std::vector<Group> cards_;
  glm::vec2 appliedCanvas_{-1.0f};
  int appliedLandscape_ = -1;
  float zoom_ = 1.0f;
};

}  // namespace twofold
