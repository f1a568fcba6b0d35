// The export job the screens commit: the run's ExportData from the settings and the selected
// prints, bound to the session the prints were read from, and its hand-over to the commit sink.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <SystemKit/text/Text.h>

namespace quenda {

std::optional<ProToolsExportSessionViewModel::JobHandOff> ProToolsExportSessionViewModel::makeJobPayload() const
{
    if (!deps_) {
        return std::nullopt;
    }
    // Prints read from one session must never be bounced from another: the job names the
    // session they were read from, and none is made while Pro Tools has another one open.
    if (sessionMismatchProblem()) {
        return std::nullopt;
    }
    std::optional<ExportData> data = selectedExportData();
    if (!data) {
        return std::nullopt;
    }
    JobHandOff handOff;
    handOff.payload.sessionName = loadedSession_ ? loadedSession_->name : std::string("Session");
    if (loadedSession_ && loadedSession_->path) {
        handOff.payload.sessionPath = loadedSession_->path->string();
    }
    const std::size_t count = data->prints.size();
    handOff.title = handOff.payload.sessionName;
    handOff.subtitle = sk::text::formatInteger(static_cast<std::uint64_t>(count)) + " print" + (count == 1 ? "" : "s");
    handOff.payload.exportData = std::move(*data);
    return handOff;
}

std::optional<ExportData> ProToolsExportSessionViewModel::selectedExportData() const
{
    std::vector<Print> selected;
    for (const Print& print : prints_) {
        if (selectedPrintIDs_.contains(print.id)) {
            selected.push_back(print);
        }
    }
    if (selected.empty()) {
        return std::nullopt;
    }
    return makeExportData(selected);
}

ExportData ProToolsExportSessionViewModel::makeExportData(const std::vector<Print>& prints) const
{
    const MultipleAudioFormat format = settings_.formats.empty() ? newExportAudioFormat() : settings_.formats.front();
    ExportData data;
    data.baseFileName = settings_.baseFileName;
    data.fileSuffixes = settings_.fileSuffix;
    data.audioFormat = format.audioFormat;
    data.method = settings_.method;
    data.includeMp3 = format.includeMp3;
    data.includeMaster = false;
    data.bounceSecondCyclePass = format.bounceSecondCyclePass;
    data.includeAudioTail = format.includeAudioTail;
    data.addToProject = settings_.addToProject;
    data.addToProjectPosition = settings_.addToProjectPosition;
    data.includeAutomations = format.includeAutomations;
    data.bypassEffects = format.bypassEffects;
    data.normalize = format.normalize;
    data.fileFormat = format.fileFormat;
    data.usePrefixSampleRate = false;
    data.mp3Quality = format.mp3Quality;
    data.bitDepth = format.bitDepth;
    data.sampleRate = format.sampleRate;
    data.timelineRecall = true;
    data.namingStyle = settings_.namingStyle;
    data.location = settings_.location;
    data.selectedProjectID = std::nullopt;
    data.selectedProjectName = std::nullopt;
    data.routeOutput = settings_.mixSource;
    data.multipleAudioFormats = settings_.formats;
    data.prints = prints;
    data.favoritePrints = {};
    data.sessionTracks = sessionTracks_;
    return data;
}

void ProToolsExportSessionViewModel::runNow()
{
    if (!deps_) {
        return;
    }
    std::optional<JobHandOff> job = makeJobPayload();
    if (!job) {
        return;
    }
    // A copy: the closure may configure the model anew, which replaces the sink it came from.
    const ExportCommitSink::Handler handler = deps_->commit.runAll ? deps_->commit.runAll : deps_->commit.runNow;
    if (handler) {
        handler(std::move(job->payload), std::move(job->title), std::move(job->subtitle));
    }
}

std::optional<std::string> ProToolsExportSessionViewModel::enqueue()
{
    if (!deps_ || !deps_->commit.enqueue) {
        return std::nullopt;
    }
    std::optional<JobHandOff> job = makeJobPayload();
    if (!job) {
        return std::nullopt;
    }
    std::string title = job->title;
    const ExportCommitSink::Handler handler = deps_->commit.enqueue;
    handler(std::move(job->payload), std::move(job->title), std::move(job->subtitle));
    return title;
}

} // namespace quenda
