#pragma once

#include <SystemKit/text/Text.h>

#include <string>
#include <vector>

namespace quenda {

// The import and organise automation in Pro Tools. Main thread.
class ProToolsAutomation {
public:
    // --- Track names Pro Tools will accept ---
    // One final name per desired name, in order: none repeats another or a name in use, compared
    // ignoring letter case. A free name stays as it is when it ends in a numeral or is wanted once;
    // every other gets the first free numbered form ("Kick 1", "Tom 1 (2)", "Snare (3)").
    static std::vector<std::string> finalTrackNames(const std::vector<std::string>& desired,
                                                    const sk::text::CanonicalSet& namesInUse);
    // The same rule with the existing names as a list.
    static std::vector<std::string> proposedTrackNames(const std::vector<std::string>& desired,
                                                       const std::vector<std::string>& existing);
};

} // namespace quenda
