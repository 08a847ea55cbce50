#include "platform/qt/file_filter.h"

#include <QStringList>

#include "platform/qt/qt_text.h"

namespace korvane {

QString QtFileFilter(const Text& filter) {
  const std::vector<Text> parts = SplitText(filter, "|");
  QStringList entries;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    const Text& description = parts[i];
    const Text pattern = i + 1 < parts.size() ? parts[i + 1] : Text();
    if (description.empty() && pattern.empty()) continue;
    QString patterns = ToQString(TrimSpaces(pattern));
    patterns.replace(QChar(';'), QChar(' '));
    patterns = patterns.simplified();
    if (patterns.isEmpty()) patterns = QStringLiteral("*");
    // Qt reads the patterns from the last ASCII parentheses; the description
    // may hold full-width ones of its own ("文本文件（*.txt）").
    QString shown = ToQString(description);
    if (shown.isEmpty()) shown = patterns;
    entries << shown + QStringLiteral(" (") + patterns + QStringLiteral(")");
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace korvane
