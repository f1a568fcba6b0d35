#pragma once

// What tests may do to the normaliser's file while it works on it.

#include <filesystem>
#include <functional>

namespace quenda::AudioNormalizerTesting {

// Runs between the measuring and the writing pass with the file being normalised, as another
// program changing the file at that moment would; an empty hook removes it. Not for production.
void setBetweenPassesHook(std::function<void(const std::filesystem::path&)> hook);

} // namespace quenda::AudioNormalizerTesting
