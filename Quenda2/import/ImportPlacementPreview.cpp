/*
 * Puts a placement card into a named state without a real session behind it. Each change of sample
 * builds a new model and view over in-memory defaults, so nothing written for one sample carries
 * over to the next. The state is written partly through the model's own apply methods and partly
 * straight into its session state. The change signal goes out last, once the new view can be read.
 * A name with no branch leaves the new model with only its tempo set.
 */
#include <Quenda2/import/ImportPlacementPreview.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

#include <SystemKit/defaults/UserDefaults.h>

namespace quenda::importscreen {

// Member order matters: the model is built on the defaults and the view on the model, and
// destruction runs the other way round.
struct ImportPlacementPreview::World {
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model{*defaults};
    ImportPlacementViewModel view{model};
};

ImportPlacementPreview::ImportPlacementPreview(QObject* parent)
    : QObject(parent)
{
    setSample(QStringLiteral("sessionStart"));
}

ImportPlacementPreview::~ImportPlacementPreview() = default;

// The pointer lasts only until the next rebuild, so it has to be read again on sampleChanged.
QObject* ImportPlacementPreview::placement() const
{
    return &world_->view;
}

void ImportPlacementPreview::setSample(const QString& sample)
{
    if (world_ && sample == sample_) {
        return;
    }
    sample_ = sample;
    world_ = std::make_unique<World>();
    ProToolsImportSessionViewModel& m = world_->model;
    m.setEditorTempo(ve::Tempo{120.0, {4, 4}});
    const std::vector<PlacementAnchor> anchors{{"Drums", ptk::TrackType::basicFolder, 0},
                                               {"Kick", ptk::TrackType::audio, 1},
                                               {"Vocal Bus", ptk::TrackType::aux, 2}};
    // Shared base of the below-a-track samples; each then adds its anchors, loading flag or error,
    // and "noAnchors" adds nothing.
    const auto session = [&m] {
        ImportSessionStateAccess::of(m).placementAnchorSessionKey = "/Users/mix/Sessions/Band Mix/Band Mix.ptx";
        ImportSessionStateAccess::of(m).placeTracksType = PlaceTracksType::belowATrack;
    };
    if (sample == "selection" || sample == "noRange" || sample == "selectionFailed") {
        ImportSessionStateAccess::of(m).importType = ImportationType::selection;
        if (sample == "selection") {
            m.applyTimelineSelection("00:00:12:00", "00:00:45:00", false);
        } else {
            // Both samples have no start and an empty end; only the last argument tells a failed
            // read from a missing range.
            m.applyTimelineSelection(std::nullopt, "", sample == "selectionFailed");
        }
    } else if (sample == "markers" || sample == "noMarkers" || sample == "markersFailed"
               || sample == "unmatchedMarker") {
        ImportSessionStateAccess::of(m).importType = ImportationType::marker;
        if (sample == "markersFailed") {
            m.applyMarkersReadFailure();
        } else if (sample != "noMarkers") {
            if (sample == "unmatchedMarker") {
                // 0:42.000 falls between the markers at 0:30.000 and 1:00.000, so it equals none
                // of them.
                ImportSessionStateAccess::of(m).spotPosition = "0:42.000";
            }
            m.applyMarkers({{1, "Intro"}, {3, "Chorus"}, {4, ""}}, {{1, "0:00.000"}, {3, "0:30.000"}, {4, "1:00.000"}});
        } else {
            m.applyMarkers({}, {});
        }
    } else if (sample == "spot" || sample == "spotBarsBeats") {
        ImportSessionStateAccess::of(m).importType = ImportationType::spot;
        ImportSessionStateAccess::of(m).spotPosition = sample == "spot" ? "1:02.500" : "5|3|240";
        world_->view.setOffersBarsBeats(sample == "spotBarsBeats");
    } else if (sample == "belowATrack") {
        session();
        ImportSessionStateAccess::of(m).sessionPlacementAnchors = anchors;
        ImportSessionStateAccess::of(m).selectedPlacementAnchor = anchors[1];
    } else if (sample == "anchorsRereading") {
        session();
        ImportSessionStateAccess::of(m).sessionPlacementAnchors = anchors;
        // The earlier anchors and choice stay filled in while the loading flag is on, unlike
        // "anchorsReading", which has no list yet.
        ImportSessionStateAccess::of(m).selectedPlacementAnchor = anchors[0];
        ImportSessionStateAccess::of(m).isLoadingPlacementAnchors = true;
    } else if (sample == "anchorsReading") {
        session();
        ImportSessionStateAccess::of(m).isLoadingPlacementAnchors = true;
    } else if (sample == "anchorsFailed") {
        session();
        ImportSessionStateAccess::of(m).placementAnchorError =
            "Couldn\u2019t read this session\u2019s tracks from Pro Tools \u2014 try again, or pick another placement.";
    } else if (sample == "noAnchors") {
        session();
    } else if (sample == "sessionStart") {
        ImportSessionStateAccess::of(m).placementAnchorSessionKey = "Band Mix";
    }
    emit sampleChanged();
}

} // namespace quenda::importscreen
