#pragma once
// The open-file dialog's filter text ("description|pattern|..." as the form
// data write it) in the form QFileDialog reads.

#include <QString>

#include "platform/text/text.h"

namespace korvane {

// Each description with its patterns ("desc (*.a *.b)"), joined by ";;". An
// entry whose pattern part is empty shows every file; an empty filter gives
// the empty string (every file).
QString QtFileFilter(const Text& filter);

}  // namespace korvane
