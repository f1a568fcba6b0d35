#pragma once

// What the application asks the editor to load: tracks made of clips that point into files.

#include <vEditorEngine/document/Track.h>

#include <SystemKit/files/FileURL.h>

#include <QUuid>

#include <optional>
#include <string>
#include <vector>

namespace ve {

struct ClipPlacement {
    QUuid id;
    sk::FileURL fileURL;
    double startTime = 0;            // timeline seconds
    double sourceStart = 0;          // seconds into the file
    std::optional<double> duration;  // none: to the end of the file
    std::optional<std::string> name; // none: the file's name without its extension
};

struct TrackPlacement {
    std::string name;
    TrackCategory category;
    std::vector<ClipPlacement> clips;
};

} // namespace ve
