/*
 * Builds a fake export model for the print editor sheet from a handful of properties. Each setter
 * stores a changed value and calls rebuild, which does nothing until componentComplete has run;
 * after that, each change produces a whole new model. The session content is filled in first, then
 * the editor mode and the draft, and the editor is presented last. The finished model is swapped
 * in and announced by modelChanged; until the first build the model is null.
 */
#include <Quenda2/export/PrintEditorSheetPreview.h>

#include <string>
#include <vector>

namespace quenda::exportscreens {

namespace {

ptk::Track printEditorPreviewTrack(std::string name, ptk::TrackType type, std::string parent = {})
{
    ptk::Track track;
    track.name = std::move(name);
    track.type = type;
    track.parent = std::move(parent);
    return track;
}

} // namespace

PrintEditorSheetPreview::PrintEditorSheetPreview(QObject* parent) : QObject(parent) {}

void PrintEditorSheetPreview::componentComplete()
{
    complete_ = true;
    rebuild();
}

PrintEditorSheetPreview::~PrintEditorSheetPreview() = default;

void PrintEditorSheetPreview::setMode(const QString& mode)
{
    if (mode_ != mode) {
        mode_ = mode;
        rebuild();
    }
}

void PrintEditorSheetPreview::setTrackCount(int count)
{
    if (trackCount_ != count) {
        trackCount_ = count;
        rebuild();
    }
}

void PrintEditorSheetPreview::setFavorite(bool favorite)
{
    if (favorite_ != favorite) {
        favorite_ = favorite;
        rebuild();
    }
}

void PrintEditorSheetPreview::setMuted(bool muted)
{
    if (muted_ != muted) {
        muted_ = muted;
        rebuild();
    }
}

void PrintEditorSheetPreview::setFullMix(bool fullMix)
{
    if (fullMix_ != fullMix) {
        fullMix_ = fullMix;
        rebuild();
    }
}

void PrintEditorSheetPreview::setRoutesLoading(bool loading)
{
    if (routesLoading_ != loading) {
        routesLoading_ = loading;
        rebuild();
    }
}

void PrintEditorSheetPreview::rebuild()
{
    if (!complete_) {
        return;
    }
    auto model = std::make_unique<ProToolsExportSessionViewModel>();

    // Folders of eight tracks each, the rest at the top level.
    const std::vector<std::string> folders{"Drums", "Bass", "Guitars", "Keys", "Vocals", "FX"};
    std::vector<ptk::Track> tracks;
    // Room for every folder entry as well, since folders come on top of trackCount_.
    tracks.reserve(static_cast<std::size_t>(trackCount_) + folders.size());
    int made = 0;
    // With 12 tracks, Drums takes 8 and Bass 4, then the loop stops before Guitars: 14 entries in
    // all. With 512, the six folders take 48.
    for (const std::string& folder : folders) {
        if (made >= trackCount_) {
            break;
        }
        tracks.push_back(printEditorPreviewTrack(folder, ptk::TrackType::routingFolder));
        for (int i = 1; i <= 8 && made < trackCount_; ++i, ++made) {
            tracks.push_back(printEditorPreviewTrack(folder + " " + std::to_string(i), ptk::TrackType::audio, folder));
        }
    }
    // Numbering goes on from the tracks in folders, so with 512 tracks the first one here is
    // "Track 49".
    for (; made < trackCount_; ++made) {
        tracks.push_back(printEditorPreviewTrack("Track " + std::to_string(made + 1), ptk::TrackType::audio));
    }
    model->setSessionTracks(std::move(tracks));
    model->setMarkers({MarkerOption{1, "Intro"}, MarkerOption{2, "Verse"}, MarkerOption{3, "Chorus"}});
    model->setRoutes({RouteOutput{"Mix Bus", RouteOutputType::bus, std::string("Out 1-2")},
                      RouteOutput{"Stems Bus", RouteOutputType::bus, std::string("Out 3-4")}});
    model->setRoutesLoading(routesLoading_);
    ExportSettingsDraft settings = model->settings();
    settings.mixSource = RouteOutput{"Mix Bus", RouteOutputType::bus, std::string("Out 1-2")};
    model->setSettings(settings);

    std::vector<Print> prints;
    for (int i = 0; i < 4; ++i) {
        Print print;
        print.index = i;
        print.name = "Print " + std::to_string(i + 1);
        prints.push_back(print);
    }
    model->setPrints(prints);

    PrintDraft draft;
    if (mode_ == QLatin1String("edit")) {
        // Only this copy is renamed; the list given to the model still calls the entry "Print 3".
        Print edited = prints[2];
        edited.name = "Drum Stem";
        model->setEditorMode(PrintEditorMode::edit(edited));
        draft.name = "Drum Stem";
        draft.trackNames = {"Drums", "Drums 1", "Drums 2", "Drums 3"};
        // Neither end holds a bar character, so initialRangeKind reads this range as time.
        draft.range = PrintTimeRange{"00:00:10:00", "00:01:00:00"};
    } else {
        model->setEditorMode(PrintEditorMode::create());
    }
    draft.addToFavorites = favorite_;
    if (muted_) {
        draft.mode = Mode::mute;
    }
    // Comes after the edit branch so that the track names set there are cleared again. The mode
    // may still be mute here; modeChoiceOf reports full mix all the same.
    if (fullMix_) {
        draft.isWholeMix = true;
        draft.trackNames.clear();
    }
    model->draftStore().setDraft(std::move(draft));
    model->setIsEditorPresented(true);

    // The old model goes after the new one is published: the sheet lets go of it first.
    std::swap(model_, model);
    emit modelChanged();
}

} // namespace quenda::exportscreens
