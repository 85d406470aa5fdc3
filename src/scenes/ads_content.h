#pragma once

namespace twofold {

class Engine;

// The "AdsController" scene object with the identifiers of our test network and test mode on.
// The Menu scene adds it; the controller keeps itself across loads and drops later copies.
void addAdsController(Engine& engine);

}  // namespace twofold
