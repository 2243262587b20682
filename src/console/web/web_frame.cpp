// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/web/web_frame.h"

#include <algorithm>

namespace web {
namespace {

// A run ends where this many unchanged cells follow it: one unchanged cell costs 2 bytes
// inside a run, a new run's header 4.
constexpr int merge_gap_cells = 2;
constexpr int cell_count = screen_columns * screen_rows;
// The message type byte, four bytes of frame number and the parts byte.
constexpr std::size_t frame_header_bytes = 6;

void put_u16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Low byte first, as in put_u16 and as Reader::u32 puts it together again: 0x01020304 goes out as
// 04 03 02 01.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Reads a message front to back; a read past its end fails the whole message.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool at_end() const { return at_ == bytes_.size(); }
  // take() has already moved at_ past the bytes, so the reads index backwards from it. A failed
  // read gives 0, which callers may use until they check ok().
  std::uint8_t u8() { return take(1) ? bytes_[at_ - 1] : 0; }
  unsigned u16() {
    if (!take(2)) return 0;
    return bytes_[at_ - 2] | unsigned{bytes_[at_ - 1]} << 8;
  }
  std::uint32_t u32() {
    if (!take(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{bytes_[at_ - 4 + i]} << (8 * i);
    return v;
  }

 private:
  bool take(std::size_t n) {
    // at_ never passes the size, so the subtraction cannot wrap. Once ok_ is false it stays false,
    // even for a shorter read that would still fit.
    if (!ok_ || bytes_.size() - at_ < n) return ok_ = false;
    at_ += n;
    return true;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_{0};
  bool ok_{true};
};

// A DAC component travels as its step from what the page shows, modulo 64: a fade's steps
// are the same few small numbers frame after frame, where the values themselves all differ.
constexpr std::uint8_t dac_max = 63;
// The mask also wraps a negative difference: from 60 to 2 is -58, which becomes 6, and stepped()
// turns 60 + 6 = 66 back into 2.
std::uint8_t step(std::uint8_t from, std::uint8_t to) {
  return static_cast<std::uint8_t>((to - from) & dac_max);
}
std::uint8_t stepped(std::uint8_t from, std::uint8_t by) {
  return static_cast<std::uint8_t>((from + by) & dac_max);
}

// Keeps the position within what apply_frame_message accepts; it refuses a whole frame over a
// cursor off the screen.
vga::CursorView cursor_shown(const Machine& m) {
  vga::CursorView c = vga::cursor_view(m);
  // A cursor outside the screen is not shown: the page keeps it hidden at the top-left.
  if (c.column < 1 || c.column > screen_columns || c.row < 1 || c.row > screen_rows)
    c = vga::CursorView{1, 1, CursorType::hidden};
  return c;
}

bool same(const vga::CursorView& a, const vga::CursorView& b) {
  return a.column == b.column && a.row == b.row && a.type == b.type;
}

}  // namespace

std::vector<std::uint8_t> hello_message() {
  return {static_cast<std::uint8_t>(SessionMessage::hello), protocol_version,
          static_cast<std::uint8_t>(screen_columns), static_cast<std::uint8_t>(screen_rows)};
}

std::vector<std::uint8_t> scene_message(Scene scene) {
  return {static_cast<std::uint8_t>(SessionMessage::scene), static_cast<std::uint8_t>(scene)};
}

std::vector<std::uint8_t> chip_message(std::span<const std::uint8_t> records) {
  std::vector<std::uint8_t> message(1 + records.size());
  message[0] = static_cast<std::uint8_t>(SessionMessage::chip);
  std::copy(records.begin(), records.end(), message.begin() + 1);
  return message;
}

// Both parts are gathered in buffers of their own first, because each one's count of runs stands
// before its runs in the message. The DAC steps are worked out against `shown`, so the receiver
// must apply every non-empty message, in order, starting from an equal Shown.
std::vector<std::uint8_t> frame_message(const Machine& m, std::uint32_t frame, Shown& shown) {
  const vga::CursorView cursor = cursor_shown(m);
  // The DAC in runs of changed entries: an unchanged entry inside a run would cost more
  // than a run's header.
  std::vector<std::uint8_t> dac;
  int dac_runs = 0;
  for (int i = 0; i < 256;) {
    auto changed = [&](int at) {
      const auto k = static_cast<std::size_t>(at);
      // Before the first frame every entry counts as changed, even one equal to the initial value,
      // so the whole DAC goes as a single run.
      return !shown.any || m.dac[k] != shown.dac[k];
    };
    if (!changed(i)) {
      ++i;
      continue;
    }
    int end = i + 1;
    while (end < 256 && changed(end)) ++end;
    dac.push_back(static_cast<std::uint8_t>(i));
    // The length is sent less one so that a run of all 256 entries fits the byte, as 255.
    dac.push_back(static_cast<std::uint8_t>(end - i - 1));
    for (int j = i; j < end; ++j) {
      const DacEntry& e = m.dac[static_cast<std::size_t>(j)];
      const DacEntry& was = shown.dac[static_cast<std::size_t>(j)];
      dac.insert(dac.end(),
                 {step(was.red, e.red), step(was.green, e.green), step(was.blue, e.blue)});
    }
    ++dac_runs;
    i = end;
  }
  auto differs = [&](int i) {
    const auto at = static_cast<std::size_t>(i);
    return !shown.any || m.video[at] != shown.video[at];
  };
  std::vector<std::uint8_t> runs;
  int run_count = 0;
  for (int i = 0; i < cell_count;) {
    if (!differs(i)) {
      ++i;
      continue;
    }
    // The run ends where merge_gap_cells unchanged cells in a row follow it.
    int end = i + 1;
    // With cells 5 and 7 changed and 6 not, the gap of one is bridged: end becomes 8, and cells 8
    // and 9 stop the scan. One run of three costs 4 + 6 = 10 bytes, where two runs of one would
    // cost 12. Unchanged cells at the tail stay out, since end moves only on a changed cell.
    for (int j = i + 1, unchanged = 0; j < cell_count && unchanged < merge_gap_cells; ++j) {
      if (differs(j)) {
        end = j + 1;
        unchanged = 0;
      } else {
        ++unchanged;
      }
    }
    put_u16(runs, static_cast<unsigned>(i));
    put_u16(runs, static_cast<unsigned>(end - i));
    for (int j = i; j < end; ++j) {
      const Cell& c = m.video[static_cast<std::size_t>(j)];
      runs.push_back(c.ch);
      runs.push_back(c.attr);
    }
    ++run_count;
    i = end;
  }
  const bool cursor_changed = !shown.any || !same(cursor, shown.cursor);
  std::uint8_t parts = 0;
  if (cursor_changed) parts |= frame_has_cursor;
  if (dac_runs > 0) parts |= frame_has_dac;
  if (run_count > 0) parts |= frame_has_cells;
  // Leaves `shown` untouched, its frame number included. The first frame never ends here, as its
  // cursor always counts as changed.
  if (parts == 0) return {};

  std::vector<std::uint8_t> out;
  out.reserve(frame_header_bytes + 8 + dac.size() + runs.size());
  out.push_back(static_cast<std::uint8_t>(SessionMessage::frame));
  put_u32(out, frame);
  out.push_back(parts);
  if (parts & frame_has_cursor) {
    out.push_back(static_cast<std::uint8_t>(cursor.column));
    out.push_back(static_cast<std::uint8_t>(cursor.row));
    out.push_back(static_cast<std::uint8_t>(cursor.type));
  }
  if (parts & frame_has_dac) {
    out.push_back(static_cast<std::uint8_t>(dac_runs));
    out.insert(out.end(), dac.begin(), dac.end());
  }
  if (parts & frame_has_cells) {
    put_u16(out, static_cast<unsigned>(run_count));
    out.insert(out.end(), runs.begin(), runs.end());
  }

  // Only now, with the message built, may `shown` move on: the comparisons and steps above needed
  // the old state.
  shown.video = m.video;
  shown.dac = m.dac;
  shown.cursor = cursor;
  shown.frame = frame;
  shown.any = true;
  return out;
}

// Works on a copy and assigns it at the very end, so a message that fails halfway leaves no
// partial change. An empty message fails at once, because the type then reads as 0.
bool apply_frame_message(std::span<const std::uint8_t> message, Shown& shown) {
  Reader r(message);
  if (r.u8() != static_cast<std::uint8_t>(SessionMessage::frame)) return false;
  Shown next = shown;
  next.frame = r.u32();
  const std::uint8_t parts = r.u8();
  // A parts bit that is not known is refused, since the length of its data could not be told.
  if (parts == 0 || (parts & ~(frame_has_cursor | frame_has_dac | frame_has_cells))) return false;
  if (parts & frame_has_cursor) {
    next.cursor.column = r.u8();
    next.cursor.row = r.u8();
    const std::uint8_t type = r.u8();
    // The type is checked as a plain byte before the cast, so no value beyond the enumeration's
    // last gets into the cursor.
    if (next.cursor.column < 1 || next.cursor.column > screen_columns || next.cursor.row < 1 ||
        next.cursor.row > screen_rows || type > static_cast<std::uint8_t>(CursorType::normal))
      return false;
    next.cursor.type = static_cast<CursorType>(type);
  }
  if (parts & frame_has_dac) {
    const unsigned dac_runs = r.u8();
    if (dac_runs == 0) return false;
    for (unsigned i = 0; i < dac_runs && r.ok(); ++i) {
      const unsigned first = r.u8();
      const unsigned count = r.u8() + 1u;
      // Bounds the writes below: first 250 with count 6 just fits, count 7 does not.
      if (first + count > 256) return false;
      for (unsigned j = first; j < first + count; ++j) {
        DacEntry& e = next.dac[j];
        const std::uint8_t red = r.u8(), green = r.u8(), blue = r.u8();
        if (red > dac_max || green > dac_max || blue > dac_max) return false;
        e.red = stepped(e.red, red);
        e.green = stepped(e.green, green);
        e.blue = stepped(e.blue, blue);
      }
    }
  }
  if (parts & frame_has_cells) {
    const unsigned runs = r.u16();
    if (runs == 0) return false;
    for (unsigned i = 0; i < runs && r.ok(); ++i) {
      const unsigned first = r.u16();
      const unsigned count = r.u16();
      // first is checked before the subtraction, which is unsigned and would wrap if first were
      // larger than cell_count.
      if (count == 0 || first >= cell_count || count > cell_count - first) return false;
      for (unsigned j = first; j < first + count; ++j) {
        next.video[j].ch = r.u8();
        next.video[j].attr = r.u8();
      }
    }
  }
  // Catches reads that ran short above, whose zeros went only into the copy, and refuses bytes
  // left over after the last part.
  if (!r.ok() || !r.at_end()) return false;
  next.any = true;
  shown = next;
  return true;
}

}  // namespace web
