#include "platform/qt/sound/sound_player_plugin.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <memory>

namespace korvane {

namespace {

// A burst of alerts must not pile up sinks without end.
constexpr int kMaxPlaying = 4;

}  // namespace

void SoundPlayerPlugin::Play(const QByteArray& samples, int sampleRate, int channels, int bitsPerSample) {
  if (samples.isEmpty() || playing_ >= kMaxPlaying) return;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return;

  QAudioFormat format;
  format.setSampleRate(sampleRate);
  format.setChannelCount(channels);
  switch (bitsPerSample) {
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

  auto* buffer = new QBuffer(this);
  buffer->setData(samples);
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
