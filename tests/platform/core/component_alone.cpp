// Sees component.h alone: the component lookup must compile and link without the GameObject.
#include "component_alone.h"

namespace twofold::testing {

Probe* probeBeside(const Component& c) { return c.getComponent<Probe>(); }

}  // namespace twofold::testing
