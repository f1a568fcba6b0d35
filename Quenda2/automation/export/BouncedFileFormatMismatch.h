#pragma once

#include <SystemKit/errors/UserFacingError.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quenda {

// A bounced file whose channels, rate or depth are not what was asked of Pro Tools. The file
// is left where Pro Tools wrote it; the user reads which file, what differs and where it is.
class BouncedFileFormatMismatch : public sk::UserFacingError {
public:
    // Channel count, sample rate in Hz, bits per channel; a depth of 0 is a compressed file.
    struct Format {
        std::int64_t channelCount = 0;
        std::int64_t sampleRate = 0;
        std::int64_t bitDepth = 0;

        bool operator==(const Format&) const = default;
    };

    BouncedFileFormatMismatch(std::string fileName, std::string reason, std::filesystem::path keptIn);

    const std::string& fileName() const { return fileName_; }
    const std::string& reason() const { return reason_; }
    const std::filesystem::path& keptIn() const { return keptIn_; }
    // "Mix.wav: 1 channels instead of 2 — not moved to the destination, left in '/tmp/b'"
    const std::string& description() const { return message(); }

    bool operator==(const BouncedFileFormatMismatch& other) const
    {
        return fileName_ == other.fileName_ && reason_ == other.reason_ && keptIn_ == other.keptIn_;
    }

    // The file's format; nothing when it cannot be opened or read as audio.
    static std::optional<Format> readFileFormat(const std::filesystem::path& file);

    // What differs, in words ("1 channels instead of 2, 44.1 kHz instead of 48 kHz"), or nothing.
    // Without a requested channel count any count passes; a compressed file is judged by its
    // channels alone.
    static std::optional<std::string> mismatchReason(std::optional<std::int64_t> requestedChannelCount,
                                                     std::int64_t requestedSampleRate, std::int64_t requestedBitDepth,
                                                     const Format& actual);

    // "2 ch, 44.1 kHz, 24-bit", or "… compressed" for a depth of 0.
    static std::string formatSummary(const Format& format);

private:
    std::string fileName_;
    std::string reason_;
    std::filesystem::path keptIn_;
};

// A rate as the user reads it: "48 kHz", "44.1 kHz", "11.0 kHz".
std::string kilohertzText(std::int64_t sampleRate);

} // namespace quenda
