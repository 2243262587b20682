// SPDX-License-Identifier: GPL-2.0-or-later
// The window on a real X server (Xvfb, started by the test on a display of its own): what
// Xlib would end the process for does not end the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/run_end.h"
#include "console/window/window.h"
#include "x_relay.h"

// After gtest: Xlib's macros (None, Bool, Status) would rename what gtest declares.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

class X11Window : public ::testing::Test {
 protected:
  void SetUp() override {
    // The display number is the test's to choose: one whose lock file exists is taken.
    for (int n = 100 + getpid() % 800, tries = 0; tries < 20; ++n, ++tries) {
      if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
      display_ = ":" + std::to_string(n);
      if (start_server()) break;
      display_.clear();
    }
    if (display_.empty()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  void TearDown() override {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  // The server's display name.
  const std::string& display() const { return display_; }

 private:
  bool start_server() {
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", display_.c_str(), "-screen", "0", "800x600x24", "-nolisten",
                          "tcp",  "-noreset",       nullptr};
    const int spawned =
        posix_spawnp(&server_, "Xvfb", &quiet, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
      server_ = 0;
      return false;
    }
    for (int i = 0; i < 200; ++i) {
      if (waitpid(server_, nullptr, WNOHANG) == server_) break;  // the number was taken
      if (Display* d = XOpenDisplay(display_.c_str())) {
        XCloseDisplay(d);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = 0;
    return false;
  }

  std::string display_;
  pid_t server_{0};
};

// Sends the server a request it refuses, an event for a window that does not exist (as an
// event sent just after the window closed would be), and waits for the answer: the refusal
// is handled there.
void refused_request(Display* display) {
  XEvent wake{};
  wake.xclient.type = ClientMessage;
  wake.xclient.format = 32;
  const Window nowhere = 0x1FFFFF;  // inside no client's range of ids
  XSendEvent(display, nowhere, False, NoEventMask, &wake);
  XSync(display, False);
}

// Xlib's own handler would end the process at a refusal, with status 1. The run goes on,
// during the show and as the window's connections close: the test process is still here
// after each.
TEST_F(X11Window, ARefusedRequestLeavesTheRunGoing) {
  std::unique_ptr<OpenConsole> window = open_window_console({1, false, -1});
  SDL_Window* sdl = SDL_GetWindowFromID(1);
  ASSERT_NE(sdl, nullptr);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(sdl, &info));
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  refused_request(info.info.x11.display);

  window->give_back(finished(0));
  EXPECT_EQ(SDL_GetWindowFromID(1), nullptr);
  // What the video system's closing connections meet: a connection of the test's own, now
  // that the window is gone.
  Display* late = XOpenDisplay(nullptr);
  ASSERT_NE(late, nullptr);
  refused_request(late);
  XCloseDisplay(late);
}

// The window, on a relay in front of `server`, waits for a key while the server goes away:
// its connections are cut one by one, the last made first. Answers the status the run ended
// with.
int status_when_the_server_goes(const std::string& server) {
  std::signal(SIGPIPE, SIG_IGN);  // as the program does: a write to a closed socket fails
  XRelay relay(server);
  if (relay.display().empty()) return -3;
  setenv("DISPLAY", relay.display().c_str(), 1);
  std::unique_ptr<OpenConsole> window = open_window_console({1, false, -1});
  const std::size_t made = relay.connections();
  if (made < 2) return -1;  // the video system's own, and the one its wake-ups go by
  std::thread server_going([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (std::size_t i = made; i-- > 0;) {
      relay.cut(i);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  int status = -2;
  try {
    console::wait_for_key();
  } catch (const RunEnded& e) {
    status = e.status;
    window->give_back(e);
  }
  server_going.join();
  return status;
}

// A server that goes away is a hang-up, whichever connection it closes first: nothing in
// Xlib ends the process (with status 1) on the way.
TEST_F(X11Window, TheServerGoingAwayEndsTheRunAsAHangUp) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child uses the parent's server
  EXPECT_EXIT(std::_Exit(status_when_the_server_goes(display())),
              ::testing::ExitedWithCode(hang_up_status), "");
}

}  // namespace
