#pragma once
// Plays PCM WAVE data from memory on the default audio output, returning at
// once. Without an audio device, or for data that is no PCM WAVE, nothing is
// played and nothing is reported.

#include <memory>

#include "platform/text/text.h"

class QObject;

namespace korvane {

class SoundOutput {
 public:
  SoundOutput();
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  void Play(const ByteSet& wave);
  int Playing() const { return playing_; }

 private:
  std::unique_ptr<QObject> owner_;  // parent of the sinks still playing
  int playing_ = 0;
};

}  // namespace korvane
