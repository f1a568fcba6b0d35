#include <VeltoProToolsKit/session/PTSLSessionInfoRepository.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/session/ArrangementRefiner.h>
#include <VeltoProToolsKit/session/SessionInfoReportParser.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <unordered_set>

namespace ptk {

using sk::log::pub;
namespace fs = std::filesystem;

namespace {

constexpr const char* companyName = "Velto!";
constexpr const char* applicationName = "Quenda 2";
constexpr std::array<std::string_view, 7> audioExtensions{"wav", "aif", "aiff", "bwf", "caf", "mp3", "m4a"};

bool hasAudioExtension(const fs::path& path)
{
    std::string ext = path.extension().string();
    if (ext.empty()) {
        return false;
    }
    ext = sk::text::lowercased(std::string_view(ext).substr(1));
    return std::find(audioExtensions.begin(), audioExtensions.end(), ext) != audioExtensions.end();
}

// "." and ".." removed and symbolic links followed, as far as the path exists.
fs::path standardized(const fs::path& path)
{
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : result;
}


// Releases the gate on every way out of a gated body.
class GateHold {
public:
    explicit GateHold(SessionGate& gate) : gate_(gate) {}
    ~GateHold() { gate_.release(); }
    GateHold(const GateHold&) = delete;
    GateHold& operator=(const GateHold&) = delete;

private:
    SessionGate& gate_;
};

std::size_t clipCount(const std::vector<SessionTrackImport>& tracks)
{
    std::size_t count = 0;
    for (const auto& track : tracks) {
        count += track.clips.size();
    }
    return count;
}

} // namespace

SessionFailureClass classifySessionFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PTSLError& error) {
        switch (error.kind()) {
        case PTSLError::Case::connectionFailed:
        case PTSLError::Case::timeout:
        case PTSLError::Case::notConnected:
            return SessionFailureClass::proToolsNotReachable;
        case PTSLError::Case::noOpenSession:
            return SessionFailureClass::noSessionOpen;
        case PTSLError::Case::commandFailed:
            return PTSLError::isNoOpenSessionMessage(error.text()) ? SessionFailureClass::noSessionOpen
                                                                   : SessionFailureClass::protocolFailure;
        case PTSLError::Case::protocolVersionMismatch:
            return SessionFailureClass::protocolFailure;
        }
    } catch (...) {
    }
    return SessionFailureClass::protocolFailure;
}

std::string failureDescription(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

PTSLSampleRate sessionSampleRate(std::int64_t hertz)
{
    switch (hertz) {
    case 44100: return PTSLSampleRate::sr44100;
    case 88200: return PTSLSampleRate::sr88200;
    case 96000: return PTSLSampleRate::sr96000;
    case 176400: return PTSLSampleRate::sr176400;
    case 192000: return PTSLSampleRate::sr192000;
    default: return PTSLSampleRate::sr48000;
    }
}

PTSLBitDepth sessionBitDepth(std::int64_t bits)
{
    switch (bits) {
    case 16: return PTSLBitDepth::bit16;
    case 32: return PTSLBitDepth::bit32Float;
    default: return PTSLBitDepth::bit24;
    }
}

fs::path sessionAudioFolder(const fs::path& sessionPath)
{
    const std::string ext = sk::text::lowercased(sessionPath.extension().string());
    const fs::path folder = ext == ".ptx" ? sessionPath.parent_path() : sessionPath;
    return folder / "Audio Files";
}

bool fileNameLess(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && isDigit(a[ei])) {
                ++ei;
            }
            while (ej < b.size() && isDigit(b[ej])) {
                ++ej;
            }
            // Compare the runs as numbers: leading zeros aside, the longer run is larger.
            std::string_view ra = a.substr(i, ei - i);
            std::string_view rb = b.substr(j, ej - j);
            ra.remove_prefix(std::min(ra.find_first_not_of('0'), ra.size()));
            rb.remove_prefix(std::min(rb.find_first_not_of('0'), rb.size()));
            if (ra.size() != rb.size()) {
                return ra.size() < rb.size();
            }
            if (ra != rb) {
                return ra < rb;
            }
            i = ei;
            j = ej;
            continue;
        }
        const auto ca = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(a[i])));
        const auto cb = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(b[j])));
        if (ca != cb) {
            return ca < cb;
        }
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

PTSLSessionInfoRepository::PTSLSessionInfoRepository(PTSLClient& client) : client_(client) {}

QCoro::Task<void> PTSLSessionInfoRepository::enterGate(std::stop_token stop)
{
    const bool held = co_await gate_.acquire(std::move(stop));
    if (!held) {
        throw sk::CancellationError();
    }
}

