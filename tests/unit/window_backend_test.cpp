// SPDX-License-Identifier: GPL-2.0-or-later
// The console in a window, rendered by SDL's offscreen video driver and read back pixel by
// pixel from the window's surface: the status bar's colours, a DAC write, the cursor,
// redrawing only what blinks, keys, full screen, scaling and the hang-up of a closed window.
#include "console/window/window_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console/conio.h"
#include "console/console.h"
#include "console/retrace.h"
#include "console/vga.h"
#include "show/colours.h"
#include "show/statusbar.h"
#include "vga_font.h"
#include "window_surface.h"

namespace {

constexpr std::uint32_t yellow_pixel = 0xFFFFFF55;
constexpr std::uint32_t blue_pixel = 0xFF0000AA;

// The first microsecond of a frame of the retrace clock.
std::int64_t frame_us(std::int64_t frame) {
  return (frame * frame_period_ns + 999) / 1000;
}

// A block of cells, in screen coordinates; empty when w is 0.
struct Cells {
  int x{0}, y{0}, w{0}, h{0};
  friend bool operator==(const Cells&, const Cells&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Cells& c) {
    return o << c.w << "x" << c.h << " at " << c.x << "," << c.y;
  }
};
const Cells no_cells{};
const Cells whole_screen{1, 1, 80, 25};

// No colour of the VGA's: a 6-bit intensity scaled to 8 bits is a multiple of about 4.
constexpr std::uint8_t unshown[3] = {1, 2, 3};

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    open_with({1, false});
  }
  void TearDown() override {
    console::detach();
    backend_.reset();
  }
  void open_with(WindowSettings settings) {
    console::detach();
    backend_.reset();
    Result<std::unique_ptr<WindowBackend>> opened =
        WindowBackend::open(settings, [this] { return now_us_; });
    ASSERT_TRUE(opened.ok()) << opened.why();
    backend_ = std::move(opened).value();
    console::attach(*backend_);
  }
  std::vector<std::uint32_t> pixels(int& w, int& h) {
    return window_pixels(backend_->sdl_window(), w, h);
  }
  std::uint32_t pixel(int x, int y) {
    int w = 0, h = 0;
    const std::vector<std::uint32_t> out = pixels(w, h);
    return out[static_cast<std::size_t>(y * w + x)];
  }
  // The cells that the next present paints and shows again, at scale 1: the window is
  // covered in a colour the picture never has, and what shows afterwards is what the
  // backend sent.
  Cells shown_again() {
    SDL_Surface* surface = SDL_GetWindowSurface(backend_->sdl_window());
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, unshown[0], unshown[1], unshown[2]));
    show();
    int w = 0, h = 0;
    const std::vector<std::uint32_t> out = pixels(w, h);
    const std::uint32_t covered = 0xFF000000u | unshown[0] << 16 | unshown[1] << 8 | unshown[2];
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (out[static_cast<std::size_t>(y * w + x)] != covered) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    if (right < 0) return no_cells;
    // Whole cells or nothing: a frame never paints part of one.
    EXPECT_EQ(left % vga::cell_width, 0);
    EXPECT_EQ((right + 1) % vga::cell_width, 0);
    EXPECT_EQ(top % vga::cell_height, 0);
    EXPECT_EQ((bottom + 1) % vga::cell_height, 0);
    return {left / vga::cell_width + 1, top / vga::cell_height + 1,
            (right + 1 - left) / vga::cell_width, (bottom + 1 - top) / vga::cell_height};
  }
  // A cell as the window shows it: '#' for `ink`, '.' for `paper`, '?' for anything else.
  std::vector<std::string> cell(int column, int row, std::uint32_t ink, std::uint32_t paper) {
    int w = 0, h = 0;
    const std::vector<std::uint32_t> out = pixels(w, h);
    std::vector<std::string> lines;
    for (int line = 0; line < vga::cell_height; ++line) {
      std::string text;
      for (int x = 0; x < vga::cell_width; ++x) {
        const std::uint32_t p = out[static_cast<std::size_t>(
            ((row - 1) * vga::cell_height + line) * w + (column - 1) * vga::cell_width + x)];
        text += p == ink ? '#' : p == paper ? '.' : '?';
      }
      lines.push_back(text);
    }
    return lines;
  }
  // The glyph of `ch` in the built-in font, as cell() shows it.
  static std::vector<std::string> glyph(std::uint8_t ch, bool ninth_joins = false) {
    std::vector<std::string> lines;
    for (int line = 0; line < vga::cell_height; ++line) {
      const unsigned bits = vga_font[ch * vga::cell_height + line];
      std::string text;
      for (int x = 0; x < 8; ++x) text += (bits & (0x80u >> x)) ? '#' : '.';
      text += (ninth_joins && (bits & 1u)) ? '#' : '.';
      lines.push_back(text);
    }
    return lines;
  }
  void show() { backend_->present(console::machine()); }

  std::int64_t now_us_{0};
  std::unique_ptr<WindowBackend> backend_;
};

