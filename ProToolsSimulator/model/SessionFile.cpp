/*
 * Turns a session into a JSON record on disk and back. Writing builds the whole document in
 * memory, puts it in a temporary file and renames that over the target. Loading reads the whole
 * text, checks the version and then fills a new Session field by field. The two directions share
 * no description of the fields: each key is spelled once in the writer and once in the reader, so
 * a change to one needs the same change in the other. Enumerations are stored as their numbers,
 * which makes the order of their enumerators part of the file format.
 */
#include <ProToolsSimulator/model/SessionFile.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <utility>

namespace ptsim {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The loader accepts exactly this number. A key added later can do without a new one if the reader
// falls back to a default when it is absent, as it does for "tempo".
constexpr int formatVersion = 1;

template <class E> int number(E value)
{
    return static_cast<int>(value);
}

// `last` is the highest number allowed, taken from the enumeration's last enumerator; one appended
// after it is refused until the caller names it instead. For BitDepth the limit is bit32Float, so
// 0 to 2 pass and 3 throws.
template <class E> E fromNumber(const json& value, int last)
{
    const int n = value.get<int>();
    if (n < 0 || n > last) {
        throw SessionFileError("enumeration value out of range: " + std::to_string(n));
    }
    return static_cast<E>(n);
}

json trackJson(const Track& t)
{
    // In a braced list where each entry is a pair that starts with a string, the JSON library
    // builds an object, not an array.
    return {{"id", t.id},
            {"name", t.name},
            {"type", number(t.type)},
            {"format", number(t.format)},
            {"timebase", number(t.timebase)},
            {"parent_id", t.parentId},
            {"input", t.input},
            {"output", t.output},
            {"color_index", t.colorIndex},
            {"argb", t.argb},
            {"soloed", t.soloed},
            {"muted", t.muted},
            {"solo_safe", t.soloSafe},
            {"open", t.open},
            {"hidden", t.hidden},
            {"inactive", t.inactive},
            {"selected", t.selected},
            {"height", number(t.height)},
            {"inserts", t.inserts},
            {"pan_left", t.panLeft},
            {"pan_right", t.panRight}};
}

// at() throws when a key is absent and get() when the value has the wrong kind; loadSession turns
// both into SessionFileError. Only the keys read with find() or value() may be absent.
Track trackFrom(const json& j)
{
    Track t;
    t.id = j.at("id").get<std::string>();
    t.name = j.at("name").get<std::string>();
    t.type = fromNumber<TrackType>(j.at("type"), number(TrackType::routingFolder));
    t.format = fromNumber<TrackFormat>(j.at("format"), number(TrackFormat::none));
    t.timebase = fromNumber<Timebase>(j.at("timebase"), number(Timebase::ticks));
    t.parentId = j.at("parent_id").get<std::string>();
    t.input = j.at("input").get<std::string>();
    t.output = j.at("output").get<std::string>();
    t.colorIndex = j.at("color_index").get<int>();
    t.argb = j.at("argb").get<std::uint32_t>();
    t.soloed = j.at("soloed").get<bool>();
    t.muted = j.at("muted").get<bool>();
    t.soloSafe = j.at("solo_safe").get<bool>();
    t.open = j.at("open").get<bool>();
    t.hidden = j.at("hidden").get<bool>();
    t.inactive = j.at("inactive").get<bool>();
    t.selected = j.at("selected").get<bool>();
    // Files saved before the session kept these open the track as a new one is.
    if (const auto height = j.find("height"); height != j.end()) {
        t.height = fromNumber<TrackHeight>(*height, number(TrackHeight::extreme));
    }
    t.inserts = j.value("inserts", std::vector<std::string>{});
    t.panLeft = j.value("pan_left", 0);
    t.panRight = j.value("pan_right", 0);
    return t;
}

json pathsJson(const std::vector<IOPath>& paths)
{
    // Starting from an array makes an empty list come out as [] and not as null.
    json list = json::array();
    for (const IOPath& p : paths) {
        list.push_back({{"name", p.name}, {"active", p.active}, {"format", p.format}, {"mapping", p.mapping}});
    }
    return list;
}

std::vector<IOPath> pathsFrom(const json& list)
{
    std::vector<IOPath> paths;
    for (const json& p : list) {
        paths.push_back({p.at("name").get<std::string>(), p.at("active").get<bool>(), p.at("format").get<std::string>(),
                         p.at("mapping").get<std::string>()});
    }
    return paths;
}

// Compares the paths as text, without touching the disk. In the folder "/s/Song", "/s/Song/Audio
// Files/a.wav" becomes "Audio Files/a.wav", while "/s/Other/b.wav" would start with ".." and is
// stored whole. The result is empty when no relative form exists, as with different roots, and
// then the path is stored whole too.
std::string storedPath(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    if (!relative.empty() && *relative.begin() != "..") {
        return relative.generic_string();
    }
    return path.generic_string();
}

// The inverse of storedPath: a relative path is taken from the folder the file is loaded from, so
// a session folder can be moved along with its audio.
fs::path pathFrom(const std::string& stored, const fs::path& folder)
{
    const fs::path path(stored);
    return path.is_absolute() ? path : folder / path;
}

} // namespace

