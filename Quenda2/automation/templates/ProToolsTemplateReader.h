#pragma once

// Reads a Pro Tools session template by having Pro Tools create a throw-away session from it and
// reading that session's folders, tracks and routes. Every read is cached on disk, and a later
// read of the unchanged template can be answered from the cache without Pro Tools. Main thread.

#include <Quenda2/automation/templates/TemplateFileService.h>
#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/automation/templates/SessionTemplateRead.h>
#include <Quenda2/templates/ProToolsTemplateContent.h>

#include <VeltoProToolsKit/model/Track.h>

#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/BundleInfo.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ptk {
class PTSLClient;
}

namespace quenda {

class DAWDetectionService;
class DAWRouteDiscovery;
class ProToolsTemplateStaging;

enum class TemplateCachePolicy {
    fresh,            // always read through Pro Tools; the cache is written, never consulted
    cacheIfAvailable, // a valid cached read answers, else read through Pro Tools
};

using SessionTemplateReadPhaseCallback = std::function<void(SessionTemplateReadPhase)>;

// The settings window's template loader reads templates through this.
class SessionTemplateReading {
public:
    virtual ~SessionTemplateReading() = default;
    // Throws SessionTemplateReadError.
    virtual QCoro::Task<SessionTemplateReadOutcome> read(std::filesystem::path templateFile, TemplateCachePolicy policy,
                                                         SessionTemplateReadPhaseCallback onPhase) = 0;

protected:
    SessionTemplateReading() = default;
    SessionTemplateReading(const SessionTemplateReading&) = default;
    SessionTemplateReading& operator=(const SessionTemplateReading&) = default;
};

class ProToolsTemplateReader final : public SessionTemplateReading {
public:
    static constexpr std::int64_t defaultSessionWaitTimeoutMs = 90000;
    static constexpr std::int64_t defaultSessionWaitPollMs = 500;

    // Waits on `sleeper`; `workspace` and `info` bring this program back to the front.
    ProToolsTemplateReader(ptk::PTSLClient& ptsl, DAWRouteDiscovery& discovery, DAWDetectionService& detection,
                           TemplateFileService& fileManager, ProToolsTemplateStaging& staging,
                           std::filesystem::path supportRoot,
                           std::int64_t sessionWaitTimeoutMs = defaultSessionWaitTimeoutMs,
                           std::int64_t sessionWaitPollMs = defaultSessionWaitPollMs,
                           sk::Sleeper& sleeper = sk::systemSleeper(),
                           sk::Workspace& workspace = sk::Workspace::shared(),
                           sk::BundleInfo info = sk::mainBundleInfo());

    // A file whose extension is "ptxt" in any letter case is a template; any other a session
    // file, opened and read as it is.
    QCoro::Task<SessionTemplateReadOutcome> read(std::filesystem::path templateFile, TemplateCachePolicy policy,
                                                 SessionTemplateReadPhaseCallback onPhase) override;

    // The file's name without its last extension, the name of its folder in "velto_templates";
    // none when that cannot name a folder there ("", "." or "..").
    static std::optional<std::string> templateName(const std::filesystem::path& templateFile);
    static bool isTemplateFile(const std::filesystem::path& file);

    // "<supportRoot>/velto_templates" and the folder of one template in it.
    std::filesystem::path workingFolder() const;
    std::filesystem::path templateFolder(const std::string& name) const;

    // The cached read of the template when its file is not older than the template and it was
    // read from this very template; none otherwise. A miss leaves the file as it is.
    std::optional<ProToolsTemplateContent> cachedContent(const std::filesystem::path& templateFile,
                                                         const std::string& name);
    std::optional<sk::Date> modificationDate(const std::filesystem::path& file);
    // Logs a failure; the read succeeds all the same.
    void writeCache(const ProToolsTemplateContent& content, const std::string& name);
    // The name Pro Tools reports once a session is open, polling with a doubling interval;
    // none once the time-out has passed.
    QCoro::Task<std::optional<std::string>> waitForSession();

    // Turns one complete read of a session into its template content: folders (routing folders
    // with the input bus their header showed, as the catalogue names it) and placeable tracks in
    // track-list order, the routes unchanged. The two readings of the routing folders (PTSL's
    // `routingFolderNames`, the Edit window's `folderInputs`) are checked against each other and
    // what does not fit is dropped; all of it is logged. Never fails; no Pro Tools traffic.
    static ProToolsTemplateContent
    assembleContent(const std::filesystem::path& sourcePath, const std::filesystem::path& sessionPath,
                    const std::vector<ptk::Track>& tracks, const std::vector<std::string>& routingFolderNames,
                    const std::map<std::string, std::string>& folderInputs, const std::vector<RouteOutput>& routes);

private:
    using Phase = SessionTemplateReadPhase;
    struct Read; // one read's name, file, callback and the user's session

    QCoro::Task<SessionTemplateReadOutcome> readViaTemplate(const Read& read);
    QCoro::Task<SessionTemplateReadOutcome> readViaSessionFile(const Read& read);
    QCoro::Task<ProToolsTemplateContent> readOpenSession(const Read& read, const std::filesystem::path& sessionPath);
    // The warning sessionNotRestored when the user's session could not be reopened.
    QCoro::Task<std::optional<SessionTemplateReadError>> restoreSession(const Read& read);
    QCoro::Task<void> bringApplicationBack();
    // As the platform's file URLs standardise a path: absolute, "." and ".." resolved
    // lexically, no trailing separator.
    static std::filesystem::path standardised(const std::filesystem::path& path);
    // Removes the previous session made from the template, never anything outside the working folder.
    void removeMaterialisation(const std::string& name);

    ptk::PTSLClient& ptsl_;
    DAWRouteDiscovery& discovery_;
    DAWDetectionService& detection_;
    TemplateFileService& fileManager_;
    ProToolsTemplateStaging& staging_;
    const std::filesystem::path supportRoot_;
    const std::int64_t sessionWaitTimeoutMs_;
    const std::int64_t sessionWaitPollMs_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
    const sk::BundleInfo info_;
};

} // namespace quenda
