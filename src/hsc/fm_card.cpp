// SPDX-License-Identifier: GPL-2.0-or-later
#include "hsc/fm_card.h"

#include <adplug/opl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "hsc/chip_events.h"
#include "hsc/nuked_chip.h"

namespace hsc {

FmCard::FmCard(int sample_rate_hz) : FmCard(std::make_unique<NukedChip>(sample_rate_hz)) {}

FmCard::FmCard(std::unique_ptr<Copl> chip) : chip_(std::move(chip)) {
  chip_->init();
}

FmCard::~FmCard() = default;

namespace {

// A chip that takes every write and makes no sound: a card's state without its emulation.
class SilentChip final : public Copl {
 public:
  explicit SilentChip(ChipType type) { currType = type; }
  void write(int, int) override {}
  void init() override { currChip = 0; }
  void update(short* buf, int samples) override { std::fill_n(buf, 2 * samples, short{0}); }
};

}  // namespace

std::unique_ptr<FmCard> FmCard::unheard_copy() const {
  auto card = std::make_unique<FmCard>(std::make_unique<SilentChip>(chip_->gettype()));
  card->chip_->setchip(chip_->getchip());
  card->sample_ = sample_;
  card->loudness_63rds_ = loudness_63rds_;
  return card;
}

void FmCard::Registers::write(int reg, int val) {
  const int bank = card_.chip_->getchip();
  card_.chip_->write(reg, val);
  if (card_.sink_ != nullptr) card_.sink_->chip_write(card_.sample_, (bank << 8) | reg, val);
}

void FmCard::Registers::setchip(int n) {
  card_.chip_->setchip(n);
}

int FmCard::Registers::getchip() {
  return card_.chip_->getchip();
}

void FmCard::Registers::init() {
  card_.chip_->init();
  if (card_.sink_ != nullptr) card_.sink_->chip_reset(card_.sample_);
}

void FmCard::reset() {
  registers_.init();
  set_loudness(full_loudness_63rds);
}

void FmCard::lower_loudness() {
  set_loudness(std::max(0, loudness_63rds_ - 1));
}

void FmCard::set_loudness(int loudness_63rds) {
  if (loudness_63rds == loudness_63rds_) return;
  loudness_63rds_ = loudness_63rds;
  if (sink_ != nullptr) sink_->card_loudness(sample_, loudness_63rds_);
}

void FmCard::render(std::int16_t* stereo, std::size_t frames) {
  if (frames == 0) return;
  chip_->update(stereo, static_cast<int>(frames));
  sample_ += static_cast<std::int64_t>(frames);
  if (loudness_63rds_ == full_loudness_63rds) return;
  for (std::size_t i = 0; i < frames * 2; ++i) {
    stereo[i] = static_cast<std::int16_t>(stereo[i] * loudness_63rds_ / full_loudness_63rds);
  }
}

namespace {

struct RegisterWrite {
  int reg = 0;
  int value = 0;
};

// A plain sine on voice 0: the modulator is fully attenuated, the carrier at full level
// holds its note (sustained envelope, fastest attack), key on at about 440 Hz.
constexpr std::array<RegisterWrite, 8> test_note = {{
    {0x20, 0x21},  // modulator: sustained envelope, multiplier 1
    {0x23, 0x21},  // carrier: sustained envelope, multiplier 1
    {0x40, 0x3F},  // modulator total level: fully attenuated
    {0x43, 0x00},  // carrier total level: loudest
    {0x63, 0xF0},  // carrier: fastest attack, no decay
    {0x83, 0x0F},  // carrier: sustain at full level, fastest release
    {0xA0, 0x41},  // frequency number, low 8 bits
    {0xB0, 0x32},  // key on, block 4, frequency number bits 8-9
}};

constexpr int test_length_ms = 20;
constexpr int sounding_peak = 1000;  // a sounding full-level voice peaks near 4,000

int peak_of(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

}  // namespace

std::unique_ptr<Copl> make_nuked_chip(int rate_hz) {
  return std::make_unique<NukedChip>(rate_hz);
}

bool fm_card_passes_self_test(Copl& chip, int rate_hz) {
  chip.init();
  const auto frames = static_cast<std::size_t>(rate_hz * test_length_ms / 1000);
  std::vector<std::int16_t> samples(frames * 2);

  chip.update(samples.data(), static_cast<int>(frames));
  if (peak_of(samples) != 0) return false;

  for (const RegisterWrite& w : test_note) chip.write(w.reg, w.value);
  chip.update(samples.data(), static_cast<int>(frames));
  return peak_of(samples) >= sounding_peak;
}

}  // namespace hsc