void saveSession(const Session& s)
{
    writeSessionFile(s, s.sessionFile());
}

void writeSessionFile(const Session& s, const fs::path& file)
{
    json tracks = json::array();
    for (const Track& t : s.tracks) {
        tracks.push_back(trackJson(t));
    }
    json files = json::array();
    // Paths are made relative to the folder of the file being written, not to s.folder, because
    // loadSession resolves them against the folder it finds the file in. The two differ when the
    // record goes elsewhere, as a template may.
    for (const AudioFile& f : s.files) {
        files.push_back({{"id", f.id},
                         {"path", storedPath(f.path, file.parent_path())},
                         {"channels", f.channels},
                         {"frames", f.frames},
                         {"sample_rate", f.sampleRate},
                         {"identifier", f.identifier}});
    }
    json clips = json::array();
    for (const Clip& c : s.clips) {
        json clip = {{"id", c.id},
                     {"name", c.name},
                     {"track_id", c.trackId},
                     {"file_id", c.fileId},
                     {"start", c.start},
                     {"source_start", c.sourceStart},
                     {"length", c.length}};
        // Left out when the clip shows its track's colour.
        if (c.argb) {
            clip["argb"] = *c.argb;
        }
        clips.push_back(std::move(clip));
    }
    json locations = json::array();
    for (const MemoryLocation& m : s.memoryLocations) {
        locations.push_back({{"number", m.number},
                             {"name", m.name},
                             {"start", m.start},
                             {"end", m.end},
                             {"is_marker", m.isMarker},
                             {"track_name", m.trackName},
                             {"color_index", m.colorIndex},
                             {"comments", m.comments}});
    }
    const TimelineSelection& sel = s.selection;
    const json document = {
        {"format_version", formatVersion},
        {"name", s.name},
        {"sample_rate", s.sampleRate},
        {"bit_depth", number(s.bitDepth)},
        {"file_type", number(s.fileType)},
        {"interleaved", s.interleaved},
        {"tracks", tracks},
        {"files", files},
        {"clips", clips},
        {"memory_locations", locations},
        {"selection",
         {{"play_start", sel.playStart},
          {"in", sel.in},
          {"out", sel.out},
          {"pre_roll_start", sel.preRollStart},
          {"post_roll_stop", sel.postRollStop},
          {"pre_roll_enabled", sel.preRollEnabled},
          {"post_roll_enabled", sel.postRollEnabled}}},
        {"io", {{"outputs", pathsJson(s.io.outputs)}, {"buses", pathsJson(s.io.buses)}}},
        {"meter", {{"beats", s.meter.beats}, {"note_value", s.meter.noteValue}}},
        {"tempo", s.tempo},
    };
    // The whole record goes to a file beside the session's and takes its place in one step: a
    // save that fails leaves the file it would have replaced as it was, and no half of a new one.
    const fs::path temporary = file.string() + ".saving";
    // Runs while an exception is being handled, so it uses the calls that report through an error
    // code: a throw here would replace the error that matters. symlink_status does not follow
    // links, so only a regular file under that name is removed, not a link or a folder.
    const auto dropTemporary = [&temporary] {
        std::error_code ignored;
        if (fs::is_regular_file(fs::symlink_status(temporary, ignored))) {
            fs::remove(temporary, ignored);
        }
    };
    try {
        fs::create_directories(file.parent_path());
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << document.dump(2) << '\n';
        // Buffered text may reach the disk only now, so the stream is checked after closing it.
        // The check also catches a file that could not be opened, as writes to a failed stream do
        // nothing.
        out.close();
        if (!out) {
            throw SessionFileError("cannot write " + temporary.string());
        }
        // Must come after the check: until this step the target still holds its former content.
        fs::rename(temporary, file);
    } catch (const fs::filesystem_error& error) {
        dropTemporary();
        throw SessionFileError(error.what());
    } catch (...) {
        // Takes in the SessionFileError thrown above, which goes on to the caller unchanged.
        dropTemporary();
        throw;
    }
}

