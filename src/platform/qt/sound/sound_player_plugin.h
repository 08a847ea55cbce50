#pragma once
// The plugin that carries the sound output: the one library of ours that
// links Qt Multimedia. The program loads it when the first sound plays.

#include <QObject>

#include "platform/qt/sound_player.h"

namespace korvane {

class SoundPlayerPlugin final : public QObject, public SoundPlayer {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID KORVANE_SOUND_PLAYER_IID)
  Q_INTERFACES(korvane::SoundPlayer)

 public:
  void Play(const QByteArray& samples, int sampleRate, int channels, int bitsPerSample) override;
  int Playing() const override { return playing_; }

 private:
  int playing_ = 0;
};

}  // namespace korvane