QCoro::Task<std::optional<SessionInfo>> PTSLSessionInfoRepository::currentSessionInfo(std::stop_token stop)
{
    try {
        co_await enterGate(std::move(stop));
    } catch (const sk::CancellationError&) {
        co_return std::nullopt;
    }
    const GateHold hold(gate_);
    std::exception_ptr failure;
    try {
        co_await client_.connect(companyName, applicationName);
        SessionInfo info = co_await client_.sessionInfo();
        const std::string pathText = info.path ? info.path->string() : std::string("no path");
        ptslLogger().debug("currentSessionInfo → ", pub(info.name), " [", pub(pathText), "]");
        co_return info;
    } catch (...) {
        failure = std::current_exception();
    }
    switch (classifySessionFailure(failure)) {
    case SessionFailureClass::proToolsNotReachable:
        ptslLogger().debug("currentSessionInfo → nil: ", sk::log::priv(failureDescription(failure)));
        break;
    case SessionFailureClass::noSessionOpen:
        ptslLogger().info("currentSessionInfo → nil: Pro Tools is running with no session open");
        break;
    case SessionFailureClass::protocolFailure:
        ptslLogger().error("currentSessionInfo → nil (protocol failure, not a closed PT): ",
                           sk::log::priv(failureDescription(failure)));
        break;
    }
    co_return std::nullopt;
}

QCoro::Task<bool> PTSLSessionInfoRepository::hasOpenSession(std::stop_token stop)
{
    try {
        co_await enterGate(std::move(stop));
    } catch (const sk::CancellationError&) {
        co_return false;
    }
    const GateHold hold(gate_);
    std::exception_ptr failure;
    try {
        co_await client_.connect(companyName, applicationName);
        const std::string name = co_await client_.sessionName();
        co_return !name.empty();
    } catch (...) {
        failure = std::current_exception();
    }
    switch (classifySessionFailure(failure)) {
    case SessionFailureClass::proToolsNotReachable:
        ptslLogger().debug("hasOpenSession → false: ", sk::log::priv(failureDescription(failure)));
        break;
    case SessionFailureClass::noSessionOpen:
        ptslLogger().info("hasOpenSession → false: Pro Tools is running with no session open");
        break;
    case SessionFailureClass::protocolFailure:
        ptslLogger().error("hasOpenSession → false (protocol failure, not a closed PT): ",
                           sk::log::priv(failureDescription(failure)));
        break;
    }
    co_return false;
}

QCoro::Task<void> PTSLSessionInfoRepository::openSession(fs::path sessionFile, std::stop_token stop)
{
    co_await enterGate(std::move(stop));
    const GateHold hold(gate_);
    co_await client_.connect(companyName, applicationName);
    std::optional<fs::path> openPath;
    try {
        const SessionInfo info = co_await client_.sessionInfo();
        openPath = info.path;
    } catch (...) {
        // Any failure here counts as no open session: the file is opened.
    }
    if (openPath && standardized(*openPath) == standardized(sessionFile)) {
        co_return;
    }
    co_await client_.openSession(sessionFile.string());
}

QCoro::Task<void> PTSLSessionInfoRepository::createSession(std::string name, fs::path location,
                                                           std::int64_t sampleRate, std::int64_t bitDepth,
                                                           std::optional<PTSLSessionTemplate> templ,
                                                           std::stop_token stop)
{
    co_await enterGate(std::move(stop));
    const GateHold hold(gate_);
    co_await client_.connect(companyName, applicationName);
    co_await client_.createSession(std::move(name), location.string(), sessionSampleRate(sampleRate),
                                   sessionBitDepth(bitDepth), std::move(templ));
}

QCoro::Task<std::vector<SessionTrackImport>> PTSLSessionInfoRepository::sessionArrangement(std::stop_token stop)
{
    co_await enterGate(std::move(stop));
    const GateHold hold(gate_);
    std::exception_ptr failure;
    try {
        co_return co_await arrangementBody();
    } catch (...) {
        failure = std::current_exception();
    }
    switch (classifySessionFailure(failure)) {
    case SessionFailureClass::proToolsNotReachable:
        ptslLogger().debug("sessionArrangement → []: ", sk::log::priv(failureDescription(failure)));
        co_return std::vector<SessionTrackImport>{};
    case SessionFailureClass::noSessionOpen:
        ptslLogger().info("sessionArrangement failed: Pro Tools is running with no session open");
        break;
    case SessionFailureClass::protocolFailure:
        ptslLogger().error("sessionArrangement failed (protocol failure, not a closed PT): ",
                           sk::log::priv(failureDescription(failure)));
        break;
    }
    std::rethrow_exception(failure);
}