Session loadSession(const fs::path& sessionFile)
{
    std::ifstream in(sessionFile, std::ios::binary);
    if (!in) {
        throw SessionFileError("cannot read " + sessionFile.string());
    }
    std::stringstream text;
    // An empty file leaves `text` empty, and the parser then refuses it like any other malformed
    // text.
    text << in.rdbuf();
    try {
        const json d = json::parse(text.str());
        // Checked before the other fields are read, so a record of another version is reported as
        // such and not as one with absent keys.
        if (d.at("format_version").get<int>() != formatVersion) {
            throw SessionFileError("unknown session file version in " + sessionFile.string());
        }
        Session s;
        // The playhead and its clock values are not in the record, so they keep the 0 of a new
        // Session.
        s.folder = sessionFile.parent_path();
        // The name decides where saveSession writes: a record named "Song" loaded from "Copy.ptx"
        // is saved to "Song.ptx" in the same folder.
        s.name = d.at("name").get<std::string>();
        s.sampleRate = d.at("sample_rate").get<int>();
        s.bitDepth = fromNumber<BitDepth>(d.at("bit_depth"), number(BitDepth::bit32Float));
        s.fileType = fromNumber<SessionFileType>(d.at("file_type"), number(SessionFileType::aiff));
        s.interleaved = d.at("interleaved").get<bool>();
        for (const json& t : d.at("tracks")) {
            s.tracks.push_back(trackFrom(t));
        }
        for (const json& f : d.at("files")) {
            // The values are given by position, here and for clips, memory locations and the
            // selection, so their order has to follow the order of the fields in each type.
            s.files.push_back({f.at("id").get<std::string>(), pathFrom(f.at("path").get<std::string>(), s.folder),
                               f.at("channels").get<int>(), f.at("frames").get<long long>(),
                               f.at("sample_rate").get<int>(), f.value("identifier", std::string())});
        }
        for (const json& c : d.at("clips")) {
            Clip clip{c.at("id").get<std::string>(),       c.at("name").get<std::string>(),
                      c.at("track_id").get<std::string>(), c.at("file_id").get<std::string>(),
                      c.at("start").get<long long>(),      c.at("source_start").get<long long>(),
                      c.at("length").get<long long>()};
            // An absent colour leaves the optional empty, which is how a clip says that it shows
            // its track's.
            if (const auto argb = c.find("argb"); argb != c.end()) {
                clip.argb = argb->get<std::uint32_t>();
            }
            s.clips.push_back(std::move(clip));
        }
        for (const json& m : d.at("memory_locations")) {
            s.memoryLocations.push_back({m.at("number").get<int>(), m.at("name").get<std::string>(),
                                         m.at("start").get<long long>(), m.at("end").get<long long>(),
                                         m.at("is_marker").get<bool>(), m.at("track_name").get<std::string>(),
                                         m.at("color_index").get<int>(), m.at("comments").get<std::string>()});
        }
        const json& sel = d.at("selection");
        s.selection = {sel.at("play_start").get<long long>(),
                       sel.at("in").get<long long>(),
                       sel.at("out").get<long long>(),
                       sel.at("pre_roll_start").get<long long>(),
                       sel.at("post_roll_stop").get<long long>(),
                       sel.at("pre_roll_enabled").get<bool>(),
                       sel.at("post_roll_enabled").get<bool>()};
        // Files saved before the session kept its I/O open with a new session's.
        if (const auto io = d.find("io"); io != d.end()) {
            // The recorded lists replace the default ones entirely; once "io" is present, both
            // lists are required.
            s.io.outputs = pathsFrom(io->at("outputs"));
            s.io.buses = pathsFrom(io->at("buses"));
        }
        // Without a recorded meter or tempo the session keeps the 4/4 and 120 it was constructed
        // with.
        if (const auto meter = d.find("meter"); meter != d.end()) {
            s.meter = {meter->at("beats").get<long long>(), meter->at("note_value").get<long long>()};
        }
        s.tempo = d.value("tempo", s.tempo);
        return s;
    } catch (const nlohmann::json::exception& error) {
        throw SessionFileError("unreadable session file " + sessionFile.string() + ": " + error.what());
    }
}

} // namespace ptsim
