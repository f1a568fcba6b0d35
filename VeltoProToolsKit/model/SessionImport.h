#pragma once

#include <SystemKit/files/FileURL.h>

#include <optional>
#include <string>
#include <vector>

namespace ptk {

// One clip of the session arrangement, placed on the timeline. Times in seconds.
struct SessionClipImport {
    sk::FileURL fileURL{}; // the audio file the clip plays
    double startTime = 0;
    std::optional<double> duration{}; // absent when the builder has no length for it
    double sourceStart = 0;
    std::string clipName{};

    // Numbers as floating-point values: a not-a-number is never equal.
    bool operator==(const SessionClipImport& other) const;
};

// One track of the session arrangement with its clips, in the builder's order.
struct SessionTrackImport {
    std::string name{};
    std::vector<SessionClipImport> clips{};

    // The clips element by element: the same clips in another order are not equal.
    bool operator==(const SessionTrackImport& other) const;
};

} // namespace ptk
