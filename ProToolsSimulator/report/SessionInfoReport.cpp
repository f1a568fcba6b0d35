/*
 * Builds the session report by appending text to one string stream. sessionInfoReport writes the
 * header first, then calls the section writers whose options are set, in a fixed order. The
 * writers read the session without changing it and keep no state between calls, so the stream is
 * all that they add to. Each optional section opens with two newlines, which leaves at least two
 * blank lines after the text before it.
 */
#include <ProToolsSimulator/report/SessionInfoReport.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace ptsim {

namespace {

// Pro Tools pads the columns of its tables with spaces before each tab.
std::string padded(const std::string& text, std::size_t width)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a longer
    // text. "EVENT" at width 8 gains three spaces, while a text longer than its column is kept
    // whole and pushes the rest of its row right.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The tab is written before every cell but the first, and a last cell of width 0 gets no padding.
// {"#", 4} and {"LOCATION", 14} give "#" with three spaces, a tab, then "LOCATION" with six.
std::string rowOf(std::initializer_list<std::pair<std::string, std::size_t>> cells)
{
    std::string row;
    bool first = true;
    for (const auto& [text, width] : cells) {
        if (!first) {
            row += '\t';
        }
        row += padded(text, width);
        first = false;
    }
    return row;
}

std::string timecodeOf(long long samples, int sampleRate)
{
    return formatTime(samples, TimeType::timeCode, sampleRate);
}

void writeHeader(std::ostringstream& out, const Session& session)
{
    std::size_t audioTracks = 0;
    for (const Track& track : session.tracks) {
        audioTracks += track.type == TrackType::audio ? 1 : 0;
    }
    std::size_t audioClips = 0;
    for (const Clip& clip : session.clips) {
        // A clip that is on no track has an empty trackId: it is left out of this count, though
        // writeClips still lists it.
        audioClips += clip.trackId.empty() ? 0 : 1;
    }
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.6f", static_cast<double>(session.sampleRate));
    out << "SESSION NAME:\t" << session.name << '\n'
        << "SAMPLE RATE:\t" << rate << '\n'
        << "BIT DEPTH:\t"
        << (session.bitDepth == BitDepth::bit32Float ? "32-bit float" : std::to_string(bits(session.bitDepth)) + "-bit")
        << '\n'
        << "SESSION START TIMECODE:\t" << timecodeOf(0, session.sampleRate) << '\n'
        << "TIMECODE FORMAT:\t30 Frame\n"
        << "# OF AUDIO TRACKS:\t" << audioTracks << '\n'
        << "# OF AUDIO CLIPS:\t" << audioClips << '\n'
        << "# OF AUDIO FILES:\t" << session.files.size() << '\n';
}

void writeFiles(std::ostringstream& out, const Session& session, const SessionInfoOptions& options, bool online)
{
    out << "\n\n"
        << (online ? "O N L I N E  F I L E S  I N  S E S S I O N" : "O F F L I N E  F I L E S  I N  S E S S I O N")
        << '\n'
        << "Filename\tLocation\n";
    for (const AudioFile& file : session.files) {
        // Whether a file is online is asked of the disk while the report is written, so the two
        // calls, with true and with false, split the session's files between the two lists.
        if (std::filesystem::exists(file.path) == online) {
            out << file.path.filename().string() << '\t' << colonLocation(file.path.parent_path(), options.volumeName)
                << '\n';
        }
    }
}

void writeClips(std::ostringstream& out, const Session& session)
{
    out << "\n\nO N L I N E  C L I P S  I N  S E S S I O N\n"
        << "CLIP NAME\tSource File\n";
    std::vector<std::string> listed;
    for (const Clip& clip : session.clips) {
        // Clips that share a name give one row, with the source file of the first of them. The
        // plain search keeps the session's order, which a sorted set would lose.
        if (std::find(listed.begin(), listed.end(), clip.name) != listed.end()) {
            continue;
        }
        listed.push_back(clip.name);
        const AudioFile* file = session.fileWithId(clip.fileId);
        out << clip.name << '\t' << (file != nullptr ? file->path.filename().string() : std::string()) << '\n';
    }
}

void writePlugins(std::ostringstream& out)
{
    out << "\n\nP L U G - I N S  L I S T I N G\n"
        << "MANUFACTURER\tPLUG-IN NAME\tVERSION\tFORMAT\tSTEREO\tINSTANCES\n";
}

void writeTracks(std::ostringstream& out, const Session& session, const SessionInfoOptions& options)
{
    out << "\n\nT R A C K  L I S T I N G\n";
    for (const Track& track : session.tracks) {
        out << "TRACK NAME:\t" << track.name << '\n'
            << "COMMENTS:\t\n"
            << "USER DELAY:\t0 Samples\n"
            << "STATE:\t" << (track.inactive ? "Inactive " : "") << (track.hidden ? "Hidden " : "")
            << (track.soloed ? "Solo " : "") << (track.muted ? "Muted " : "") << '\n';
        if (options.plugins) {
            out << "PLUG-INS:\t\n";
        }
        // The cell widths here and in the clip rows below must stay the same, or the columns no
        // longer line up.
        out << rowOf({{"CHANNEL ", 8},
                      {"EVENT", 8},
                      {"CLIP NAME", 30},
                      {"START TIME", 14},
                      {"END TIME", 14},
                      {"DURATION", 14},
                      {"STATE", 0}})
            << '\n';
        int event = 0;
        for (const Clip* clip : session.clipsOnTrack(track.id)) {
            ++event;
            out << rowOf({{"1", 8},
                          {std::to_string(event), 8},
                          {clip->name, 30},
                          {formatTime(clip->start, options.timeType, session.sampleRate), 14},
                          {formatTime(clip->end(), options.timeType, session.sampleRate), 14},
                          {formatTime(clip->length, options.timeType, session.sampleRate), 14},
                          {"Unmuted", 0}})
                << '\n';
        }
        out << '\n';
    }
}

void writeMarkers(std::ostringstream& out, const Session& session, const SessionInfoOptions& options)
{
    out << "\n\nM A R K E R S  L I S T I N G\n"
        << rowOf({{"#", 4}, {"LOCATION", 14}, {"TIME REFERENCE", 18}, {"UNITS", 9}, {"NAME", 32}, {"COMMENTS", 0}})
        << '\n';
    for (const MemoryLocation& location : session.memoryLocations) {
        if (!location.isMarker) {
            continue;
        }
        // The position appears twice: in the time type asked for, and as the plain sample number,
        // which is why the units column is fixed.
        out << rowOf({{std::to_string(location.number), 4},
                      {formatTime(location.start, options.timeType, session.sampleRate), 14},
                      {std::to_string(location.start), 18},
                      {"Samples", 9},
                      {location.name, 32},
                      {location.comments, 0}})
            << '\n';
    }
}

} // namespace

std::string colonLocation(const std::filesystem::path& folder, const std::string& volumeName)
{
    std::string location = volumeName;
    // Normalising works on the text alone, so the folder of an offline file need not exist.
    // "/home/u/../S/" becomes "/home/S/", whose parts are "/", "home", "S" and an empty one for
    // the trailing slash; the test drops the first and the last, giving "Macintosh HD:home:S:".
    for (const auto& part : folder.lexically_normal()) {
        const std::string piece = part.string();
        if (piece.empty() || piece == "/") {
            continue;
        }
        location += ":" + piece;
    }
    return location + ":";
}

std::string sessionInfoReport(const Session& session, const SessionInfoOptions& options)
{
    std::ostringstream out;
    writeHeader(out, session);
    if (options.fileList) {
        writeFiles(out, session, options, true);
        writeFiles(out, session, options, false);
    }
    if (options.clipList) {
        writeClips(out, session);
    }
    if (options.plugins) {
        writePlugins(out);
    }
    if (options.trackEdls) {
        writeTracks(out, session, options);
    }
    if (options.markers) {
        writeMarkers(out, session, options);
    }
    return out.str();
}

} // namespace ptsim
