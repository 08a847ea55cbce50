// The three built-in sounds, synthesised once on first use rather than
// stored as sample files: a soft two-note chime for new notices, a rising
// blip when a reply was posted and a short low buzz when it was not.

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

#include "platform/text/little_endian.h"
#include "resources/resources.h"

namespace korvane {

namespace {

struct WaveFormat {
  int channels;
  int sampleRate;
  int bitsPerSample;
  std::size_t dataBytes;
};

void PutId(ByteSet& out, const char (&id)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
}

// Linear ramps at both ends: a sound that starts or stops away from zero
// clicks in the speaker.
double Edges(double t, double length, double fadeIn, double fadeOut) {
  double gain = 1.0;
  if (t < fadeIn) gain = t / fadeIn;
  if (length - t < fadeOut) gain = std::fmin(gain, (length - t) / fadeOut);
  return gain < 0 ? 0 : gain;
}

// `sample` gives the value of one channel at one frame, in -1..1.
ByteSet MakeWave(const WaveFormat& format, const std::function<double(int frame, int channel)>& sample) {
  const int bytesPerSample = format.bitsPerSample / 8;
  const int blockAlign = format.channels * bytesPerSample;
  const auto frames = static_cast<int>(format.dataBytes / static_cast<std::size_t>(blockAlign));

  ByteSet out;
  out.reserve(44 + format.dataBytes);
  PutId(out, "RIFF");
  PutU32(out, static_cast<std::uint32_t>(36 + format.dataBytes));
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, static_cast<std::uint32_t>(format.channels));
  PutU32(out, static_cast<std::uint32_t>(format.sampleRate));
  PutU32(out, static_cast<std::uint32_t>(format.sampleRate * blockAlign));
  PutU16(out, static_cast<std::uint32_t>(blockAlign));
  PutU16(out, static_cast<std::uint32_t>(format.bitsPerSample));
  PutId(out, "data");
  PutU32(out, static_cast<std::uint32_t>(format.dataBytes));

  for (int frame = 0; frame < frames; ++frame) {
    for (int channel = 0; channel < format.channels; ++channel) {
      const double v = std::fmax(-1.0, std::fmin(1.0, sample(frame, channel)));
      if (format.bitsPerSample == 8) {
        out.push_back(static_cast<std::uint8_t>(std::lround(128.0 + 127.0 * v)));  // unsigned
      } else {
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767.0 * v))));
      }
    }
  }
  return out;
}

constexpr double kTwoPi = 2 * std::numbers::pi;

// A struck-bell tone: quick attack, exponential decay, two soft overtones.
double Bell(double t, double frequency) {
  if (t < 0) return 0;
  const double attack = std::fmin(1.0, t / 0.006);
  const double decay = std::exp(-t / 0.16);
  const double w = kTwoPi * frequency * t;
  return attack * decay * (std::sin(w) + 0.25 * std::sin(2 * w) + 0.08 * std::sin(3 * w));
}

}  // namespace

const ByteSet& NoticeSound() {
  static const ByteSet sound = [] {
    const WaveFormat format{2, 11025, 16, 30000};
    const double length = 7500.0 / format.sampleRate;
    return MakeWave(format, [&](int frame, int channel) {
      const double t = static_cast<double>(frame) / format.sampleRate;
      // E5 then C5, the second note a little to the right.
      const double high = Bell(t, 659.25) * (channel == 0 ? 1.0 : 0.8);
      const double low = Bell(t - 0.2, 523.25) * (channel == 0 ? 0.8 : 1.0);
      return 0.3 * (high + low) * Edges(t, length, 0.004, 0.04);
    });
  }();
  return sound;
}

const ByteSet& PostSucceededSound() {
  static const ByteSet sound = [] {
    const WaveFormat format{1, 22050, 16, 9560};
    const double length = 4780.0 / format.sampleRate;
    // An exponential sweep over one octave, integrated so the phase is smooth.
    const double start = 660.0, ratio = 2.0;
    const double k = std::log(ratio) / length;
    return MakeWave(format, [=](int frame, int) {
      const double t = static_cast<double>(frame) / format.sampleRate;
      const double phase = kTwoPi * start * (std::exp(k * t) - 1.0) / k;
      return 0.35 * std::sin(phase) * Edges(t, length, 0.005, 0.05);
    });
  }();
  return sound;
}

const ByteSet& PostFailedSound() {
  static const ByteSet sound = [] {
    const WaveFormat format{1, 22050, 8, 3116};
    const double length = 3116.0 / format.sampleRate;
    return MakeWave(format, [=](int frame, int) {
      const double t = static_cast<double>(frame) / format.sampleRate;
      // A rounded square wave at 140 Hz: odd harmonics only, falling off fast.
      const double w = kTwoPi * 140.0 * t;
      const double buzz = std::sin(w) + std::sin(3 * w) / 3 + std::sin(5 * w) / 5 + std::sin(7 * w) / 7;
      return 0.4 * buzz * Edges(t, length, 0.005, 0.03);
    });
  }();
  return sound;
}

}  // namespace korvane
