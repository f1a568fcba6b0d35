#pragma once

// One file to render, and the same bounce worded as Pro Tools' Bounce Mix dialog words it: the
// labels of its pop-ups and the states of its checkboxes. Also the two sample-rate mappings of a
// bounce: the dialog's label and the scripting service's rate.

#include <Quenda2/model/ExportFormat.h>

#include <VeltoProToolsKit/bodies/ExportMixBody.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

// One file to render.
struct FormatBounceRequest {
    AudioFormat audioFormat = AudioFormat::wav;
    std::int64_t bitDepth = 24;
    std::int64_t sampleRate = 48000;
    MP3Quality mp3Quality = MP3Quality::high;
    std::string suffix{}; // the format's part of the file name; may be empty
    FileFormat fileFormat = FileFormat::interleaved;
    bool addToProject = false;
    bool bypassEffects = false; // rendered through the Bounce Mix dialog

    bool operator==(const FormatBounceRequest&) const = default;
};

// One dialog bounce, in the dialog's own words.
struct ProToolsBounceDialogPlan {
    std::string fileName{};                     // without extension
    std::string fileTypeLabel{};                // "AIFF", "WAV", "MP3"
    std::string fileFormatLabel{};              // "Interleaved", "Multiple mono", "Mono"
    std::optional<std::string> bitDepthLabel{}; // none for MP3: the pop-up is left alone
    std::string sampleRateLabel{};
    bool offline = false;
    bool bypassEffects = true;
    std::optional<std::string> mixSourceName{}; // none: the dialog's current source stays
    std::optional<std::string> timelineStart{}; // none: the whole session is selected
    std::optional<std::string> timelineStop{};

    // The plan for one request of one print: `mixSources` empty leaves the source alone; the
    // range travels only when it has a start.
    static ProToolsBounceDialogPlan make(const std::string& fileName, const FormatBounceRequest& request,
                                         Channel channel, Method method, bool forceOnline,
                                         const std::vector<ptk::ExportSource>& mixSources,
                                         const std::optional<std::string>& timelineStart,
                                         const std::optional<std::string>& timelineStop);

    bool operator==(const ProToolsBounceDialogPlan&) const = default;
};

// The extension of a bounced file: "aiff", "wav", "mp3".
std::string_view fileExtension(AudioFormat format);
// "44.1 kHz", "88.2 kHz", "96 kHz", "176.4 kHz", "192 kHz"; any other rate "48 kHz".
std::string dialogSampleRateLabel(std::int64_t hertz);
// The same table as the scripting service's rates; any other rate sr48000.
ptk::PTSLSampleRate ptslSampleRate(std::int64_t hertz);

} // namespace quenda
