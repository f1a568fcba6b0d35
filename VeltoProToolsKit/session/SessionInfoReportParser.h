#pragma once

#include <VeltoProToolsKit/model/SessionImport.h>
#include <VeltoProToolsKit/session/TextViewMap.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads Pro Tools' session-information text report (ExportSessionInfoAsText) into the
// session's tracks and clips, joining every clip to an audio file on disk. Plain text work
// plus existence checks; it never fails: what it cannot read it skips and counts.
namespace ptk::ProToolsSessionInfoParser {

// Whether an entry (file or folder) exists at a path, given as its text. Tests pass their own
// file system.
using ExistenceProbe = std::function<bool(const std::string&)>;
bool existsOnDisk(const std::string& path);

// Finds the file a clip plays. One per parse; the texts it holds are views into the report.
struct SourceResolver {
    std::filesystem::path audioFolder{};
    TextViewMap<std::vector<std::string_view>> locations{}; // file name -> Pro Tools folder texts
    long resolvedOutsideTheSessionFolder = 0;
    TextViewMap<sk::FileURL> byFile{};
    TextViewMap<std::string> byHFSDirectory{}; // location -> folder its files were found in
    ExistenceProbe exists = existsOnDisk;

    // The file URL of a source file name (copies share its storage).
    sk::FileURL resolve(std::string_view fileName);
};

// The tracks in report order with their clips in row order; every clip has sourceStart 0.
// Lines may end in LF, CRLF or CR. Writes one summary line to the PTSL log.
std::vector<SessionTrackImport> parse(std::string_view report, const std::filesystem::path& audioFolder,
                                      const ExistenceProbe& exists = existsOnDisk);

// True when the report names an AAF file as a clip's source or in a file section.
bool referencesAAFMedia(std::string_view report);

// A time column in seconds: "5", "0:05.500" (m:s), "1:00:00" (h:m:s) or "00:00:05:12"
// (timecode, frames ignored). Each piece is written in decimal digits with at most one point;
// anything else (a sign, an exponent, hex, "inf", "nan") makes the column unreadable, and an
// unreadable column is absent. A lone number above one day is absent too.
std::optional<double> parseSeconds(std::string_view text);

} // namespace ptk::ProToolsSessionInfoParser
