#pragma once
// Plays PCM WAVE data from memory on the default audio output, returning at
// once. Without an audio device, without the sound plugin, or for data that
// is no PCM WAVE, nothing is played and nothing is reported.

#include <string>
#include <vector>

#include "platform/text/text.h"

namespace korvane {

class SoundPlayer;

class SoundOutput {
 public:
  // The sound plugin is looked for in `pluginFolders` when the first sound
  // plays, not before.
  explicit SoundOutput(std::vector<std::string> pluginFolders);
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  void Play(const ByteSet& wave);
  int Playing() const;

 private:
  std::vector<std::string> pluginFolders_;
  SoundPlayer* player_ = nullptr;  // the plugin's, kept for the run
};

}  // namespace korvane
