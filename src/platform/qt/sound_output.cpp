/*
 * Plays in-memory WAVE data through a sound player plugin. Play parses the data and returns early
 * if it is invalid or holds no samples. On the first sound it loads the plugin, then hands the
 * player the samples, with 24-bit ones widened to four bytes. Playing asks the player and reports
 * zero until a plugin has been loaded.
 */
#include "platform/qt/sound_output.h"

#include <QByteArray>

#include "platform/media/wave.h"
#include "platform/qt/plugin_loader.h"
#include "platform/qt/sound_player.h"

namespace korvane {

namespace {

// Qt's sinks take 8-, 16- and 32-bit samples; 24-bit ones are widened.
QByteArray Samples(const ByteSet& wave, const WaveInfo& info) {
  const auto* data = reinterpret_cast<const char*>(wave.data() + info.dataOffset);
  if (info.bitsPerSample != 24) return QByteArray(data, static_cast<qsizetype>(info.dataBytes));
  // Each 24-bit sample bytes a b c becomes 0 a b c, the same value in the high bytes of a
  // little-endian 32-bit word. With dataBytes 7, there are 2 samples, giving 8 bytes, and the
  // trailing byte is dropped.
  const std::size_t samples = info.dataBytes / 3;
  QByteArray widened(static_cast<qsizetype>(samples * 4), '\0');
  for (std::size_t i = 0; i < samples; ++i) {
    widened[static_cast<qsizetype>(i * 4)] = 0;
    widened[static_cast<qsizetype>(i * 4 + 1)] = data[i * 3];
    widened[static_cast<qsizetype>(i * 4 + 2)] = data[i * 3 + 1];
    widened[static_cast<qsizetype>(i * 4 + 3)] = data[i * 3 + 2];
  }
  return widened;
}

}  // namespace

SoundOutput::SoundOutput(std::vector<std::string> pluginFolders) : pluginFolders_(std::move(pluginFolders)) {}

int SoundOutput::Playing() const { return player_ ? player_->Playing() : 0; }

void SoundOutput::Play(const ByteSet& wave) {
  const WaveInfo info = ParseWave(wave);
  if (!info.valid || info.dataBytes == 0) return;
  // If the load fails, player_ stays null, so each later Play tries again.
  if (!player_) player_ = LoadSoundPlayer(pluginFolders_);
  if (!player_) return;
  player_->Play(Samples(wave, info), info.sampleRate, info.channels, info.bitsPerSample);
}

}  // namespace korvane
