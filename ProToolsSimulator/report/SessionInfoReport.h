#pragma once

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/TimeFormat.h>

#include <filesystem>
#include <string>

namespace ptsim {

struct SessionInfoOptions {
    bool trackEdls = true;
    bool clipList = true;
    bool fileList = true;
    bool markers = false;
    bool plugins = false;
    TimeType timeType = TimeType::minSecs;
    std::string volumeName = "Macintosh HD"; // the volume that file locations name first
};

// The session-information text report of ExportSessionInfoAsText, as Pro Tools writes it: a
// header, then the sections asked for with their titles in spaced capitals (files online and
// offline with their folder locations, clips with their source files, plug-ins, tracks with one
// tab-separated row per clip, markers). Lines end in LF.
std::string sessionInfoReport(const Session& session, const SessionInfoOptions& options);

// A folder in Pro Tools' colon form: the volume, the path's components, a closing colon.
// "/home/u/S/Audio Files" on volume "Macintosh HD" is "Macintosh HD:home:u:S:Audio Files:", which
// resolves back to the folder by dropping the volume name.
std::string colonLocation(const std::filesystem::path& folder, const std::string& volumeName);

} // namespace ptsim
