#pragma once
// The boundary between the program and its sound output. Qt Multimedia and
// the sound server's client libraries (a score of them) live in a plugin of
// ours that is loaded the first time a sound plays; the program never links
// them. Both sides are built from this header in one build.

#include <QByteArray>
#include <QtPlugin>

namespace korvane {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Plays interleaved PCM samples (8-bit unsigned, 16- or 32-bit signed) on
  // the default audio output and returns at once; without a device nothing
  // plays. GUI thread.
  virtual void Play(const QByteArray& samples, int sampleRate, int channels, int bitsPerSample) = 0;
  // Sounds still playing.
  virtual int Playing() const = 0;
};

}  // namespace korvane

#define KORVANE_SOUND_PLAYER_IID "org.korvane.SoundPlayer/1"
Q_DECLARE_INTERFACE(korvane::SoundPlayer, KORVANE_SOUND_PLAYER_IID)
