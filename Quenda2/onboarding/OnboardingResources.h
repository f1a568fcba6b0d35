#pragma once

// The onboarding's data files (narration clips, demo audio): <datadir>/quenda/onboarding/<kind>/,
// found beside the installed program or in the build tree.

#include <filesystem>
#include <optional>
#include <string>

namespace quenda::onboarding {

// "<name><extension>" of the kind ("narration", "audio", "video"); none for a name that is no plain
// file name or a file that is not there.
std::optional<std::filesystem::path> onboardingResourceFile(const std::string& kind, const std::string& name,
                                                            const std::string& extension = ".m4a");
// A presenter clip by its base name: "<name>.mp4", else "<name>.mov".
std::optional<std::filesystem::path> presenterClipFile(const std::string& name);

} // namespace quenda::onboarding
