// Desktop program only, like the speech output beside it.
#if TWOFOLD_HAVE_SPEECHD
#include "platform/speech/desktop/screen_reader_probe.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <filesystem>

namespace twofold {

namespace {

// How long the property call may wait for its reply, in milliseconds.
constexpr int kTimeoutMs = 200;

// The session bus's address as the desktop gives it. libdbus would otherwise "autolaunch" a
// bus of its own when none is set, which a game has no business doing.
std::string sessionBusAddress() {
  // A variable set to nothing counts as unset.
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    std::error_code ec;
    // The usual socket in the runtime directory comes next: /run/user/1000 gives
    // unix:path=/run/user/1000/bus. With `ec`, a failed check reads as no socket instead of
    // throwing.
    std::filesystem::path bus = std::filesystem::path(runtime) / "bus";
    if (std::filesystem::exists(bus, ec)) return "unix:path=" + bus.string();
  }
  return {};
}

void say(std::string* why, const std::string& text) {
  if (why) *why = text;
}

}  // namespace

bool screenReaderRunning(std::string* why) {
  const std::string address = sessionBusAddress();
  if (address.empty()) {
    say(why, "no session bus");
    return false;
  }
  DBusError error;
  dbus_error_init(&error);
  // A private connection belongs to this function alone, so it may be closed here; libdbus forbids
  // closing a shared one. The bus takes other calls only after the registration that follows.
  DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
  if (!bus || !dbus_bus_register(bus, &error)) {
    say(why, std::string("the session bus did not answer: ") + (error.message ? error.message : "?"));
    dbus_error_free(&error);
    // Not null when the connection opened but registering on it failed.
    if (bus) {
      dbus_connection_close(bus);
      dbus_connection_unref(bus);
    }
    return false;
  }
  bool running = false;
  DBusMessage* call =
      dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get");
  const char* interface = "org.a11y.Status";
  const char* property = "ScreenReaderEnabled";
  if (call &&
      dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID)) {
    dbus_message_set_auto_start(call, FALSE);  // asking must not start the accessibility bus
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kTimeoutMs, &error);
    if (!reply) {
      say(why, std::string("no accessibility bus: ") + (error.message ? error.message : "?"));
      dbus_error_free(&error);
    } else {
      DBusMessageIter it, variant;
      // The property comes wrapped in a variant, so the boolean is read one level down. A reply of
      // another shape leaves the answer false and `why` untouched.
      if (dbus_message_iter_init(reply, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&it, &variant);
        if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
          // libdbus writes a dbus_bool_t, which is wider than the usual C++ bool, so it needs a
          // variable of its own type.
          dbus_bool_t value = FALSE;
          dbus_message_iter_get_basic(&variant, &value);
          running = value;
          say(why, running ? "the accessibility bus says a screen reader is on"
                           : "the accessibility bus says no screen reader is on");
        }
      }
      dbus_message_unref(reply);
    }
  }
  if (call) dbus_message_unref(call);
  // A private connection has to be closed before its last reference goes.
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return running;
}

}  // namespace twofold
#endif
