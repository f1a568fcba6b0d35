/*
 * Turns a scenario name into a live sheet state: build() makes settings, a model over them and a
 * sheet over the model, in that order, then changes the draft or the sheet as the name asks.
 * Nothing is built until QML has finished setting the object's properties; after that a changed
 * name rebuilds the three objects. A name that no branch knows still yields a plain new print.
 */
#include <Quenda2/export/PrintTrackPickerPreview.h>

#include <Quenda2/settings/SettingsManager.h>

namespace quenda::exportscreens {

namespace {

class TrackPickerPreviewSettings final : public SettingsManaging {
public:
    // The one setting that keeps what is written to it; public so that build() can fill it
    // directly.
    std::vector<ExportCategory> categories;

    ExportData defaultExportData() const override { return SettingsManager::defaultExportSettings(); }
    void setDefaultExportData(const ExportData&) override {}
    ImportDefaults importDefaults() const override { return {}; }
    void setImportDefaults(const ImportDefaults&) override {}
    std::vector<ExportCategory> exportCategories() const override { return categories; }
    void setExportCategories(const std::vector<ExportCategory>& value) override { categories = value; }
    // Fixed, to suit categories that are described by the folder names they cover.
    ExportCategorySourceMode exportCategorySourceMode() const override { return ExportCategorySourceMode::folders; }
    void setExportCategorySourceMode(ExportCategorySourceMode) override {}
    void resetAll() override {}
    bool takeRestoreShippedFavorites() override { return false; }
};

// The link to a folder is the folder's name, and an empty parent means that the track is in no
// folder.
ptk::Track trackPickerPreviewTrack(std::string name, std::string parent, bool folder, std::uint32_t color,
                                   bool hidden = false)
{
    ptk::Track track;
    track.name = std::move(name);
    track.parent = std::move(parent);
    track.type = folder ? ptk::TrackType::basicFolder : ptk::TrackType::audio;
    track.color = color;
    track.isHidden = hidden;
    return track;
}

// The large session has 32 folders with 15 tracks each, 32 * 16 = 512 entries, every folder placed
// before its children.
std::vector<ptk::Track> trackPickerPreviewSession(bool large)
{
    std::vector<ptk::Track> tracks;
    if (large) {
        for (int folder = 0; folder < 32; ++folder) {
            const std::string name = "Stem " + std::to_string(folder + 1);
            tracks.push_back(trackPickerPreviewTrack(name, {}, true, 0xFF4A90D9));
            for (int child = 0; child < 15; ++child) {
                // The folder's name goes into the track's, as in "Stem 2 Track 15", so that names
                // stay unique and can serve as keys.
                tracks.push_back(
                    trackPickerPreviewTrack(name + " Track " + std::to_string(child + 1), name, false, 0xFF7ED321));
            }
        }
        return tracks;
    }
    const std::uint32_t drums = 0xFFE8A33D, bass = 0xFF4A90D9, keys = 0xFF9B59B6, vox = 0xFFE74C3C;
    // Toms is a child of Drums and itself a parent, which gives a second folder level. The
    // scenarios in build() select tracks by these exact names, so a rename here has to be made
    // there too.
    return {trackPickerPreviewTrack("Drums", {}, true, drums),
            trackPickerPreviewTrack("Kick In", "Drums", false, drums),
            trackPickerPreviewTrack("Snare Top", "Drums", false, drums),
            trackPickerPreviewTrack("Toms", "Drums", true, drums),
            trackPickerPreviewTrack("Tom 1", "Toms", false, drums),
            trackPickerPreviewTrack("Tom 2", "Toms", false, drums),
            trackPickerPreviewTrack("Overheads", "Drums", false, drums),
            trackPickerPreviewTrack("Bass", {}, true, bass),
            trackPickerPreviewTrack("Bass DI", "Bass", false, bass),
            trackPickerPreviewTrack("Keys", {}, true, keys),
            trackPickerPreviewTrack("Piano", "Keys", false, keys),
            trackPickerPreviewTrack("Lead Vocal", {}, false, vox),
            trackPickerPreviewTrack("Old Vocal Take", {}, false, vox, true)};
}

ExportCategory trackPickerPreviewCategory(std::string id, std::string name, std::vector<std::string> folders,
                                          std::uint32_t color)
{
    ExportCategory category;
    category.id = std::move(id);
    category.categoryName = std::move(name);
    category.folders = std::move(folders);
    category.colorArgb = color;
    return category;
}

} // namespace

PrintTrackPickerPreview::PrintTrackPickerPreview(QObject* parent) : QObject(parent) {}

// The sheet was built on the model, so it goes first; settings_ is destroyed after both, as an
// ordinary member. Defined here because the header only forward-declares SettingsManaging, which
// unique_ptr must see complete to delete.
PrintTrackPickerPreview::~PrintTrackPickerPreview()
{
    sheet_.reset();
    model_.reset();
}

// Before completion just the name is stored, so the initial property assignments lead to a single
// build. Later the notification comes from build(), once the new sheet exists.
void PrintTrackPickerPreview::setScenario(const QString& scenario)
{
    if (scenario_ == scenario) {
        return;
    }
    scenario_ = scenario;
    if (complete_) {
        build();
    }
}

void PrintTrackPickerPreview::componentComplete()
{
    complete_ = true;
    build();
}

void PrintTrackPickerPreview::build()
{
    using RangeKind = PrintEditorSheet::RangeKind;
    // Held to the end of the function because bindings still point at the old sheet, and that
    // sheet at the old model, until sheetChanged has been handled.
    auto previousSheet = std::move(sheet_);
    auto previousModel = std::move(model_);

    auto settings = std::make_unique<TrackPickerPreviewSettings>();
    // Strings names two folders that neither session has and Effects names none, so the list also
    // holds categories without matching tracks. The ids "drums" and "keys" are used again by the
    // "categories" scenario.
    settings->categories = {trackPickerPreviewCategory("drums", "Drums", {"Drums"}, 0xFFE8A33D),
                            trackPickerPreviewCategory("bass", "Bass", {"Bass"}, 0xFF4A90D9),
                            trackPickerPreviewCategory("keys", "Keys & Synths", {"Keys"}, 0xFF9B59B6),
                            trackPickerPreviewCategory("strings", "Strings", {"Strings", "Violins"}, 0xFF2ECC71),
                            trackPickerPreviewCategory("fx", "Effects", {}, 0xFF95A5A6)};
    model_ = std::make_unique<ProToolsExportSessionViewModel>();
    // Skipping configure() leaves the model without a settings source, and so without these
    // categories.
    if (scenario_ != QLatin1String("categoriesNone")) {
        ProToolsExportSessionViewModel::Dependencies deps;
        deps.settings = settings.get();
        model_->configure(std::move(deps));
    }
    settings_ = std::move(settings);
    model_->setSessionTracks(trackPickerPreviewSession(scenario_ == QLatin1String("tracksLarge")));
    if (scenario_ != QLatin1String("rangeNoMarkers")) {
        // Both lists use the same marker numbers; marker 4 has an empty name, to show an unnamed
        // marker.
        model_->setMarkers({{1, "Intro"}, {2, "Verse"}, {3, "Chorus"}, {4, ""}});
        model_->setMarkerStartTimes({{1, "00:00:00:00"}, {2, "00:00:12:00"}, {3, "00:00:45:00"}, {4, "00:01:30:00"}});
    }
    // Starts the print whose draft the branches below change, so it has to come before them.
    model_->beginCreatePrint();
    sheet_ = std::make_unique<PrintEditorSheetState>(model_.get());

    // Changes a copy of the draft and hands it back whole, so that a change of several fields
    // reaches the store as one write.
    const auto edit = [this](const std::function<void(PrintDraft&)>& change) {
        PrintDraft draft = model_->draft();
        change(draft);
        model_->draftStore().setDraft(std::move(draft));
    };
    // Names without a branch, such as "formatsNone" and "tracksLarge", keep the new print as it
    // is.
    const QString& s = scenario_;
    if (s == QLatin1String("categories")) {
        model_->addDraftCategory({"drums", "keys"});
    } else if (s == QLatin1String("categoriesWholeMix")) {
        edit([](PrintDraft& draft) { draft.isWholeMix = true; });
    } else if (s == QLatin1String("tracks")) {
        // Takes the Bass folder with its one track, one of the two toms in a nested folder, and a
        // track outside any folder.
        edit([](PrintDraft& draft) { draft.trackNames = {"Kick In", "Tom 1", "Bass", "Bass DI", "Lead Vocal"}; });
        sheet_->setHoveredTrackText(QStringLiteral("Lead Vocal"));
    } else if (s == QLatin1String("tracksFiltered")) {
        edit([](PrintDraft& draft) { draft.trackNames = {"Tom 2"}; });
        sheet_->setTrackFilter(QStringLiteral("tom"));
    } else if (s == QLatin1String("tracksCollapsed")) {
        sheet_->setFolderCollapsed(QStringLiteral("Drums"), true);
        edit([](PrintDraft& draft) {
            // Drums and the six entries below it, so the collapsed folder is completely selected.
            draft.trackNames = {"Drums", "Kick In", "Snare Top", "Toms", "Tom 1", "Tom 2", "Overheads"};
        });
    } else if (s == QLatin1String("formatsTwo") || s == QLatin1String("formatsThree")) {
        model_->addDraftFormat();
        model_->addDraftFormat();
        // Indexes count from 0, so this turns the second format into MP3; "formatsThree" shares
        // these steps and then changes index 2.
        sheet_->updateFormatOverride(1, [](MultipleAudioFormat& format) { format.audioFormat = AudioFormat::mp3; });
        if (s == QLatin1String("formatsThree")) {
            model_->addDraftFormat();
            sheet_->updateFormatOverride(2, [](MultipleAudioFormat& format) {
                format.audioFormat = AudioFormat::aiff;
                format.sampleRate = 96000;
                format.bitDepth = 32;
            });
        }
    } else if (s == QLatin1String("rangeTime")) {
        // The range goes straight into the draft, past the sheet, so adoptRangeKindFromDraft()
        // must follow for the sheet to take up its kind.
        edit([](PrintDraft& draft) { draft.range = PrintTimeRange{"00:00:10:00", "00:00:20:00"}; });
        sheet_->adoptRangeKindFromDraft();
    } else if (s == QLatin1String("rangeBeats")) {
        // The same type also carries bars, beats and ticks: from bar 1 to bar 17 is 16 bars.
        edit([](PrintDraft& draft) { draft.range = PrintTimeRange{"1|1|000", "17|1|000"}; });
        sheet_->adoptRangeKindFromDraft();
    } else if (s == QLatin1String("rangeMarkers")) {
        sheet_->chooseRangeKind(RangeKind::markers);
        sheet_->chooseStartEndpoint(MarkerEndpoint::marker(2, "Verse"));
        sheet_->chooseEndEndpoint(MarkerEndpoint::sessionEnd());
    } else if (s == QLatin1String("rangeMarkersProblem")) {
        sheet_->chooseRangeKind(RangeKind::markers);
        // Chorus starts at 00:00:45:00 and the end, Verse, at 00:00:12:00, so the range runs
        // backwards.
        sheet_->chooseStartEndpoint(MarkerEndpoint::marker(3, "Chorus"));
        sheet_->chooseEndEndpoint(MarkerEndpoint::marker(2, "Verse"));
    } else if (s == QLatin1String("rangeMarkersLoading")) {
        sheet_->chooseRangeKind(RangeKind::markers);
        model_->setIsLoadingMarkers(true);
    } else if (s == QLatin1String("rangeNoMarkers")) {
        edit([](PrintDraft& draft) {
            // The range names a marker although the model was given none above, so the reference
            // cannot be resolved.
            draft.range = MarkerRange{MarkerEndpoint::marker(2, "Chorus"), MarkerEndpoint::sessionEnd()};
        });
        sheet_->adoptRangeKindFromDraft();
    } else if (s.startsWith(QLatin1String("selection"))) {
        // Shared by the selection scenarios: "selectionRange" adds times, "selectionReading" turns
        // the reading flag on, and "selectionNone" gets neither.
        sheet_->chooseRangeKind(RangeKind::selection);
        if (s == QLatin1String("selectionRange")) {
            edit([](PrintDraft& draft) { draft.range = PrintTimeRange{"0:12.480", "0:47.003"}; });
        }
        sheet_->setIsReadingSelection(s == QLatin1String("selectionReading"));
    }
    emit sheetChanged();
    previousSheet.reset();
    previousModel.reset();
}

} // namespace quenda::exportscreens
