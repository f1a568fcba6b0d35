#pragma once

#include <VeltoProToolsKit/bodies/ImportBody.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Whether an import lets Pro Tools convert its files, and the warning when files at another rate
// go in unconverted. Converting files that already match would rewrite each one unchanged.
namespace quenda::ImportConversion {

// One readable file's format; a file that cannot be read, or is compressed, has none.
struct AudioFormat {
    std::int64_t sampleRate = 0; // Hz, rounded halves away from zero
    std::int64_t bitDepth = 0;   // bits per channel

    bool operator==(const AudioFormat&) const = default;
};

// Files whose rate is not the session's.
struct FormatMismatch {
    std::int64_t sessionSampleRate = 0;
    std::vector<std::int64_t> divergentRates; // distinct, ascending
    std::int64_t divergentFileCount = 0;
    std::int64_t unreadableCount = 0;
    ptk::PTSLAudioOperation operation = ptk::PTSLAudioOperation::add; // the one compared for

    bool operator==(const FormatMismatch&) const = default;
};

struct Prepared {
    ptk::PTSLAudioOperation operation = ptk::PTSLAudioOperation::add; // the one to send
    std::optional<std::string> warning;                               // for the run's warnings

    bool operator==(const Prepared&) const = default;
};

// The operation to send for these files, in import order, and the speed-and-pitch warning when
// files at another rate go in unconverted. "convert" becomes "copy" when every file already has
// the session's rate and depth. Opens every file once; logs the decision on a conversion.
Prepared prepare(ptk::PTSLAudioOperation requested, const std::vector<std::filesystem::path>& files,
                 std::int64_t sessionSampleRate, std::int64_t sessionBitDepth);

// Each file's format, in order; nothing for a file that cannot be read or is compressed (MP3).
std::vector<std::optional<AudioFormat>> readFormats(const std::vector<std::filesystem::path>& files);

// The readable files whose rate is not the session's, or nothing when there are none. Depth plays
// no part: only a wrong rate changes how the files sound.
std::optional<FormatMismatch> formatMismatch(const std::vector<std::optional<AudioFormat>>& formats,
                                             std::int64_t sessionSampleRate, ptk::PTSLAudioOperation operation);

// "3 file(s) at 44100Hz | 96000Hz go into a 48000Hz session without conversion — they will play
// back at the wrong speed and pitch (1 more couldn't be read)"
std::string mismatchMessage(std::int64_t sessionSampleRate, const std::vector<std::int64_t>& divergentRates,
                            std::int64_t divergentFileCount, std::int64_t unreadableCount);
std::string mismatchMessage(const FormatMismatch& mismatch);

// Logs why a requested conversion is kept or lowered to a copy; nothing for other operations.
void resolveOperation(ptk::PTSLAudioOperation requested, ptk::PTSLAudioOperation decided,
                      const std::vector<std::optional<AudioFormat>>& formats,
                      const std::vector<std::filesystem::path>& files, std::int64_t sessionSampleRate,
                      std::int64_t sessionBitDepth);

} // namespace quenda::ImportConversion
