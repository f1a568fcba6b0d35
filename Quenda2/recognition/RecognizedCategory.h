#pragma once

#include <string>
#include <string_view>

namespace quenda {

// The instrument kinds the recogniser labels files with.
struct RecognizedCategory {
    // The name shown for a label: the known labels in their usual spelling ("sfx" → "SFX",
    // "vocal" → "Vocals"), any other label with each word capitalised ("lead synth" → "Lead Synth").
    static std::string displayName(std::string_view label);
};

} // namespace quenda
