/*
 * Reports a dereferenced empty Ref on stderr and aborts the process.
 */
#include "platform/core/object.h"

#include <cstdio>
#include <cstdlib>

namespace twofold::detail {

void refDereferencedEmpty(std::string_view type, bool targetDestroyed) {
  // The length is passed along because a string_view need not end in a zero byte.
  std::fprintf(stderr, "Ref<%.*s> dereferenced %s\n", static_cast<int>(type.size()), type.data(),
               targetDestroyed ? "after its target was destroyed" : "while empty");
  std::abort();
}

}  // namespace twofold::detail
