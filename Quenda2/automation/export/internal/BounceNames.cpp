// Which files an export renders for a print, what each is called and how its format is labelled.
// Pure but for the uniqueness check, which lists the run's folders.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <algorithm>
#include <system_error>

namespace quenda {

namespace {

// The two-byte UTF-8 forms of U+0080 to U+009F start with this byte.
constexpr unsigned char c1Lead = 0xC2;

bool isControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

// The name made safe as one path component: no "/" or control character (each becomes "_"), and
// no leading dot, which would hide the file or climb out of its folder.
std::string safePathComponent(std::string_view name)
{
    std::string safe;
    safe.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte == '/' || isControl(byte)) {
            safe += '_';
        } else if (byte == c1Lead && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80
                   && static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
            safe += '_';
            ++i;
        } else {
            safe += name[i];
        }
    }
    for (char& c : safe) {
        if (c != '.') {
            break;
        }
        c = '_';
    }
    return safe;
}

// A file name may be 255 bytes long; the name leaves room for its extension (".aiff") and for the
// "_<n>" that keeps it unique.
constexpr std::size_t maxNameBytes = 255 - 16;

// The longest start of `text` of at most `bytes` bytes that ends on a whole UTF-8 character.
std::string_view utf8Prefix(std::string_view text, std::size_t bytes)
{
    if (text.size() <= bytes) {
        return text;
    }
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

// The name cut to what a file system takes, keeping its last `tailBytes` (the format suffix,
// which tells the files of one print apart) whole.
std::string cappedName(std::string name, std::size_t tailBytes)
{
    if (name.size() <= maxNameBytes) {
        return name;
    }
    tailBytes = std::min(tailBytes, maxNameBytes);
    const std::string tail = name.substr(name.size() - tailBytes);
    std::string head(utf8Prefix(std::string_view(name).substr(0, name.size() - tailBytes), maxNameBytes - tailBytes));
    return head + tail;
}

// Every entry name of the folders, in the order given; a folder that cannot be listed adds none.
std::vector<std::string> entryNames(const std::vector<std::filesystem::path>& folders)
{
    std::vector<std::string> names;
    for (const auto& folder : folders) {
        std::error_code error;
        std::filesystem::directory_iterator it(folder, error);
        const std::filesystem::directory_iterator end;
        while (!error && it != end) {
            names.push_back(it->path().filename().string());
            it.increment(error);
        }
    }
    return names;
}

bool anyBeginsWith(const std::vector<std::string>& names, const std::string& prefix)
{
    for (const auto& name : names) {
        if (name.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<FormatBounceRequest> ProToolsExport::formatRequests(const std::vector<MultipleAudioFormat>& formats,
                                                                bool usePrefixSampleRate, bool addToProject)
{
    std::vector<FormatBounceRequest> requests;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const MultipleAudioFormat& row = formats[i];
        // By default the first format keeps the plain name and every later one is told apart by
        // its format.
        const bool namesFormat = row.addFormatToFileName.value_or(usePrefixSampleRate || i > 0);
        FormatBounceRequest request;
        request.audioFormat = row.audioFormat;
        request.bitDepth = row.bitDepth;
        request.sampleRate = row.sampleRate;
        request.mp3Quality = row.mp3Quality;
        request.suffix = namesFormat ? suffix(row.formatSuffixStyle.value_or(FormatSuffixStyle::underscoreBit),
                                              row.sampleRate, row.bitDepth)
                                     : std::string();
        request.fileFormat = row.fileFormat;
        request.addToProject = addToProject || row.addToProject;
        request.bypassEffects = row.bypassEffects;
        appendFormatRequest(request, row.includeMp3, requests);
    }
    return requests;
}

void ProToolsExport::appendFormatRequest(const FormatBounceRequest& request, bool includeMp3,
                                         std::vector<FormatBounceRequest>& list)
{
    list.push_back(request);
    if (includeMp3 && request.audioFormat != AudioFormat::mp3) {
        FormatBounceRequest copy = request;
        copy.audioFormat = AudioFormat::mp3;
        list.push_back(std::move(copy));
    }
}

std::string ProToolsExport::bounceFileName(const std::string& baseFileName, const std::string& fileSuffixes,
                                           NamingStyle namingStyle, const Print& print,
                                           const std::optional<ptk::Track>& track, const std::string& formatSuffix)
{
    // Named or not, a print's files carry the name the list, the queue and the log show for it; a
    // per-track file adds its track's name, unless that is the print's own or empty.
    std::string name = print.displayName();
    if (track && !track->name.empty() && track->name != name) {
        name += "_" + track->name;
    }
    // The user types the separator of their own suffix ("_master").
    name += fileSuffixes;
    std::size_t tailBytes = 0;
    if (!formatSuffix.empty()) {
        name += "_" + formatSuffix;
        tailBytes = formatSuffix.size() + 1;
    }
    if (!baseFileName.empty()) {
        name = baseFileName + "_" + name;
    }
    return cappedName(safePathComponent(quenda::apply(namingStyle, name)), tailBytes);
}

std::string ProToolsExport::uniqueBounceName(const std::string& name,
                                             const std::vector<std::filesystem::path>& folders)
{
    // A prefix test, not a whole-name one: Pro Tools may add its own endings, and an MP3 copy
    // shares its main format's name.
    const std::vector<std::string> taken = entryNames(folders);
    if (!anyBeginsWith(taken, name)) {
        return name;
    }
    for (std::int64_t n = 1;; ++n) {
        std::string candidate = name + "_" + std::to_string(n);
        if (!anyBeginsWith(taken, candidate)) {
            return candidate;
        }
    }
}

std::string ProToolsExport::formatLabel(const FormatBounceRequest& request)
{
    return std::string(label(request.audioFormat)) + " " + std::to_string(request.sampleRate / 1000) + "k/"
           + std::to_string(request.bitDepth) + "b";
}

} // namespace quenda
