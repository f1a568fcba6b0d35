#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Enumerations.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/audio/BounceWriter.h>
#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/simulator/ExportMixBounce.h>

#include <algorithm>

namespace ptsim {

namespace {

namespace fs = std::filesystem;

struct ExportRequest {
    std::string fileName;
    bodies::EM_FileType fileType = bodies::EMFType_WAV;
    bodies::ExportFormat format = bodies::EFormat_Interleaved;
    BitDepth bitDepth = BitDepth::bit24;
    int sampleRate = 48000;
    bool toDirectory = false;
    std::string directory;
    bool includeVideo = false;
    std::vector<MixSource> sources;
    std::optional<std::pair<std::string, TimeType>> start;
    std::optional<std::pair<std::string, TimeType>> end;
    bool offline = false;
};

AudioContainer containerFor(bodies::EM_FileType type)
{
    switch (type) {
    case bodies::EMFType_WAV:
        return AudioContainer::wav;
    case bodies::EMFType_AIFF:
        return AudioContainer::aiff;
    case bodies::EMFType_MP3:
        return AudioContainer::mp3;
    default:
        throw invalidParameter("The file type is not available for a mix bounce");
    }
}

std::pair<std::string, TimeType> readLocation(const bodies::TimelineLocation& location, const std::string& member)
{
    return {location.location(),
            required(modelValue(location.time_type()), location.time_type(), member + ".time_type")};
}

// Delivery, compression, padding, video codecs, the import after the bounce, Dolby Atmos and MP3
// encoding options change nothing in the simulated bounce; they are read and ignored.
// `offline_bounce` decides how long the render takes.
ExportRequest readRequest(const Context& context)
{
    const auto body = context.request<bodies::ExportMixRequestBody>();
    ExportRequest request;
    request.fileName = body.file_name();
    request.fileType = requiredOption(body.file_type(), "file_type");

    const bodies::EM_AudioInfo& audio = body.audio_info();
    request.format = requiredOption(audio.export_format(), "audio_info.export_format");
    request.bitDepth = required(modelValue(audio.bit_depth()), audio.bit_depth(), "audio_info.bit_depth");
    // A custom rate, when given, stands for the named one.
    request.sampleRate = audio.sample_rate_custom() > 0
                             ? audio.sample_rate_custom()
                             : required(modelValue(audio.sample_rate()), audio.sample_rate(), "audio_info.sample_rate");

    request.includeVideo = body.video_info().include_video() == bodies::TBool_True;
    request.offline = body.offline_bounce() == bodies::TBool_True;

    const bodies::EM_LocationInfo& location = body.location_info();
    request.toDirectory = location.file_destination() == bodies::EMFDestination_Directory;
    request.directory = location.directory();

    for (const bodies::EM_SourceInfo& source : body.mix_source_list()) {
        const bodies::EM_SourceType type = source.source_type();
        request.sources.push_back({required(modelValue(type), type, "mix_source_list[].source_type"), source.name()});
    }
    // Only hosts from 2025.6 take a range (the reader refuses it on older ones); without both
    // ends the selection is bounced.
    if (body.has_start_time()) {
        request.start = readLocation(body.start_time(), "start_time");
    }
    if (body.has_end_time()) {
        request.end = readLocation(body.end_time(), "end_time");
    }
    return request;
}

SampleFormat sampleFormatFor(BitDepth depth)
{
    switch (depth) {
    case BitDepth::bit16:
        return SampleFormat::pcm16;
    case BitDepth::bit24:
        return SampleFormat::pcm24;
    case BitDepth::bit32Float:
        return SampleFormat::float32;
    }
    return SampleFormat::pcm24;
}

// The bounce range: the request's start and end, else the timeline selection, else the session's
// clips from the start.
std::pair<long long, long long> bounceRange(const Session& session, const ExportRequest& request)
{
    if (request.start && request.end) {
        const auto start = parseTime(request.start->first, request.start->second, session.sampleRate);
        const auto end = parseTime(request.end->first, request.end->second, session.sampleRate);
        if (!start || !end) {
            throw invalidParameter("Invalid start or end time of the bounce");
        }
        return {*start, *end};
    }
    if (!session.selection.isEmpty()) {
        return {session.selection.in, session.selection.out};
    }
    return {0, session.clipsEnd()};
}

// Whether Pro Tools bounces `source` as named: an output path of the I/O Setup as `output`, a
// bus as `bus`. No physical output or renderer is one the session can bounce from. A path set as
// typed wrong (FaultSwitches::setMixSourceTypedWrong) is known under that one type only.
bool isKnownSource(const Session& session, const FaultSwitches& faults, const MixSource& source)
{
    if (source.type == MixSourceType::renderer) {
        return false;
    }
    if (const std::optional<MixSourceType> only = faults.mixSourceTypedWrong(source.name)) {
        return *only == source.type;
    }
    const auto named = [&](const IOPath& path) { return path.name == source.name; };
    switch (source.type) {
    case MixSourceType::output:
        return std::any_of(session.io.outputs.begin(), session.io.outputs.end(), named);
    case MixSourceType::bus:
        return std::any_of(session.io.buses.begin(), session.io.buses.end(), named);
    case MixSourceType::physicalOut:
    case MixSourceType::renderer:
        break;
    }
    return false;
}

// The names the render collects the tracks for. Without sources Pro Tools bounces its default
// mix, the session's first active output path.
std::vector<std::string> destinations(const Session& session, const FaultSwitches& faults, const ExportRequest& request)
{
    if (request.sources.empty()) {
        const auto main = std::find_if(session.io.outputs.begin(), session.io.outputs.end(),
                                       [](const IOPath& path) { return path.active; });
        if (main == session.io.outputs.end()) {
            throw invalidParameter("No mix source: the session has no active output path for the default mix");
        }
        return {main->name};
    }
    std::vector<std::string> names;
    for (const MixSource& source : request.sources) {
        if (!isKnownSource(session, faults, source)) {
            throw invalidParameter("Unknown mix source '" + source.name + "' (" + mixSourceTypeName(source.type) + ")");
        }
        names.push_back(source.name);
    }
    return names;
}

// Whether Pro Tools takes `name` for a bounce file: a name, not a path. One holding a path
// separator (of any system Pro Tools runs on), or that is "." or "..", would name a file outside
// the bounce folder, and Pro Tools refuses it as an invalid file name.
bool isFileName(const std::string& name)
{
    return name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

BounceLayout layoutFor(bodies::ExportFormat format)
{
    switch (format) {
    case bodies::EFormat_Mono:
        return BounceLayout::mono;
    case bodies::EFormat_MultipleMono:
        return BounceLayout::multipleMono;
    default:
        return BounceLayout::interleaved;
    }
}

} // namespace

PlannedBounce planExportMix(Context& context)
{
    const ExportRequest request = readRequest(context);
    Session& session = context.session();
    if (request.fileName.empty()) {
        throw invalidParameter("The bounce needs a file name");
    }
    if (!isFileName(request.fileName)) {
        throw invalidParameter("Invalid file name '" + request.fileName
                               + "': a bounce's file name cannot be a path, nor \".\" or \"..\"");
    }
    if (request.includeVideo) {
        throw invalidParameter("This session has no video to include");
    }
    const AudioContainer container = containerFor(request.fileType);
    const auto [start, end] = bounceRange(session, request);
    if (end <= start) {
        throw CommandError(errorType::invalidSelection, "The bounce range is empty");
    }
    const fs::path folder = request.toDirectory ? fs::path(request.directory) : session.bouncedFolder();
    if (request.toDirectory && !folder.is_absolute()) {
        throw invalidParameter("The bounce directory '" + request.directory + "' is not an absolute path");
    }
    PlannedBounce planned{session, {}};
    BounceSettings& settings = planned.job.settings;
    // A name given with its extension is that name.
    settings.fileName = request.fileName;
    if (fs::path(request.fileName).extension() == bounceExtension(container)) {
        settings.fileName = fs::path(request.fileName).stem().string();
    }
    settings.container = container;
    settings.sampleFormat = sampleFormatFor(request.bitDepth);
    settings.sampleRate = request.sampleRate;
    settings.layout = layoutFor(request.format);
    settings.sources = destinations(session, context.faults, request);
    settings.start = start;
    settings.end = end;
    planned.job.folder = folder;
    planned.job.offline = request.offline;
    return planned;
}

void addExportCommands(CommandHandlers& handlers)
{
    // ProTools serves ExportMix itself, through its bounce runner (planExportMix, then the render on
    // its time); the entry makes the command known, and alone it only checks the request.
    handlers[command::exportMix] = [](Context& context) {
        planExportMix(context);
        return std::string();
    };
}

} // namespace ptsim
