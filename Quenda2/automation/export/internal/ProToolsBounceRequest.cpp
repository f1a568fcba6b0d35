// The dialog plan of one bounce and the two sample-rate tables. Pure: nothing here reads Pro Tools.

#include <Quenda2/automation/export/ProToolsBounceRequest.h>

#include <array>

namespace quenda {

namespace {

struct RateRow {
    std::int64_t hertz;
    std::string_view label;
    ptk::PTSLSampleRate rate;
};

// The rates both the dialog and the scripting service offer besides 48 kHz, which stands in for
// every other rate.
constexpr std::array rateRows{
    RateRow{44100, "44.1 kHz", ptk::PTSLSampleRate::sr44100},
    RateRow{88200, "88.2 kHz", ptk::PTSLSampleRate::sr88200},
    RateRow{96000, "96 kHz", ptk::PTSLSampleRate::sr96000},
    RateRow{176400, "176.4 kHz", ptk::PTSLSampleRate::sr176400},
    RateRow{192000, "192 kHz", ptk::PTSLSampleRate::sr192000},
};
constexpr RateRow fallbackRate{48000, "48 kHz", ptk::PTSLSampleRate::sr48000};

const RateRow& rateRow(std::int64_t hertz)
{
    for (const auto& row : rateRows) {
        if (row.hertz == hertz) {
            return row;
        }
    }
    return fallbackRate;
}

// The layout follows the print's channels unless the request asks for one file per channel; the
// request's own mono value plays no part.
std::string layoutLabel(FileFormat format, Channel channel)
{
    if (format == FileFormat::multipleMono) {
        return "Multiple mono";
    }
    return channel == Channel::stereo ? "Interleaved" : "Mono";
}

std::optional<std::string> depthLabel(const FormatBounceRequest& request)
{
    if (request.audioFormat == AudioFormat::mp3) {
        return std::nullopt;
    }
    switch (request.bitDepth) {
    case 16:
        return "16 Bit";
    case 32:
        return "32 Bit Float";
    default:
        return "24 Bit";
    }
}

} // namespace

ProToolsBounceDialogPlan ProToolsBounceDialogPlan::make(const std::string& fileName, const FormatBounceRequest& request,
                                                        Channel channel, Method method, bool forceOnline,
                                                        const std::vector<ptk::ExportSource>& mixSources,
                                                        const std::optional<std::string>& timelineStart,
                                                        const std::optional<std::string>& timelineStop)
{
    ProToolsBounceDialogPlan plan;
    plan.fileName = fileName;
    plan.fileTypeLabel = label(request.audioFormat);
    plan.fileFormatLabel = layoutLabel(request.fileFormat, channel);
    plan.bitDepthLabel = depthLabel(request);
    plan.sampleRateLabel = dialogSampleRateLabel(request.sampleRate);
    plan.offline = method != Method::online && !forceOnline;
    plan.bypassEffects = true;
    if (!mixSources.empty()) {
        plan.mixSourceName = mixSources.front().name;
    }
    if (timelineStart) {
        plan.timelineStart = timelineStart;
        plan.timelineStop = timelineStop;
    }
    return plan;
}

std::string dialogSampleRateLabel(std::int64_t hertz)
{
    return std::string(rateRow(hertz).label);
}

ptk::PTSLSampleRate ptslSampleRate(std::int64_t hertz)
{
    return rateRow(hertz).rate;
}

std::string_view fileExtension(AudioFormat format)
{
    switch (format) {
    case AudioFormat::aiff:
        return "aiff";
    case AudioFormat::wav:
        return "wav";
    case AudioFormat::mp3:
        return "mp3";
    }
    return "wav";
}

} // namespace quenda
