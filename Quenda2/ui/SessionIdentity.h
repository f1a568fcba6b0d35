#pragma once

// Whether two session descriptions denote one session file on disk. The export screens use it to
// tell whether Pro Tools still has open the session the prints were read from; words of names
// are re-cased by quenda::capitalizedWords (Quenda2/model/TextRules.h), shared with the model.

#include <VeltoProToolsKit/model/SessionInfo.h>

namespace quenda::ui {

// Both paths present: equal once links are resolved and "." and ".." removed; the names are not
// looked at. A path missing on either side: not the same session. Two different sessions may
// carry one name, and an export must never bounce prints read from another session, so a name
// alone never vouches for the file.
bool isSameSessionFile(const ptk::SessionInfo& a, const ptk::SessionInfo& b);

} // namespace quenda::ui
