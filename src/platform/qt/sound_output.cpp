#include "platform/qt/sound_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include "platform/media/wave.h"

namespace korvane {

namespace {

// A burst of alerts must not pile up sinks without end.
constexpr int kMaxPlaying = 4;

// Qt's sinks take 8-, 16- and 32-bit samples; 24-bit ones are widened.
QByteArray Samples(const ByteSet& wave, const WaveInfo& info) {
  const auto* data = reinterpret_cast<const char*>(wave.data() + info.dataOffset);
  if (info.bitsPerSample != 24) return QByteArray(data, static_cast<qsizetype>(info.dataBytes));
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

SoundOutput::SoundOutput() : owner_(std::make_unique<QObject>()) {}

SoundOutput::~SoundOutput() = default;

void SoundOutput::Play(const ByteSet& wave) {
  const WaveInfo info = ParseWave(wave);
  if (!info.valid || info.dataBytes == 0 || playing_ >= kMaxPlaying) return;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return;

  QAudioFormat format;
  format.setSampleRate(info.sampleRate);
  format.setChannelCount(info.channels);
  switch (info.bitsPerSample) {
    case 8:
      format.setSampleFormat(QAudioFormat::UInt8);
      break;
    case 16:
      format.setSampleFormat(QAudioFormat::Int16);
      break;
    default:
      format.setSampleFormat(QAudioFormat::Int32);
      break;
  }

  auto* buffer = new QBuffer(owner_.get());
  buffer->setData(Samples(wave, info));
  buffer->open(QIODevice::ReadOnly);
  auto* sink = new QAudioSink(device, format, buffer);
  ++playing_;
  auto finished = std::make_shared<bool>(false);
  QObject::connect(sink, &QAudioSink::stateChanged, buffer, [this, buffer, finished](QAudio::State state) {
    if (*finished || (state != QAudio::IdleState && state != QAudio::StoppedState)) return;
    *finished = true;
    --playing_;
    buffer->deleteLater();  // takes the sink with it
  });
  sink->start(buffer);
  if (sink->error() != QAudio::NoError && !*finished) {
    *finished = true;
    --playing_;
    buffer->deleteLater();
  }
}

}  // namespace korvane
