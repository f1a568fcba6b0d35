#pragma once

#include <Quenda2/model/ImportPhase.h>

#include <SystemKit/text/Text.h>

#include <cstdint>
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

    // --- Progress ---
    // After each template group of the matching run: "Matching template tracks (<done> of
    // <total>)…" for the matchingTemplateTracks phase, in the hang marker and to `progress`,
    // counting groups. Nothing when the plan has no such phase.
    static void templateMatchProgress(std::int64_t done, std::int64_t total, const std::vector<ImportPhase>& plan,
                                      const ImportProgressCallback& progress);
};

} // namespace quenda
