#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace twofold {

// Immediate-mode labels, drawn over everything for the frame in which they were asked for.
// Rectangles are screen pixels measured from the top-left corner, as immediate GUIs do.
class Gui {
 public:
  struct Label {
    glm::vec4 rect;  // x, y, width, height
    std::string text;
    int fontSize;
  };
  void label(glm::vec4 rect, const std::string& text, int fontSize = 0) { labels_.push_back({rect, text, fontSize}); }
  const std::vector<Label>& labels() const { return labels_; }
  void clear() { labels_.clear(); }

 private:
  std::vector<Label> labels_;
};

}  // namespace twofold
