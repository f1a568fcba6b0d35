/*
 * Keeps the export screens' state in step with its signals: the published setters go through one
 * helper that stores a value and then emits the matching signal. Two inputs carry further work
 * with them: new session tracks or another track filter rebuild the track picker's outline, and
 * leaving the active filter may also widen the print draft. The draft itself sits in a child
 * object with its own signal, so editing it emits none of the signals here. configure must run
 * before categories come from the settings or the open session is followed; until then the
 * fallbacks apply.
 */
#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <Quenda2/queue/QueueSessionSwitch.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/settings/SettingsManager.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <iterator>

namespace quenda {

namespace {

// Assigns and tells, also for an equal value: the screens redraw on every assignment.
template <class T>
void publishExportState(ProToolsExportSessionViewModel* model, T& member, T value,
                        void (ProToolsExportSessionViewModel::*changed)())
{
    // Stored before the signal goes out, so a directly connected slot that calls the getter
    // already sees the new value.
    member = std::move(value);
    emit(model->*changed)();
}

} // namespace

// ExportSettingsDraft initialises its formats with this, so a default settings draft starts with
// exactly one format, and a change here reaches every such draft.
MultipleAudioFormat newExportAudioFormat()
{
    MultipleAudioFormat format;
    format.audioFormat = AudioFormat::wav;
    format.includeMp3 = false;
    format.includeAudioTail = true;
    format.addToProject = false;
    format.includeAutomations = false;
    format.bypassEffects = false;
    format.bounceSecondCyclePass = false;
    format.normalize = Normalize::off;
    format.fileFormat = FileFormat::interleaved;
    format.mp3Quality = MP3Quality::high;
    format.bitDepth = 24;
    format.sampleRate = 44100;
    return format;
}

// The draft store gets this object as its QObject parent, which deletes it; it must not be deleted
// by hand.
ProToolsExportSessionViewModel::ProToolsExportSessionViewModel(QObject* parent)
    : QObject(parent)
    , draftStore_(new PrintDraftStore(this))
{
}

ProToolsExportSessionViewModel::~ProToolsExportSessionViewModel()
{
    // Ends the subscription while the members still exist; the QObject base would drop it only
    // after they are destroyed. If configure never connected anything, the handle is empty and
    // this does nothing.
    QObject::disconnect(openSessionSubscription_);
}

// --- Published state ------------------------------------------------------------------------------

void ProToolsExportSessionViewModel::setPhase(Phase phase)
{
    publishExportState(this, phase_, std::move(phase), &ProToolsExportSessionViewModel::phaseChanged);
}
// Replaces only the list. The selection is left alone, so it can still hold ids that the new list
// lacks.
void ProToolsExportSessionViewModel::setPrints(std::vector<Print> prints)
{
    publishExportState(this, prints_, std::move(prints), &ProToolsExportSessionViewModel::printsChanged);
}
void ProToolsExportSessionViewModel::setSelectedPrintIDs(std::set<QUuid> ids)
{
    publishExportState(this, selectedPrintIDs_, std::move(ids),
                       &ProToolsExportSessionViewModel::selectedPrintIDsChanged);
}
void ProToolsExportSessionViewModel::setSessionTracks(std::vector<ptk::Track> tracks)
{
    publishExportState(this, sessionTracks_, std::move(tracks), &ProToolsExportSessionViewModel::sessionTracksChanged);
    // Must follow the assignment, because tracksForVisibility reads sessionTracks_. Slots of
    // sessionTracksChanged run before this and still see the old outline; draftTrackOutlineChanged
    // tells them of the new one.
    setDraftTrackOutline(buildTrackOutline(tracksForVisibility()));
}
void ProToolsExportSessionViewModel::setTrackVisibility(TrackVisibility visibility)
{
    // Saved before the overwrite, since visibilityChanged needs to know which filter was left.
    const TrackVisibility previous = trackVisibility_;
    publishExportState(this, trackVisibility_, visibility, &ProToolsExportSessionViewModel::trackVisibilityChanged);
    visibilityChanged(previous);
}
// Rows set here last only until the next setSessionTracks or setTrackVisibility, both of which
// build the outline anew.
void ProToolsExportSessionViewModel::setDraftTrackOutline(std::vector<TrackOutlineRow> rows)
{
    publishExportState(this, draftTrackOutline_, std::move(rows),
                       &ProToolsExportSessionViewModel::draftTrackOutlineChanged);
}
void ProToolsExportSessionViewModel::setRoutes(std::vector<RouteOutput> routes)
{
    publishExportState(this, routes_, std::move(routes), &ProToolsExportSessionViewModel::routesChanged);
}
void ProToolsExportSessionViewModel::setFolderInputs(std::map<std::string, std::string> inputs)
{
    publishExportState(this, folderInputs_, std::move(inputs), &ProToolsExportSessionViewModel::folderInputsChanged);
}
void ProToolsExportSessionViewModel::setTrackOutputs(std::map<std::string, std::string> outputs)
{
    publishExportState(this, trackOutputs_, std::move(outputs), &ProToolsExportSessionViewModel::trackOutputsChanged);
}
void ProToolsExportSessionViewModel::setTrackIO(std::map<std::string, TrackIO> io)
{
    publishExportState(this, trackIO_, std::move(io), &ProToolsExportSessionViewModel::trackIOChanged);
}
void ProToolsExportSessionViewModel::setRoutesLoading(bool loading)
{
    publishExportState(this, routesLoading_, loading, &ProToolsExportSessionViewModel::routesLoadingChanged);
}
void ProToolsExportSessionViewModel::setMarkers(std::vector<MarkerOption> markers)
{
    publishExportState(this, markers_, std::move(markers), &ProToolsExportSessionViewModel::markersChanged);
}
void ProToolsExportSessionViewModel::setIsLoadingMarkers(bool loading)
{
    publishExportState(this, isLoadingMarkers_, loading, &ProToolsExportSessionViewModel::isLoadingMarkersChanged);
}
void ProToolsExportSessionViewModel::setMarkerStartTimes(std::map<std::int64_t, std::string> times)
{
    publishExportState(this, markerStartTimes_, std::move(times),
                       &ProToolsExportSessionViewModel::markerStartTimesChanged);
}
// Takes the whole draft. To change one field, copy settings(), edit the copy and pass it back;
// several edits made in one copy cost a single signal.
void ProToolsExportSessionViewModel::setSettings(SettingsDraft settings)
{
    publishExportState(this, settings_, std::move(settings), &ProToolsExportSessionViewModel::settingsChanged);
}
void ProToolsExportSessionViewModel::setIsMixSourceUserChosen(bool chosen)
{
    publishExportState(this, isMixSourceUserChosen_, chosen,
                       &ProToolsExportSessionViewModel::isMixSourceUserChosenChanged);
}
void ProToolsExportSessionViewModel::setMixSourceFallback(std::optional<MixSourceFallback> fallback)
{
    publishExportState(this, mixSourceFallback_, std::move(fallback),
                       &ProToolsExportSessionViewModel::mixSourceFallbackChanged);
}
void ProToolsExportSessionViewModel::setIsEditorPresented(bool presented)
{
    publishExportState(this, isEditorPresented_, presented, &ProToolsExportSessionViewModel::isEditorPresentedChanged);
}
void ProToolsExportSessionViewModel::setLastCreatedPrintID(std::optional<QUuid> id)
{
    publishExportState(this, lastCreatedPrintID_, id, &ProToolsExportSessionViewModel::lastCreatedPrintIDChanged);
}
void ProToolsExportSessionViewModel::setEditorMode(EditorMode mode)
{
    publishExportState(this, editorMode_, std::move(mode), &ProToolsExportSessionViewModel::editorModeChanged);
}
void ProToolsExportSessionViewModel::setIsFavoritesExpanded(bool expanded)
{
    publishExportState(this, isFavoritesExpanded_, expanded,
                       &ProToolsExportSessionViewModel::isFavoritesExpandedChanged);
}
void ProToolsExportSessionViewModel::setIsCustomExpanded(bool expanded)
{
    publishExportState(this, isCustomExpanded_, expanded, &ProToolsExportSessionViewModel::isCustomExpandedChanged);
}
void ProToolsExportSessionViewModel::setPresetError(std::optional<std::string> error)
{
    publishExportState(this, presetError_, std::move(error), &ProToolsExportSessionViewModel::presetErrorChanged);
}
void ProToolsExportSessionViewModel::setLoadedSession(std::optional<ptk::SessionInfo> session)
{
    publishExportState(this, loadedSession_, std::move(session), &ProToolsExportSessionViewModel::loadedSessionChanged);
}
// Independent of loadedSession_: this one follows the session manager, so the two differ once
// another session is opened after a load.
void ProToolsExportSessionViewModel::setOpenSession(std::optional<ptk::SessionInfo> session)
{
    publishExportState(this, openSession_, std::move(session), &ProToolsExportSessionViewModel::openSessionChanged);
}
void ProToolsExportSessionViewModel::setPrintImportReport(std::optional<PrintImportPlan::Report> report)
{
    publishExportState(this, printImportReport_, std::move(report),
                       &ProToolsExportSessionViewModel::printImportReportChanged);
}
void ProToolsExportSessionViewModel::setProToolsReadNotice(std::optional<std::string> notice)
{
    publishExportState(this, proToolsReadNotice_, std::move(notice),
                       &ProToolsExportSessionViewModel::proToolsReadNoticeChanged);
}
void ProToolsExportSessionViewModel::setRoutingReadNotice(std::optional<std::string> notice)
{
    publishExportState(this, routingReadNotice_, std::move(notice),
                       &ProToolsExportSessionViewModel::routingReadNoticeChanged);
}

// --- Bookkeeping ------------------------------------------------------------------------------------

const ProToolsExportSessionViewModel::PrintDraft& ProToolsExportSessionViewModel::draft() const
{
    // The reference points into the store, and the next writeDraft changes what it shows. Copy it
    // before editing, as visibilityChanged does.
    return draftStore_->draft();
}

void ProToolsExportSessionViewModel::writeDraft(PrintDraft draft)
{
    draftStore_->setDraft(std::move(draft));
}

std::vector<ExportCategory> ProToolsExportSessionViewModel::exportCategories() const
{
    // Asked of the settings at each call, not cached. A configured model may still have a null
    // settings pointer, hence both tests.
    return deps_ && deps_->settings ? deps_->settings->exportCategories() : std::vector<ExportCategory>{};
}

ExportCategorySourceMode ProToolsExportSessionViewModel::categorySourceMode() const
{
    return deps_ && deps_->settings ? deps_->settings->exportCategorySourceMode() : ExportCategorySourceMode::routing;
}

// --- The track picker's filter ------------------------------------------------------------------

std::vector<ptk::Track> ProToolsExportSessionViewModel::tracksForVisibility() const
{
    // With every track hidden the filter is ignored, so the picker is not left empty: two hidden
    // tracks under `active` are both listed. all_of is also true for no tracks, which returns the
    // empty list.
    const bool allHidden = std::all_of(sessionTracks_.begin(), sessionTracks_.end(),
                                       [](const ptk::Track& track) { return track.isHidden; });
    if (allHidden) {
        return sessionTracks_;
    }
    std::vector<ptk::Track> shown;
    for (const ptk::Track& track : sessionTracks_) {
        // With Kick shown and Click hidden, `active` keeps Kick, `hidden` keeps Click and `all`
        // keeps both, in session order.
        const bool keep = trackVisibility_ == TrackVisibility::all
                          || (trackVisibility_ == TrackVisibility::active ? !track.isHidden : track.isHidden);
        if (keep) {
            shown.push_back(track);
        }
    }
    return shown;
}

// Unlike tracksForVisibility, this has no fallback: if every track is hidden, the result is empty.
std::vector<ptk::Track> ProToolsExportSessionViewModel::visibleSessionTracks() const
{
    std::vector<ptk::Track> shown;
    std::copy_if(sessionTracks_.begin(), sessionTracks_.end(), std::back_inserter(shown),
                 [](const ptk::Track& track) { return !track.isHidden; });
    return shown;
}

void ProToolsExportSessionViewModel::visibilityChanged(TrackVisibility previous)
{
    setDraftTrackOutline(buildTrackOutline(tracksForVisibility()));
    // Only a move from `active` to `all` or `hidden` widens the draft. Setting `active` again does
    // not, and returning to `active` takes no names out.
    if (previous == TrackVisibility::active && trackVisibility_ != TrackVisibility::active) {
        PrintDraft widened = draft();
        // Uses an outline of the whole session, not the filtered one just published, which under
        // `hidden` would normally lack the shown tracks.
        widened.trackNames = includeHiddenTracks(widened.trackNames, sessionTracks_, buildTrackOutline(sessionTracks_));
        writeDraft(std::move(widened));
    }
}

bool ProToolsExportSessionViewModel::isSameSession(const ptk::SessionInfo& a, const ptk::SessionInfo& b)
{
    // Two paths settle it alone, so equally named sessions in different folders stay distinct. If
    // either path is missing, the names decide: a saved "Song" matches a "Song" without a path.
    if (a.path && b.path) {
        return isSameSessionFile(*a.path, *b.path);
    }
    return sk::text::equalCanonical(a.name, b.name);
}

// --- Configuration ----------------------------------------------------------------------------------

void ProToolsExportSessionViewModel::configure(Dependencies dependencies)
{
    deps_ = std::move(dependencies);
    // Comes before the null check, so configuring without a session manager also stops following
    // the previous one. openSession_ then keeps its last value.
    QObject::disconnect(openSessionSubscription_);
    SessionManager* manager = deps_->sessionManager;
    if (!manager) {
        return;
    }
    // The signal reports later changes only, so the present session has to be copied here.
    setOpenSession(manager->currentSession());
    // The connection goes with this object (the receiver), so it never reaches a model that is
    // gone; a later configure replaces it.
    openSessionSubscription_ = connect(manager, &SessionManager::currentSessionChanged, this, [this, manager] {
        const std::optional<ptk::SessionInfo>& current = manager->currentSession();
        // The setter would emit even for an equal value, so repeats are stopped here. The whole
        // value is compared, not just the session's identity as in isSameSession.
        if (current == openSession_) {
            return;
        }
        setOpenSession(current);
    });
}

} // namespace quenda
