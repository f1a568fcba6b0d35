#pragma once

// The onboarding's data files (narration clips, demo audio): <datadir>/quenda/onboarding/<kind>/,
// found beside the installed program or in the build tree.

#include <filesystem>
#include <optional>
#include <string>

namespace quenda::onboarding {

// "<name>.m4a" of the kind ("narration", "audio"); none for a name that is no plain file name or
// a file that is not there.
std::optional<std::filesystem::path> onboardingResourceFile(const std::string& kind, const std::string& name);

} // namespace quenda::onboarding
