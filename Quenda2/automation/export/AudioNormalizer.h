#pragma once

// Rewrites one audio file in place so that its level meets a target in dBFS, by its peak or its
// RMS. Reads the file twice (measure, then scale) and writes it once, a bounded chunk at a time;
// the file is only replaced once the scaled copy is whole.

#include <Quenda2/model/ImportEnums.h>

#include <filesystem>

namespace quenda {

class AudioNormalizer {
public:
    // Leaves silent, empty and channel-less files and gains within 1e-4 of 1 untouched; with
    // `allowBoost` false the gain never exceeds 1. Throws what the file system or the audio
    // reader reports, or CoreError invalidState when no buffer can be had. Blocking; any thread.
    static void normalize(const std::filesystem::path& file, bool allowBoost, NormalizeMode mode, float targetDBFS);
};

} // namespace quenda
