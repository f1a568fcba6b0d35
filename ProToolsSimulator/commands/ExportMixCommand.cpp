#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/Replies.h>

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/audio/MixRenderer.h>
#include <ProToolsSimulator/host/Commands.h>

#include <algorithm>

namespace ptsim {

namespace {

namespace fs = std::filesystem;

struct ExportRequest {
    std::string fileName;
    ExportFileType fileType = ExportFileType::wav;
    ExportFormat format = ExportFormat::interleaved;
    BitDepth bitDepth = BitDepth::bit24;
    int sampleRate = 48000;
    DeliveryFormat delivery = DeliveryFormat::singleFile;
    FileDestination destination = FileDestination::sessionFolder;
    std::string directory;
    bool includeVideo = false;
    std::vector<std::pair<ExportSourceType, std::string>> sources;
    std::optional<std::pair<std::string, TimeType>> start;
    std::optional<std::pair<std::string, TimeType>> end;
};

void readPropertyList(Body& owner, const std::string& key)
{
    for (Body& property : owner.objects(key)) {
        property.text("container_name");
        property.text("type");
        property.text("value");
    }
}

std::pair<std::string, TimeType> readLocation(Body location)
{
    const std::string text = location.text("location");
    return {text, location.word("time_type", words::timeType)};
}

ExportRequest readRequest(Context& context)
{
    Body body = context.body();
    ExportRequest request;
    request.fileName = body.text("file_name");
    request.fileType = body.word("file_type", words::exportFileType);

    Body audio = body.object("audio_info");
    request.format = audio.word("export_format", words::exportFormat);
    request.bitDepth = audio.word("bit_depth", words::bitDepth);
    request.sampleRate = audio.word("sample_rate", words::sampleRate);
    audio.word("pad_to_frame_boundary", words::exportTripleBool);
    request.delivery = audio.word("delivery_format", words::deliveryFormat);
    audio.optionalWord("compression_type", words::compressionType);
    if (const auto custom = audio.optionalInteger("sample_rate_custom"); custom && *custom > 0) {
        request.sampleRate = static_cast<int>(*custom);
    }

    Body video = body.object("video_info");
    request.includeVideo = video.word("include_video", words::exportTripleBool) == TripleBool::on;
    video.optionalText("export_option");
    video.optionalWord("replace_timecode_track", words::exportTripleBool);
    if (auto codec = video.optionalObject("codec_info")) {
        codec->text("codec_name");
        readPropertyList(*codec, "property_list");
    }

    Body location = body.object("location_info");
    request.destination = location.word("file_destination", words::fileDestination);
    request.directory = location.text("directory");
    location.word("import_after_bounce", words::exportTripleBool);
    if (auto options = location.optionalObject("import_options")) {
        // The import options carry no host version: their words are always the older ones.
        options->wordIn("import_destination", words::mediaDestination, Vocabulary::legacy);
        options->wordIn("import_location", words::mediaLocation, Vocabulary::legacy);
        options->integer("gaps_between_clips");
        for (const char* key : {"import_audio_from_file", "remove_existing_video_tracks", "remove_existing_video_clips",
                                "clear_destination_video_track_playlist"}) {
            options->word(key, words::exportTripleBool);
        }
    }

    body.word("offline_bounce", words::exportTripleBool);
    for (Body& source : body.objects("mix_source_list")) {
        const ExportSourceType type = source.word("source_type", words::exportSourceType);
        request.sources.emplace_back(type, source.text("name"));
    }
    body.optionalText("preset_path");
    if (auto atmos = body.optionalObject("dolby_atmos_info")) {
        atmos->word("add_first_frame_of_action", words::exportTripleBool);
        atmos->text("timecode_value");
        atmos->integer("frame_rate");
        readPropertyList(*atmos, "property_list");
    }
    // Only hosts from 2025.6 take encoding options and a range; older ones bounce the selection.
    if (context.vocabulary() == Vocabulary::current) {
        if (auto encoding = body.optionalObject("audio_encoding_options")) {
            if (auto mp3 = encoding->optionalObject("encoding_options_mp3")) {
                mp3->word("bit_rate", words::mp3BitRate);
                mp3->word("quality", words::mp3Quality);
            }
        }
        if (auto start = body.optionalObject("start_time")) {
            request.start = readLocation(*start);
        }
        if (auto end = body.optionalObject("end_time")) {
            request.end = readLocation(*end);
        }
    }
    body.finish();
    return request;
}

AudioContainer containerFor(ExportFileType type)
{
    switch (type) {
    case ExportFileType::wav:
        return AudioContainer::wav;
    case ExportFileType::aiff:
        return AudioContainer::aiff;
    case ExportFileType::mp3:
        return AudioContainer::mp3;
    default:
        throw invalidParameter("The file type is not available for a mix bounce");
    }
}

std::string extensionFor(AudioContainer container)
{
    switch (container) {
    case AudioContainer::wav:
        return ".wav";
    case AudioContainer::aiff:
        return ".aif";
    case AudioContainer::mp3:
        return ".mp3";
    }
    return ".wav";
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

std::vector<std::string> destinations(const Session& session, const ExportRequest& request)
{
    if (request.sources.empty()) {
        throw invalidParameter("The mix source list is empty");
    }
    std::vector<std::string> names;
    for (const auto& [type, name] : request.sources) {
        const bool known = std::any_of(session.tracks.begin(), session.tracks.end(),
                                       [&](const Track& t) { return t.output == name || t.input == name; });
        if (!known) {
            throw invalidParameter("Unknown mix source '" + name + "'");
        }
        names.push_back(name);
    }
    return names;
}

std::string exportMix(Context& context)
{
    const ExportRequest request = readRequest(context);
    Session& session = context.session();
    if (request.fileName.empty()) {
        throw invalidParameter("The bounce needs a file name");
    }
    if (request.includeVideo) {
        throw invalidParameter("This session has no video to include");
    }
    const AudioContainer container = containerFor(request.fileType);
    const auto [start, end] = bounceRange(session, request);
    if (end <= start) {
        throw CommandError(errorType::invalidSelection, "The bounce range is empty");
    }
    const fs::path folder =
        request.destination == FileDestination::directory ? fs::path(request.directory) : session.bouncedFolder();
    if (request.destination == FileDestination::directory && !folder.is_absolute()) {
        throw invalidParameter("The bounce directory '" + request.directory + "' is not an absolute path");
    }
    const int channels = request.format == ExportFormat::mono ? 1 : 2;
    const AudioBuffer mix =
        renderMix(session, destinations(session, request), start, end, request.sampleRate, channels);
    const std::string extension = extensionFor(container);
    std::string stem = request.fileName;
    if (fs::path(stem).extension() == extension) {
        stem = fs::path(stem).stem().string();
    }
    const AudioWriteFormat format{container, sampleFormatFor(request.bitDepth)};
    try {
        if (request.format == ExportFormat::multipleMono) {
            for (int channel = 0; channel < channels; ++channel) {
                AudioBuffer mono{1, mix.sampleRate, {}};
                for (long long frame = 0; frame < mix.frames(); ++frame) {
                    mono.samples.push_back(mix.samples[static_cast<std::size_t>(frame * channels + channel)]);
                }
                writeAudioFile(folder / (stem + (channel == 0 ? ".L" : ".R") + extension), mono, format);
            }
        } else {
            writeAudioFile(folder / (stem + extension), mix, format);
        }
    } catch (const AudioFileError& error) {
        throw invalidParameter(error.what());
    }
    return {};
}

} // namespace

void addExportCommands(CommandHandlers& handlers)
{
    handlers[command::exportMix] = exportMix;
}

} // namespace ptsim