TEST_F(Window, StatusBarInItsColours) {
  color(light_grey, black);
  clrscr();
  statusbar();
  show();
  // "    KyX ...": yellow letters on blue, row 25; the VGA's font, ninth column background.
  EXPECT_EQ(cell(5, 25, yellow_pixel, blue_pixel), glyph('K'));
  EXPECT_EQ(cell(6, 25, yellow_pixel, blue_pixel), glyph('y'));
  EXPECT_EQ(cell(1, 25, yellow_pixel, blue_pixel), glyph(' '));
  EXPECT_EQ(pixel(0, 0), 0xFF000000u) << "the rest of the screen is black";
}

TEST_F(Window, LineDrawingJoinsAcrossTheNinthColumn) {
  const unsigned char cells[] = {0xC4, 0x1E, 0xC4, 0x1E, 'A', 0x1E};
  puttext(10, 5, 12, 5, cells);
  show();
  EXPECT_EQ(cell(10, 5, yellow_pixel, blue_pixel), glyph(0xC4, true));
  EXPECT_EQ(cell(12, 5, yellow_pixel, blue_pixel), glyph('A'));
}

TEST_F(Window, ADacWriteChangesThePictureWithNoCellWritten) {
  statusbar();
  show();
  const std::uint64_t generation = console::machine().generation;
  ASSERT_EQ(pixel(0, 24 * 16), blue_pixel);
  const std::uint8_t red[3] = {63, 0, 0};
  dac_write_entry(1, red);  // blue is DAC entry 1
  EXPECT_EQ(console::machine().video[cell_index(1, 25)], (Cell{' ', 0x1E})) << "no cell written";
  show();
  EXPECT_EQ(pixel(0, 24 * 16), 0xFFFF0000u);
  EXPECT_EQ(cell(5, 25, yellow_pixel, 0xFFFF0000u), glyph('K'));
  EXPECT_GT(console::machine().generation, generation);
}

TEST_F(Window, NormalCursorIsTheUnderlineOnScanLines13And14) {
  gotoxy(3, 2);
  show();
  std::vector<std::string> underline = glyph(' ');
  underline[13] = underline[14] = "#########";
  constexpr std::uint32_t grey = 0xFFAAAAAA, black = 0xFF000000;
  EXPECT_EQ(cell(3, 2, grey, black), underline);
  now_us_ = frame_us(vga::cursor_blink_frames);  // blinked off
  show();
  EXPECT_EQ(cell(3, 2, grey, black), glyph(' '));
  _setcursortype(1);  // solid
  now_us_ = frame_us(2 * vga::cursor_blink_frames);
  show();
  EXPECT_EQ(cell(3, 2, grey, black), std::vector<std::string>(16, "#########"));
}

TEST_F(Window, RedrawsOnlyWhatChangesOrBlinks) {
  _setcursortype(0);
  show();
  now_us_ = frame_us(100);
  EXPECT_EQ(shown_again(), no_cells) << "nothing changed, nothing blinks";

  // A shown cursor: one cell again at every blink of the cursor, and nothing between.
  _setcursortype(2);
  gotoxy(7, 4);
  EXPECT_EQ(shown_again(), whole_screen) << "a change paints the screen";
  now_us_ = frame_us(100) + 1000;
  EXPECT_EQ(shown_again(), no_cells);
  now_us_ = frame_us(104);  // the cursor's next blink
  EXPECT_EQ(shown_again(), (Cells{7, 4, 1, 1}));

  // Blinking text: its cells again at every blink of the text.
  _setcursortype(0);
  textcolor(14 | 0x80);
  gotoxy(20, 10);
  cputs("on");
  now_us_ = frame_us(105);
  EXPECT_EQ(shown_again(), whole_screen);
  now_us_ = frame_us(112);  // the text's next blink
  EXPECT_EQ(shown_again(), (Cells{20, 10, 2, 1}));
  EXPECT_EQ(cell(20, 10, 0xFFFFFF55, 0xFF000000), glyph(' ')) << "blinked off";
}

TEST_F(Window, KeysArriveAsBiosCodesInTheOrderTyped) {
  for (const SDL_Scancode key : {SDL_SCANCODE_H, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
    if (key == SDL_SCANCODE_H) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      t.text.text[0] = 'h';
      SDL_PushEvent(&t);
    }
  }
  Machine& m = console::machine();
  for (int tries = 0; tries < 10 && m.keys.size() < 3; ++tries) backend_->wait_input(m, 0);
  EXPECT_EQ(std::vector<std::uint16_t>(m.keys.begin(), m.keys.end()),
            (std::vector<std::uint16_t>{0x2368, 0x50E0, 0x1C0D}));
}