QCoro::Task<std::vector<SessionTrackImport>> PTSLSessionInfoRepository::arrangementBody()
{
    co_await client_.connect(companyName, applicationName);
    const SessionInfo info = co_await client_.sessionInfo();
    const std::string report = co_await client_.exportSessionInfoAsText();
    std::vector<PTSLClip> clips;
    try {
        clips = co_await client_.clipList(static_cast<double>(info.sampleRate));
    } catch (...) {
        ptslLogger().error("sessionArrangement: clip list read FAILED (",
                           pub(failureDescription(std::current_exception())),
                           ") — clips load without source offsets");
    }
    if (!info.path) {
        co_return std::vector<SessionTrackImport>{};
    }
    const fs::path audioFolder = sessionAudioFolder(*info.path);

    std::vector<SessionTrackImport> tracks = ProToolsSessionInfoParser::parse(report, audioFolder);
    ptslLogger().info("sessionArrangement: parsed ", pub(static_cast<long>(tracks.size())), " tracks, ",
                      pub(static_cast<long>(clipCount(tracks))), " clips total");

    std::vector<SessionTrackImport> refined = SessionArrangementRefiner::refine(std::move(tracks), clips);
    long withOffset = 0;
    long withLength = 0;
    std::vector<double> starts;
    for (const auto& track : refined) {
        for (const auto& clip : track.clips) {
            withOffset += clip.sourceStart > 0 ? 1 : 0;
            withLength += clip.duration ? 1 : 0;
            starts.push_back(clip.startTime);
        }
    }
    ptslLogger().info("sessionArrangement: clip list ", pub(static_cast<long>(clips.size())), " entries → ",
                      pub(withOffset), " clip(s) with a source offset, ", pub(withLength), " with a length");

    if (!refined.empty() && ProToolsSessionInfoParser::referencesAAFMedia(report)) {
        ptslLogger().error("sessionArrangement: ", pub(static_cast<long>(refined.size())), " tracks, ",
                           pub(static_cast<long>(starts.size())), " clips, .aaf media referenced → AAF not supported");
        throw SessionContentError(SessionContentError::Case::aafMediaNotSupported);
    }

    // Starts that agree to the millisecond count once.
    std::unordered_set<long long> distinct;
    for (const double start : starts) {
        distinct.insert(std::llround(start * 1000.0));
    }
    const double low = starts.empty() ? 0.0 : *std::min_element(starts.begin(), starts.end());
    const double high = starts.empty() ? 0.0 : *std::max_element(starts.begin(), starts.end());
    ptslLogger().debug("sessionArrangement → ", pub(static_cast<long>(refined.size())), " tracks, ",
                       pub(static_cast<long>(starts.size())), " clips, ", pub(static_cast<long>(distinct.size())),
                       " distinct starts, range ", pub(sk::text::formatFixed(low)), "…", pub(sk::text::formatFixed(high)), "s");
    co_return refined;
}

QCoro::Task<std::vector<fs::path>> PTSLSessionInfoRepository::existingAudioFileLocations(std::stop_token stop)
{
    co_await enterGate(std::move(stop));
    const GateHold hold(gate_);
    co_await client_.connect(companyName, applicationName);
    const std::vector<fs::path> locations = co_await client_.fileLocations();
    std::vector<fs::path> kept;
    for (const auto& location : locations) {
        std::error_code error;
        if (hasAudioExtension(location) && fs::exists(location, error)) {
            kept.push_back(location);
        }
    }
    co_return kept;
}

QCoro::Task<std::vector<fs::path>> PTSLSessionInfoRepository::sessionClipImports(std::stop_token stop)
{
    std::vector<SessionTrackImport> arrangement;
    try {
        arrangement = co_await sessionArrangement(stop);
    } catch (...) {
    }
    if (!arrangement.empty()) {
        std::vector<fs::path> files;
        std::unordered_set<std::string> seen;
        for (const auto& track : arrangement) {
            for (const auto& clip : track.clips) {
                if (seen.insert(clip.fileURL.native()).second) {
                    files.push_back(clip.fileURL.path());
                }
            }
        }
        co_return files;
    }

    std::vector<fs::path> located;
    try {
        located = co_await existingAudioFileLocations(stop);
    } catch (...) {
    }
    if (!located.empty()) {
        co_return located;
    }

    const std::optional<SessionInfo> info = co_await currentSessionInfo(stop);
    if (!info || !info->path) {
        co_return std::vector<fs::path>{};
    }
    const fs::path audioFolder = sessionAudioFolder(*info->path);
    std::vector<fs::path> entries;
    std::error_code error;
    fs::directory_iterator it(audioFolder, error);
    if (error) {
        co_return std::vector<fs::path>{};
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        if (hasAudioExtension(it->path())) {
            entries.push_back(it->path());
        }
    }
    std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        return fileNameLess(a.filename().string(), b.filename().string());
    });
    co_return entries;
}

} // namespace ptk
