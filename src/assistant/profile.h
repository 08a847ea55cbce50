#pragma once
// The profile scrape: what MainWindow shows about the member, cut from the
// MainViewer's page and two fetched pages.

#include "platform/text/text.h"

namespace korvane {

// The pieces of the user-group page, composed into the group line.
Text ComposeGroupLine(const Text& userGroupPage);

void RefreshProfile();

}  // namespace korvane