TEST_F(Window, F11TogglesFullScreen) {
  auto press_f11 = [this] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&e);
    backend_->wait_input(console::machine(), 0);
  };
  statusbar();
  press_f11();
  EXPECT_TRUE(SDL_GetWindowFlags(backend_->sdl_window()) & SDL_WINDOW_FULLSCREEN);
  // The picture in the middle of the screen, at the largest whole scale that fits.
  int w = 0, h = 0;
  const std::vector<std::uint32_t> out = pixels(w, h);
  const int k = std::min(w / 720, h / 400);
  ASSERT_GE(k, 1);
  const int left = (w - 720 * k) / 2, top = (h - 400 * k) / 2;
  EXPECT_EQ(out[static_cast<std::size_t>((top + 24 * 16 * k) * w + left)], blue_pixel);
  ASSERT_GT(w, 720) << "the window took the whole screen";
  EXPECT_EQ(out[static_cast<std::size_t>((top + 24 * 16 * k) * w + left - 1)], 0xFF000000u);
  press_f11();
  EXPECT_FALSE(SDL_GetWindowFlags(backend_->sdl_window()) & SDL_WINDOW_FULLSCREEN);
  EXPECT_TRUE(console::machine().keys.empty()) << "F11 is the window's, not the program's";
}

TEST_F(Window, ScaledByWholeNumbersWithNoSmoothing) {
  auto draw = [] {
    color(light_grey, black);
    clrscr();
    statusbar();
    const unsigned char frame[] = {0xC9, 0x1E, 0xCD, 0x1E, 0xBB, 0x1E};
    puttext(30, 10, 32, 10, frame);
  };
  draw();
  show();
  int pw = 0, ph = 0;
  const std::vector<std::uint32_t> picture = pixels(pw, ph);
  ASSERT_EQ(pw, 720);
  ASSERT_EQ(ph, 400);
  const struct {
    WindowSettings settings;
    int width;
    int height;
  } cases[] = {{{2, false}, 1440, 800},
               {{3, false}, 2160, 1200},
               {{1, true}, 720, 540},
               {{2, true}, 1440, 1080}};
  for (const auto& c : cases) {
    open_with(c.settings);
    draw();
    show();
    int w = 0, h = 0;
    const std::vector<std::uint32_t> out = pixels(w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    // Every window pixel is the picture pixel it falls on: nearest neighbour, no blending.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(out[static_cast<std::size_t>(y * w + x)],
                  picture[static_cast<std::size_t>((y * ph / h) * pw + x * pw / w)])
            << c.width << "x" << c.height << " at " << x << "," << y;
  }
}

SDL_Event key_down(SDL_Scancode key, Uint16 modifiers = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = key;
  e.key.keysym.mod = modifiers;
  return e;
}

std::vector<std::uint32_t> surface_pixels(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  const auto* first = static_cast<const std::uint32_t*>(surface->pixels);
  return {first, first + surface->h * surface->pitch / 4};
}

// After the farewell the window keeps its last screen, drawing nothing new, until a key (not
// a modifier alone, nor the window's own F11) is pressed or the window is closed; neither
// ends the run otherwise than as it was ending.
TEST_F(Window, HoldsTheLastScreenUntilAKeyOrAClose) {
  const struct {
    const char* name;
    std::vector<SDL_Event> events;
    bool full_screen;
  } cases[] = {
      {"a key", {key_down(SDL_SCANCODE_A)}, false},
      {"Shift and Alt alone, then Space",
       {key_down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), key_down(SDL_SCANCODE_LALT, KMOD_LALT),
        key_down(SDL_SCANCODE_SPACE)},
       false},
      {"F11 toggles full screen, then Enter",
       {key_down(SDL_SCANCODE_F11), key_down(SDL_SCANCODE_RETURN)},
       true},
      {"a close", {SDL_Event{.type = SDL_QUIT}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_with({1, false});
    statusbar();
    gotoxy(10, 5);
    cputs("the last screen");
    show();
    const std::vector<std::uint32_t> before = surface_pixels(backend_->sdl_window());
    for (SDL_Event e : c.events) SDL_PushEvent(&e);
    backend_->hold_last_screen(console::machine());
    EXPECT_EQ((SDL_GetWindowFlags(backend_->sdl_window()) & SDL_WINDOW_FULLSCREEN) != 0,
              c.full_screen);
    if (!c.full_screen) {
      EXPECT_EQ(surface_pixels(backend_->sdl_window()), before) << "nothing new is drawn";
    }
    EXPECT_TRUE(console::machine().keys.empty()) << "the key is the window's, not the program's";
    backend_->wait_input(console::machine(), 0);  // a close would end the run here
  }
}

// What ends a run from outside ends the hold too, as at any wait: here the display going away
// (a signal takes the same way, through the same look).
TEST_F(Window, AnEndFromOutsideEndsTheHold) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // SDL's renderer runs threads of its own
  EXPECT_EXIT(
      {
        WindowBackend::note_display_lost();
        try {
          backend_->hold_last_screen(console::machine());
        } catch (const RunEnded& e) {
          std::_Exit(e.status);
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(hang_up_status), "");
}

TEST_F(Window, ClosingTheWindowIsAHangUp) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  try {
    backend_->wait_input(console::machine(), 0);
    FAIL() << "the run went on";
  } catch (const RunEnded& end) {
    EXPECT_EQ(end.why, RunEnd::hang_up);
    EXPECT_EQ(end.status, 128 + SIGHUP);
    EXPECT_EQ(end.signal, 0) << "a close is no signal to end the process by";
  }
}

}  // namespace
