/*
 * Builds a complete routing step from invented tracks, routes and categories, so the page can be
 * shown and tested in a chosen state. A change of sample or row count goes through one rebuild,
 * which replaces the model, the data and the view together. The view reaches its tracks and
 * settings through callbacks into that same data, so a category change made on the page is written
 * back and seen at the next reload. The rebuild fills the model, creates the view, applies what
 * depends on the tracks, and then reloads the view before announcing the change.
 */
#include <Quenda2/import/ImportRoutingPreview.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

#include <SystemKit/defaults/UserDefaults.h>

namespace quenda::importscreen {
namespace {

RouteOutput previewRoute(std::string name, RouteOutputType type)
{
    return RouteOutput{std::move(name), type, std::nullopt};
}

// A track without a file gets no clip, and the view then reports no conversion for it. The clip
// takes the name before the return statement moves it away.
ve::Track previewTrack(std::string name, std::string category, std::uint32_t color, std::optional<std::string> file = {})
{
    std::vector<ve::TrackClip> clips;
    if (file) {
        clips.emplace_back(QUuid::createUuid(), name, sk::FileURL(*file), ve::TrackModel{}, 0.0, 0.0, 1.0);
    }
    return ve::Track(QUuid::createUuid(), std::move(name), std::move(clips), 0,
                     ve::TrackCategory{std::move(category), color});
}

ImportCategoryDefault previewCategory(std::string name, std::uint32_t argb, std::string route)
{
    ImportCategoryDefault category;
    category.name = std::move(name);
    category.colorArgb = argb;
    category.route = std::move(route);
    return category;
}

} // namespace

// The view is declared last so that it is destroyed first: it refers to the model, and its
// callbacks refer to the tracks and settings above it. The struct lives on the heap, which keeps
// those references valid while the preview owns it.
struct ImportRoutingPreview::World {
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model{*defaults};
    std::vector<ve::Track> tracks;
    ImportDefaults settings;
    std::vector<std::string> categoryChanges;
    std::unique_ptr<ImportRoutingViewModel> view;
};

// Rebuilding here means the world exists from construction on, so the accessors can use it without
// a null check.
ImportRoutingPreview::ImportRoutingPreview(QObject* parent)
    : QObject(parent)
{
    sample_ = QStringLiteral("routes");
    rebuild();
}

ImportRoutingPreview::~ImportRoutingPreview() = default;

QObject* ImportRoutingPreview::routing() const
{
    return world_->view.get();
}

// The reference is good until the next change of sample or row count, which replaces the whole
// world.
ProToolsImportSessionViewModel& ImportRoutingPreview::model() const
{
    return world_->model;
}

std::vector<std::string> ImportRoutingPreview::categoryChanges() const
{
    return world_->categoryChanges;
}

void ImportRoutingPreview::setSample(const QString& sample)
{
    if (sample == sample_) {
        return;
    }
    sample_ = sample;
    rebuild();
}

// Zero and negative counts both fall back to the sample's own tracks, since the rebuild tests for
// a count above zero.
void ImportRoutingPreview::setRowCount(int count)
{
    if (count == rowCount_) {
        return;
    }
    rowCount_ = count;
    rebuild();
}

void ImportRoutingPreview::rebuild()
{
    world_ = std::make_unique<World>();
    World& w = *world_;
    ProToolsImportSessionViewModel& m = w.model;
    ImportSessionStateAccess::of(m).availableRoutes = {
        previewRoute("Out 1-2", RouteOutputType::output), previewRoute("Out 3-4", RouteOutputType::output),
        previewRoute("Drum Bus", RouteOutputType::bus), previewRoute("Vocal Bus", RouteOutputType::bus),
        previewRoute("Verb Send Inactive.", RouteOutputType::bus)};
    ImportSessionStateAccess::of(m).discoveredFolders = {{"Drums", "Drum Bus"}};
    w.settings.categories = {previewCategory("Drums", 0xFFCC3333, "Drum Bus"),
                             previewCategory("Vocals", 0xFF3366CC, "Vocal Bus"),
                             previewCategory("Keys", 0xFF33AA55, "Out 3-4")};
    // A positive row count wins over the sample's track list, even for "noTracks". Rows alternate
    // from Drums: i = 0 gives "Track 1" in Drums, i = 1 gives "Track 2" in Vocals.
    if (rowCount_ > 0) {
        for (int i = 0; i < rowCount_; ++i) {
            w.tracks.push_back(previewTrack("Track " + std::to_string(i + 1), i % 2 ? "Vocals" : "Drums",
                                            i % 2 ? 0x3366CC : 0xCC3333));
        }
    } else if (sample_ != "noTracks") {
        // Percussion is not among the categories in the settings, so Shaker is a row with no
        // category default to draw a route from.
        w.tracks = {previewTrack("Kick In", "Drums", 0xCC3333, "/Audio/Kick In.wav"),
                    previewTrack("Snare Top", "Drums", 0xCC3333, "/Audio/Snare Top.wav"),
                    previewTrack("Lead Vocal", "Vocals", 0x3366CC, "/Audio/Lead Vocal.wav"),
                    previewTrack("Rhodes", "Keys", 0x33AA55, "/Audio/Rhodes.wav"),
                    previewTrack("Shaker", "Percussion", 0x999999, "/Audio/Shaker.wav")};
    }
    if (sample_ == "templateTracks") {
        ImportSessionStateAccess::of(m).placementMode = ImportMode::matchTemplate;
        ImportSessionStateAccess::of(m).templateTracks = {
            {"Kick", 0, std::nullopt, ProToolsTemplateContent::TemplateTrackKind::audio},
            {"Vox", 0, std::nullopt, ProToolsTemplateContent::TemplateTrackKind::audio}};
    } else if (sample_ == "trackPresets") {
        ImportSessionStateAccess::of(m).placementMode = ImportMode::trackPreset;
        m.setTrackPresets("/Users/mix/Documents/Pro Tools/Track Presets/Studio", {"Drum Channel", "Vocal Chain"});
    }
    auto& view = w.view;
    view = std::make_unique<ImportRoutingViewModel>(
        m, ImportRoutingViewModel::Services{
               .tracks = [&w] { return w.tracks; },
               .settings = [&w] { return w.settings; },
               .setTrackCategory =
                   [&w](const QUuid& id, const ve::TrackCategory& category) {
                       // Recorded once per call, and the view calls once per target track, so
                       // changing two selected rows adds the same name twice.
                       w.categoryChanges.push_back(category.name);
                       for (ve::Track& track : w.tracks) {
                           if (track.id == id) {
                               track.category = category;
                           }
                       }
                   },
               .stereoPlan =
                   [](const sk::FileURL& file) -> ImportRoutingViewModel::StereoPlan {
                       // The verdict hangs on the file name alone and no audio is read: Rhodes
                       // shows a mono sum, Shaker the right channel, and the others no conversion.
                       if (file.path().filename() == "Rhodes.wav") {
                           return {FakeToMono::fakeStereo, StereoContentAction::monoSum};
                       }
                       if (file.path().filename() == "Shaker.wav") {
                           return {FakeToMono::hardPannedRight, StereoContentAction::monoRight};
                       }
                       return {FakeToMono::none, StereoContentAction::noConversion};
                   },
               .rescan = {},
               .rescanNotice = {},
           });
    // A copy, so that the "warnings" sample can alter a default route for the prefill while the
    // settings the view reads keep theirs.
    ImportDefaults categories = w.settings;
    if (sample_ == "warnings" || sample_ == "routes" || sample_ == "selection" || rowCount_ > 0) {
        if (sample_ == "warnings") {
            // "Drum Bus 2" is not in the available routes, so the Drums default names a route the
            // list cannot offer.
            categories.categories[0].route = "Drum Bus 2";
        }
        m.prefillRoutes(w.tracks, categories.categories);
    }
    if (sample_ == "complete") {
        // Here the routes are written directly, giving each track "Out 1-2", the first available
        // route, whatever its category.
        for (const ve::Track& track : w.tracks) {
            ImportSessionStateAccess::of(m).selectedRoutes[track.id] = m.state().availableRoutes.front();
        }
    }
    // Three tracks are required so that at least one row stays unselected; with a row count of 2
    // the selection is left empty.
    if (sample_ == "selection" && w.tracks.size() >= 3) {
        ImportSessionStateAccess::of(m).routingSelection = {w.tracks[0].id, w.tracks[1].id};
        ImportSessionStateAccess::of(m).routingAnchor = w.tracks[0].id;
    }
    if (sample_ == "loading") {
        ImportSessionStateAccess::of(m).isDiscoveringRoutes = true;
    }
    if (sample_ == "warnings") {
        ImportSessionStateAccess::of(m).templateSessionMismatch = TemplateSessionMismatch{{"Drums"}, {"Bus 3"}};
        ImportSessionStateAccess::of(m).missingResumedDestinations = {"FX Return"};
    }
    // The track ids are those the view copied when it was built, so this keeps the rows and
    // refreshes the values read from the state written since.
    view->reload();
    emit sampleChanged();
}

} // namespace quenda::importscreen
