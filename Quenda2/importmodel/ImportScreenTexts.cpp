/*
 * Builds the notes, labels and warnings of the import screen from the model's state; nothing here
 * changes the model or keeps state between calls. Each note function tests its cases in order of
 * precedence and returns at the first that fits, and an empty Note means there is nothing to show.
 * The sample rate texts work in two steps: sampleRateMismatch gathers the files' rates and the
 * import operation, then sampleRateNote words the result as a plain note or a warning.
 */
#include <Quenda2/importmodel/ImportScreenTexts.h>

#include <cmath>
#include <cstdio>
#include <set>

namespace quenda::ImportScreenTexts {
namespace {

Note warning(std::string text)
{
    return {Note::Kind::warning, std::move(text)};
}

// Adds an s for any count but 1, zero included: "1 audio track", "2 audio tracks". It suits only
// words with a regular plural.
std::string plural(std::size_t count, const std::string& word)
{
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// These names are put into mismatchWarning's sentence after "Import Audio is set to".
std::string operationName(ptk::PTSLAudioOperation operation)
{
    switch (operation) {
    case ptk::PTSLAudioOperation::add:
        return "Add without copying";
    case ptk::PTSLAudioOperation::copy:
        return "Copy";
    case ptk::PTSLAudioOperation::convert:
        return "Copy & Convert";
    case ptk::PTSLAudioOperation::default_:
        break;
    }
    return "Pro Tools\u2019 default";
}

} // namespace

// A failed read is tested first, so a selection text that is still in the state is not shown as if
// it were current.
Note selectionNote(const ProToolsImportSessionViewModel& model)
{
    if (model.state().didTimelineSelectionReadFail) {
        return warning("Couldn't read the Pro Tools selection \u2014 open the session you want to import into, or "
                       "pick another placement.");
    }
    if (model.state().timelineSelection) {
        return {Note::Kind::note, *model.state().timelineSelection};
    }
    return warning("No range selected in Pro Tools \u2014 the import lands at the edit cursor.");
}

Note markerNote(const ProToolsImportSessionViewModel& model)
{
    if (model.state().didMarkersReadFail) {
        return warning("Couldn't read the markers from Pro Tools \u2014 open the session you want to import into, or "
                       "pick another placement.");
    }
    // Must follow the failure test: a failed read may also leave the list empty, and would
    // otherwise be reported as a session without markers.
    if (model.state().markers.empty()) {
        return warning("This session has no markers \u2014 nothing to spot to.");
    }
    // Only reached with markers to pick from. This warns but does not block: the import goes to
    // the written position, even though no marker stands there.
    if (const auto position = model.unmatchedMarkerPosition()) {
        return warning("No marker at " + *position + " in this session \u2014 the import will land at that position. "
                                                     "Pick a marker to change it.");
    }
    return {};
}

Note belowATrackNote(const ProToolsImportSessionViewModel& model)
{
    if (model.state().placementAnchorSessionKey) {
        return {};
    }
    return {Note::Kind::note, "\u201cBelow a Track\u201d needs an open Pro Tools session to read its tracks from."};
}

// Tracks already in the list win over loading and error, so a reread or a failed reread brings up
// no note under a usable picker. With an empty list, loading comes before the error, and only then
// is the session said to have no tracks.
Note anchorNote(const ProToolsImportSessionViewModel& model)
{
    if (!model.state().sessionPlacementAnchors.empty()) {
        return {};
    }
    if (model.state().isLoadingPlacementAnchors) {
        return {Note::Kind::note, "Reading this session\u2019s tracks\u2026"};
    }
    if (model.state().placementAnchorError) {
        return warning(*model.state().placementAnchorError);
    }
    return warning("This session has no tracks to place under \u2014 pick another placement.");
}

std::string anchorLabel(const PlacementAnchor& anchor)
{
    // Audio tracks show their bare name; the other kinds get their type added after a dash.
    if (anchor.kind == ptk::TrackType::audio) {
        return anchor.name;
    }
    return anchor.name + "  \u2013  " + std::string(ptk::displayName(anchor.kind));
}

std::string trackSourceNote(const ProToolsImportSessionViewModel& model, const std::filesystem::path& presetsFolder)
{
    if (model.destinationKind() == ImportDestinationKind::trackPreset) {
        // The folder set in the model wins over the one passed in, which serves as the fallback.
        const std::filesystem::path folder =
            model.trackPresetsFolderPath() ? std::filesystem::path(*model.trackPresetsFolderPath()) : presetsFolder;
        // A path that ends in a separator has an empty filename: for "/a/Presets/" the parent path
        // is "/a/Presets", and its filename gives "Presets".
        const std::string name = folder.filename().empty() ? folder.parent_path().filename().string()
                                                           : folder.filename().string();
        if (model.trackPresets().empty()) {
            return "No Track Presets found in " + name;
        }
        return plural(model.trackPresets().size(), "Track Preset") + " in " + name;
    }
    const std::size_t count = model.templateTrackChoices().size();
    if (count == 0) {
        return "No audio tracks in the template to duplicate from";
    }
    return plural(count, "audio track") + " in the template";
}

std::string templateTracksHelp(bool templateIsSet)
{
    return templateIsSet ? "Bring the template\u2019s tracks into the session first. Only the ones it lacks are "
                           "added. Set the template in Settings."
                         : "No template set. Choose one in Settings.";
}

// Returns nothing when there is no session to compare with; otherwise the answer is whatever
// formatMismatch finds. The rates are compared with currentSession, so that has to be the session
// the import goes into.
std::optional<ImportConversion::FormatMismatch>
sampleRateMismatch(const ProToolsImportSessionViewModel& model, AppState screen,
                   const std::optional<ptk::SessionInfo>& currentSession, const std::vector<ve::Track>& tracks)
{
    bool destinationIsOpen = false;
    switch (model.state().destinationSession) {
    case DestinationType::currentSession:
        destinationIsOpen = true;
        break;
    case DestinationType::existingSession:
        destinationIsOpen = model.existingSessionIsOpen();
        break;
    case DestinationType::newSession:
    case DestinationType::template_:
        destinationIsOpen = model.plannedSessionIsOpen();
        break;
    }
    // The organize screen skips the destination test; other screens need the destination to be the
    // open session. The test for currentSession comes before it is dereferenced below.
    if ((screen != AppState::organize && !destinationIsOpen) || !currentSession) {
        return std::nullopt;
    }
    std::vector<std::optional<ImportConversion::AudioFormat>> formats;
    // Shared by all tracks, so a file counts once however many clips use it: three clips cut from
    // two files give two formats.
    std::set<std::filesystem::path> seen;
    for (const ve::Track& track : tracks) {
        for (const ve::TrackClip& clip : track.clips) {
            if (seen.insert(clip.sourceURL.path()).second) {
                // Only the rate comes from the clip, rounded to whole hertz, so 47999.9 counts as
                // 48000. The bit depth is the session's own.
                formats.push_back(ImportConversion::AudioFormat{
                    static_cast<std::int64_t>(std::round(clip.model.sampleRate)), currentSession->bitDepth});
            }
        }
    }
    // Convert stands for every mode other than the two tested below.
    ptk::PTSLAudioOperation operation = ptk::PTSLAudioOperation::convert;
    if (model.state().importAudioMode == ImportAudioMode::copy) {
        operation = ptk::PTSLAudioOperation::copy;
    } else if (model.state().importAudioMode == ImportAudioMode::addWithoutCopying) {
        operation = ptk::PTSLAudioOperation::add;
    }
    return ImportConversion::formatMismatch(formats, currentSession->sampleRate, operation);
}

// Whole kilohertz are written without a decimal, others with one: 48000 gives "48 kHz" and 44100
// gives "44.1 kHz".
std::string sampleRateText(std::int64_t hertz)
{
    if (hertz % 1000 == 0) {
        return std::to_string(hertz / 1000) + " kHz";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f kHz", static_cast<double>(hertz) / 1000.0);
    return text;
}

std::string sampleRateList(const std::vector<std::int64_t>& rates)
{
    std::string list;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        if (i > 0) {
            // The last rate is joined with "and", the earlier ones with commas: 44100, 48000,
            // 96000 give "44.1 kHz, 48 kHz and 96 kHz". A single rate gets no joiner, and an empty
            // list gives an empty text.
            list += i + 1 == rates.size() ? " and " : ", ";
        }
        list += sampleRateText(rates[i]);
    }
    return list;
}

std::string conversionCountMessage(std::int64_t sessionRate, std::int64_t fileCount)
{
    const std::string count =
        fileCount == 1 ? std::string("1 file will be converted") : std::to_string(fileCount) + " files will be converted";
    return count + " to " + sampleRateText(sessionRate) + " on import (~1 s per file).";
}

// One 44100 file in a 48000 session with Copy starts "1 file is 44.1 kHz; this session is 48 kHz.
// Import Audio is set to Copy".
std::string mismatchWarning(const ImportConversion::FormatMismatch& mismatch)
{
    const std::int64_t n = mismatch.divergentFileCount;
    return (n == 1 ? std::string("1 file is ") : std::to_string(n) + " files are ")
           + sampleRateList(mismatch.divergentRates) + "; this session is " + sampleRateText(mismatch.sessionSampleRate)
           + ". Import Audio is set to " + operationName(mismatch.operation)
           + " \u2014 Pro Tools will bring them in as-is and they will play back at the wrong speed and pitch. Switch "
             "to Copy & Convert.";
}

// When Pro Tools converts the files, the difference costs only time and a note is enough. With any
// other operation they would play wrongly, so it becomes a warning.
Note sampleRateNote(const ImportConversion::FormatMismatch& mismatch)
{
    if (mismatch.operation == ptk::PTSLAudioOperation::convert) {
        return {Note::Kind::note, conversionCountMessage(mismatch.sessionSampleRate, mismatch.divergentFileCount)};
    }
    return warning(mismatchWarning(mismatch));
}

} // namespace quenda::ImportScreenTexts
