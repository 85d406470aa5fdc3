// The desktop's word on screen readers, asked of a session bus of the test's own: none at all,
// one without an accessibility service, and one whose accessibility service says yes.
#if TWOFOLD_HAVE_SPEECHD
#include "platform/speech/desktop/screen_reader_probe.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace twofold {
namespace {

// A private dbus-daemon; its address goes into DBUS_SESSION_BUS_ADDRESS while it lives.
struct PrivateBus {
  // Above zero only once a daemon was forked; the destructor relies on that, because kill with a
  // pid of -1 would signal every process it may reach.
  pid_t pid = -1;
  std::string address;
  // The daemon prints its address to its standard output, which is the pipe, so the read waits
  // until the bus is up. If exec fails, the child exits, the read returns 0 and the address stays
  // empty, which the test turns into a skip.
  PrivateBus() {
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
             static_cast<char*>(nullptr));
      // Ends the forked copy without running the test program's exit handlers or flushing its
      // buffers a second time.
      _exit(127);
    }
    // While the parent held this end open, the read would never see end of file after a failed
    // exec.
    close(out[1]);
    char buf[512];
    ssize_t n = read(out[0], buf, sizeof buf - 1);
    close(out[0]);
    if (n <= 0) return;
    address.assign(buf, static_cast<size_t>(n));
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  ~PrivateBus() {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Answers org.freedesktop.DBus.Properties.Get on /org/a11y/bus as the accessibility bus does.
struct FakeAccessibilityBus {
  // Both flags cross threads: the test sets stop for the worker, and the worker sets named for the
  // waiting constructor.
  std::atomic<bool> stop{false};
  std::atomic<bool> named{false};
  std::thread worker;
  explicit FakeAccessibilityBus(const std::string& address, bool screenReader) {
    worker = std::thread([this, address, screenReader] {
      DBusError error;
      dbus_error_init(&error);
      // A private connection may be closed here by its owner, but it has to be registered by hand
      // before it can ask for a name.
      DBusConnection* c = dbus_connection_open_private(address.c_str(), &error);
      if (!c || !dbus_bus_register(c, &error)) return;
      named = dbus_bus_request_name(c, "org.a11y.Bus", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
              DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
      // Blocks for at most 20 ms at a time, so a stop is noticed soon; it also sends the replies
      // queued below.
      while (!stop && dbus_connection_read_write(c, 20)) {
        while (DBusMessage* m = dbus_connection_pop_message(c)) {
          if (dbus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get")) {
            DBusMessage* reply = dbus_message_new_method_return(m);
            DBusMessageIter it, variant;
            dbus_message_iter_init_append(reply, &it);
            // Get answers with a variant, here holding one boolean. The property asked for is not
            // looked at, so each Get receives the same answer.
            dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, DBUS_TYPE_BOOLEAN_AS_STRING, &variant);
            // D-Bus reads a boolean through a pointer to its own 32-bit type, so the address of a
            // C++ bool would not do.
            dbus_bool_t value = screenReader;
            dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &value);
            dbus_message_iter_close_container(&it, &variant);
            dbus_connection_send(c, reply, nullptr);
            dbus_message_unref(reply);
          }
          dbus_message_unref(m);
        }
      }
      dbus_connection_close(c);
      dbus_connection_unref(c);
    });
    // Waits up to 200 times 10 ms, two seconds, so the probe does not ask before the name is
    // owned.
    for (int i = 0; i < 200 && !named; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~FakeAccessibilityBus() {
    stop = true;
    worker.join();
  }
};

TEST(ScreenReaderProbe, NoBusNoServiceAndAServiceThatSaysYes) {
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied, since changing the environment may invalidate what getenv returned.
  const std::string keep = saved ? saved : "";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string keepRuntime = runtime ? runtime : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", "/nonexistent-twofold-runtime", 1);
  std::string why;
  EXPECT_FALSE(screenReaderRunning(&why));
  EXPECT_EQ(why, "no session bus");
  {
    PrivateBus bus;
    if (bus.address.empty()) GTEST_SKIP() << "no dbus-daemon to start here";
    EXPECT_FALSE(screenReaderRunning(&why));
    EXPECT_EQ(why.rfind("no accessibility bus", 0), 0u) << why;
    {
      // Each fake lives in its own block: its destructor joins the worker, which has closed its
      // connection by then, before the next one asks for the same name.
      FakeAccessibilityBus a11y(bus.address, /*screenReader=*/true);
      ASSERT_TRUE(a11y.named);
      EXPECT_TRUE(screenReaderRunning(&why)) << why;
    }
    {
      FakeAccessibilityBus a11y(bus.address, /*screenReader=*/false);
      ASSERT_TRUE(a11y.named);
      EXPECT_FALSE(screenReaderRunning(&why));
      EXPECT_EQ(why, "the accessibility bus says no screen reader is on");
    }
  }
  if (!keep.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
  if (!keepRuntime.empty())
    setenv("XDG_RUNTIME_DIR", keepRuntime.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace twofold
#endif
