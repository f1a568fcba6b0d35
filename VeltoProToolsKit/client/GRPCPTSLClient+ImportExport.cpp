// Media into and out of the open session: another session's track data, audio files, and
// the bounce of the mix. Hosts older than 2025.06 take no range in ExportMix, so the range
// becomes the timeline selection that Pro Tools bounces.

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/client/internal/SharedOperations.h>

namespace ptk {
namespace {

// A path as a file URL reports it: without trailing separators, the root excepted.
std::string urlPath(const std::filesystem::path& path)
{
    std::string text = path.string();
    // "/Audio/Mix//" becomes "/Audio/Mix". The size test keeps the last character, so "/" stays
    // "/", and it also guards back() against an empty text.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

using Connection = std::shared_ptr<PTSLConnection>;

QCoro::Task<void> sendImport(Connection connection, BodyImport body)
{
    // body lives in the coroutine's own frame, so it can be moved from even after the caller has
    // returned.
    co_await connection->send<BodyImport>(PTSLCommand::importAudio, std::move(body));
}

QCoro::Task<std::vector<std::string>> importAudioOn(Connection connection, BodyImport body)
{
    // Sends the same command as sendImport, but goes on to collect the warnings the host attached
    // to it.
    co_await connection->send<BodyImport>(PTSLCommand::importAudio, std::move(body));
    // Read before the next await: the warnings belong to whichever command was sent last.
    std::vector<std::string> warnings = connection->warningsOfLastCommand();
    co_return warnings;
}

QCoro::Task<void> exportMixOn(Connection connection, BodyExportMix request)
{
    // Hosts with the current spellings take the range inside the request, so it goes out unchanged
    // and the timeline selection is not touched.
    if (PTSLVocabulary::usesCurrentSpellings(connection->hostVersion())) {
        co_await connection->send<BodyExportMix>(PTSLCommand::exportMix, std::move(request));
        co_return;
    }
    // Older hosts bounce the timeline selection, so the range is selected first.
    if (request.start_time && request.end_time) {
        // A selection is written with one timeline type for all its positions, so mixed types
        // cannot be expressed. The check comes before any command is sent, and the host's
        // selection stays as it was.
        if (request.start_time->time_type != request.end_time->time_type) {
            throw PTSLError::commandFailed("ExportMix start and end locations must use the same timeline type");
        }
        const std::string start = request.start_time->location;
        const std::string end = request.end_time->location;
        const PTSLTimelineLocationType timeType = request.start_time->time_type;
        // Awaited before the export is sent, because the bounce follows whatever is selected at
        // that moment. If the start or the end is absent this step is skipped, and the existing
        // selection decides the range.
        co_await internal::writeTimelineSelection(connection, start, end, start, timeType);
    }
    if (request.audio_encoding_options) {
        ptslLogger().info("PTSL ExportMix: omitting 2025.06 audio_encoding_options for legacy host");
    }
    // Made after the range has been read from the request, since the selection now carries it for
    // this host.
    BodyExportMix legacy = request.legacyCopy();
    co_await connection->send<BodyExportMix>(PTSLCommand::exportMix, std::move(legacy));
}

} // namespace

// Not a coroutine: the whole body is built during the call, and sendImport's task then holds its
// own reference to the connection. The task therefore does not need the client object, but errors
// while building leave the call itself and not the task.
QCoro::Task<void> GRPCPTSLClient::importSessionData(std::string sessionPath, PTSLMatchTrackOptions matchOptions,
                                                    PTSLMainPlaylistOptions mainPlaylistOptions,
                                                    PTSLAudioMediaOptions audioMediaOptions,
                                                    std::optional<std::string> trackDataPresetPath, bool clipGain,
                                                    bool clipsAndMedia, bool volumeAutomation)
{
    SessionData data;
    data.audio_options = audioMediaOptions;
    // This and the video and timecode settings are fixed here; callers choose just the audio,
    // matching, playlist and track data options.
    data.audio_handle_size = 0;
    data.video_options = PTSLVideoMediaOptions::linkToSource;
    data.match_options = matchOptions;
    data.playlist_options = mainPlaylistOptions;
    data.track_data_to_import =
        TrackDataToImport{std::move(trackDataPresetPath), clipGain, clipsAndMedia, volumeAutomation};
    data.timecode_mapping_units = PTSLTimeCodeMappingOptions::maintainAbsolute;
    data.timecode_mapping_start_time = "00:00:00:00";
    data.adjust_session_start_time_to_match_source = false;
    // Taken at the time of the call, so the body is worded for the host known then.
    data.hostVersion = connection_->hostVersion();
    BodyImport body(PTSLImportType::session, std::move(sessionPath), std::move(data));
    return sendImport(connection_, std::move(body));
}

QCoro::Task<std::vector<std::string>>
GRPCPTSLClient::importAudioFile(std::vector<std::filesystem::path> files, PTSLAudioOperation audioOperation,
                                PTSLMediaDestination destination, PTSLMediaLocation location,
                                std::optional<std::filesystem::path> destinationFolder,
                                std::optional<TimelineLocation> spotTime)
{
    AudioData data;
    data.file_list.reserve(files.size());
    for (const std::filesystem::path& file : files) {
        // One entry per given path, in the given order and with duplicates kept.
        data.file_list.push_back(urlPath(file));
    }
    data.audio_operations = audioOperation;
    data.destination = destination;
    data.location = location;
    // Without a folder, destination_path keeps its default.
    if (destinationFolder) {
        data.destination_path = urlPath(*destinationFolder);
    }
    data.location_data.location_type = PTSLSpotLocationType::start;
    // Without a spot time the files are placed at zero, written as minutes and seconds.
    data.location_data.location =
        spotTime.value_or(TimelineLocation{PTSLTimelineLocationType::minSecs, "00:00:00.000"});
    // The nested location and the audio data each carry their own host version, so both have to be
    // set for their spellings to agree.
    data.location_data.hostVersion = connection_->hostVersion();
    data.hostVersion = connection_->hostVersion();
    BodyImport body(PTSLImportType::audio, std::move(data));
    return importAudioOn(connection_, std::move(body));
}

QCoro::Task<void> GRPCPTSLClient::exportMix(BodyExportMix request)
{
    // Passes on the connection, not the client, as the import operations do.
    return exportMixOn(connection_, std::move(request));
}

} // namespace ptk
