#pragma once
// Reading the header of an in-memory RIFF WAVE sound before it is handed to
// the audio output: only plain PCM is played.

#include <cstddef>
#include <cstdint>

#include "platform/text/text.h"

namespace korvane {

struct WaveInfo {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  // Where the samples start in the ByteSet and how many bytes of them there
  // are; always inside the ByteSet and a whole number of sample frames.
  std::size_t dataOffset = 0;
  std::size_t dataBytes = 0;
  bool valid = false;
};

// PCM (format 1, or the extensible format carrying PCM) with 1 to 8
// channels of 8, 16, 24 or 32 bits. Anything else, or a header that does not
// fit its bytes, gives valid == false. A data chunk that claims more bytes
// than the file holds is cut to what is there, as players do with files
// whose writer never filled the sizes in.
WaveInfo ParseWave(const ByteSet& bytes);

}  // namespace korvane
