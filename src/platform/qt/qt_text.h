#pragma once
// The one place where the program's GBK texts meet Qt's Unicode strings.

#include <QString>

#include "platform/text/text.h"

namespace korvane {

inline QString ToQString(const Text& gbk) {
  const std::string utf8 = GbkToUtf8(gbk);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline Text FromQString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return Utf8ToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// The program's texts break lines with CR LF; Qt's text widgets use LF.
inline QString ToDisplayLines(const Text& gbk) {
  QString text = ToQString(gbk);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

inline Text FromDisplayLines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\n'), QStringLiteral("\r\n"));
  return FromQString(text);
}

}  // namespace korvane
