// Any text as an automation script: it is read or refused with a line number, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/automation/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  twofold::ScriptParse parsed = twofold::parseScript(text);
  if (!parsed.ok && parsed.error.empty()) std::abort();  // a refusal always says why
  return 0;
}
