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
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "console/run_end.h"
#include "console/window/window.h"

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

// Sends the server a request it refuses, an event for a window that does not exist (as the
// video system's wake-up is when it arrives just after the window closed), and waits for the
// answer: the refusal is handled there.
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

}  // namespace
