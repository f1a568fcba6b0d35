/*
 * Fills an export model with made-up prints for a scene name and, for the preview scenes, puts a
 * matching state on a preview controller. fill() has to run before stage(), which picks its print
 * from the model by position. Both are static and take their targets as arguments, so
 * stagePreview() can serve a list's own model and controller while setScene() serves the pair
 * owned here. A name that fill() does not know gives the general list of five prints.
 */
#include <Quenda2/export/PrintsListPreview.h>

#include <cmath>

namespace quenda::exportscreens {

namespace {

ptk::Track plpTrack(std::string name, std::string category = {}, std::uint32_t color = 0xFF6E6E73)
{
    ptk::Track track;
    track.name = std::move(name);
    track.category = std::move(category);
    track.color = color;
    return track;
}

// A made-up level curve: a verse, a louder chorus and a fade.
std::vector<float> plpEnvelope()
{
    std::vector<float> levels;
    for (int i = 0; i < 120; ++i) {
        // Entries 0 to 39 stand at 0.45 and 40 to 89 at 0.8; from 90 the level falls in a straight
        // line, from 0.8 * 30 / 30 = 0.8 through 0.4 at 105 to about 0.03 at 119.
        const double section = i < 40 ? 0.45 : i < 90 ? 0.8 : 0.8 * (120 - i) / 30.0;
        // Stays between 0.65 and 1, so the product never exceeds 0.8.
        const double beat = 0.65 + 0.35 * std::abs(std::sin(i * 0.9));
        levels.push_back(static_cast<float>(section * beat));
    }
    return levels;
}

// The fixed id text gives a print the same id each time a scene is filled. Text that is no valid
// UUID would give a null id.
Print plpPrint(const char* id, std::int64_t index, std::string name, std::vector<ptk::Track> tracks)
{
    Print print;
    print.id = QUuid::fromString(QString::fromLatin1(id));
    print.index = index;
    print.name = std::move(name);
    print.tracks = std::move(tracks);
    return print;
}

// The order is part of the contract, since fill() and stage() reach for these prints by index.
// Between them they cover favourites, a mix without tracks, individual files, a mute print, and an
// unnamed print with a marker range and its own format.
std::vector<Print> plpSeveralPrints()
{
    Print drums = plpPrint("{00000000-0000-4000-8000-000000000001}", 0, "Drums Stem",
                           {plpTrack("Kick", "drums"), plpTrack("Snare", "drums"), plpTrack("OH", "drums")});
    drums.favorite = true;
    Print mix = plpPrint("{00000000-0000-4000-8000-000000000002}", 1, "Full Mix", {});
    mix.favorite = true;
    Print vocals = plpPrint("{00000000-0000-4000-8000-000000000003}", 2, "Lead Vocal", {plpTrack("Lead Vox", "vocal")});
    vocals.format.individualTracks = true;
    Print muted = plpPrint("{00000000-0000-4000-8000-000000000004}", 3, "No Guitars",
                           {plpTrack("Gtr L", "guitar"), plpTrack("Gtr R", "guitar")});
    muted.mode = Mode::mute;
    muted.isSetSoloExport = false;
    Print chorus = plpPrint("{00000000-0000-4000-8000-000000000005}", 4, "", {plpTrack("Bass DI", "bass")});
    chorus.markerRange = MarkerRange{MarkerEndpoint::marker(2, "Chorus"), MarkerEndpoint::marker(3, "Bridge")};
    MultipleAudioFormat mp3;
    mp3.audioFormat = AudioFormat::mp3;
    chorus.formatOverrides = std::vector<MultipleAudioFormat>{mp3};
    return {drums, mix, vocals, muted, chorus};
}

} // namespace

// The model is declared before the controller in the class and so is ready when the controller
// takes it. Both are children of this object, which deletes them.
PrintsListPreview::PrintsListPreview(QObject* parent)
    : QObject(parent)
    , model_(new ProToolsExportSessionViewModel(this))
    , controller_(new PrintPreviewController(model_, sk::systemClock(), sk::systemSleeper(), this))
{
}

void PrintsListPreview::setScene(const QString& scene)
{
    if (scene == scene_) {
        return;
    }
    scene_ = scene;
    // stage() reads the prints that fill() has just written, so the order matters.
    fill(*model_, scene);
    stage(*controller_, *model_, scene);
    emit sceneChanged();
}

void PrintsListPreview::stage(PrintPreviewController& controller, const ProToolsExportSessionViewModel& model,
                              const QString& scene)
{
    const std::vector<Print>& prints = model.prints();
    // The "empty" scene leaves no prints, and the code below indexes up to 2.
    if (prints.size() < 3) {
        return;
    }
    using Phase = PrintPreviewController::Phase;
    PrintPreviewController::GalleryStage stage;
    stage.print = prints[2]; // "Lead Vocal", a custom solo print
    if (scene == QStringLiteral("previewLoading")) {
        stage.phase = Phase::loading;
    } else if (scene == QStringLiteral("previewPlaying")) {
        stage.print = prints[0]; // "Drums Stem", a favourite
        stage.phase = Phase::ready;
        stage.isPlaying = true;
        stage.envelope = plpEnvelope();
        stage.windowDuration = 90;
        // 33 of 90 is entry 44 of the 120 levels when they are spread over the window, just inside
        // the louder part.
        stage.time = 33;
    } else if (scene == QStringLiteral("previewSoloing")) {
        stage.phase = Phase::ready;
        stage.time = 12;
    } else if (scene == QStringLiteral("previewEmpty")) {
        stage.phase = Phase::empty;
    } else if (scene == QStringLiteral("previewFailed")) {
        stage.phase = Phase::failed;
    } else if (scene == QStringLiteral("pendingRestore")) {
        // Clears the print chosen above as well, so that the pending restore is staged without
        // one.
        stage = {};
        stage.pendingRestore = true;
    } else {
        // Leaves before stageForGallery(), so the controller is not touched for other scenes.
        return;
    }
    controller.stageForGallery(stage);
}

void PrintsListPreview::stagePreview(PrintsListViewModel* list) const
{
    if (!list) {
        return;
    }
    if (list->preview() && list->model()) {
        stage(*list->preview(), *list->model(), scene_);
    }
    if (scene_ != QStringLiteral("tracksOpen")) {
        return;
    }
    // After the fixture is built, so that the list has taken its environment (reduced motion).
    QMetaObject::invokeMethod(
        list,
        [list] {
            // Checked when the queued call runs, since the list's model may have changed by then.
            // As list is also the context object, Qt drops the call if the list is destroyed
            // first.
            if (list->model() && list->model()->prints().size() > 2) {
                list->toggleTracks(list->model()->prints()[2].id.toString(QUuid::WithoutBraces));
            }
        },
        Qt::QueuedConnection);
}

// Settings and routes are the same for every scene; the prints are adjusted next and handed over,
// and the scene's remaining state comes last.
void PrintsListPreview::fill(ProToolsExportSessionViewModel& model, const QString& scene)
{
    // Starts from the model's current settings, so that fields not named here keep their values.
    ExportSettingsDraft settings = model.settings();
    MultipleAudioFormat wav;
    wav.audioFormat = AudioFormat::wav;
    wav.sampleRate = 48000;
    wav.bitDepth = 24;
    settings.formats = {wav};
    settings.mixSource = RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt};
    model.setSettings(settings);
    // The first route equals the mix source above, so a print without a source of its own resolves
    // to a route the session has.
    model.setRoutes({RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt},
                     RouteOutput{"Stem Bus", RouteOutputType::bus, std::nullopt}});

    std::vector<Print> prints = scene == QStringLiteral("empty") ? std::vector<Print>{} : plpSeveralPrints();
    if (scene == QStringLiteral("tracksOpen")) {
        // Tracks of several categories: known ones, one without a category, one the table lacks.
        prints[2].tracks = {plpTrack("Lead Vox", "vocal", 0xFFE5484D), plpTrack("BV Stack", "vocal", 0xFFF2A1A3),
                            plpTrack("Kick In", "drums", 0xFFF5A524), plpTrack("Room Mics", "", 0xFF8E8E93),
                            plpTrack("Riser", "fx", 0xFF30B0C7)};
    }
    if (scene == QStringLiteral("warnings")) {
        // A mix source the session lacks, and a category print whose routing is missing.
        prints[2].routeOutput = RouteOutput{"Vox Bus", RouteOutputType::bus, std::nullopt};
        prints[0].categories = {ExportCategory{}};
    }
    // The session list leaves out the favourites, while setPrints() gets every print: with the
    // usual five, three are session prints.
    std::vector<Print> sessionPrints;
    std::copy_if(prints.begin(), prints.end(), std::back_inserter(sessionPrints),
                 [](const Print& print) { return !print.favorite; });
    model.setSessionPrints(sessionPrints);
    model.setPrints(prints);

    if (scene == QStringLiteral("selection") && prints.size() > 3) {
        // One favourite and two session prints, so the selection spans both sections.
        model.setSelectedPrintIDs({prints[1].id, prints[2].id, prints[3].id});
    }
    if (scene == QStringLiteral("collapsed")) {
        model.setIsFavoritesExpanded(false);
        model.setIsCustomExpanded(false);
    }
    if (scene == QStringLiteral("switched") || scene == QStringLiteral("warnings")) {
        // The loaded and the open session differ in name and path, which is the state after a
        // switch from Song A to Song B.
        ptk::SessionInfo loaded;
        loaded.name = "Song A";
        loaded.path = std::filesystem::path("/Sessions/Song A/Song A.ptx");
        ptk::SessionInfo open;
        open.name = "Song B";
        open.path = std::filesystem::path("/Sessions/Song B/Song B.ptx");
        model.setLoadedSession(loaded);
        model.setOpenSession(open);
        model.setPhase(ExportSessionPhase::ready());
    }
    if (scene == QStringLiteral("importReport")) {
        PrintImportPlan::Report report;
        report.imported = {"Drums Stem", "Lead Vocal"};
        // The pair holds the name before and after the change; the imported list above keeps the
        // earlier one.
        report.renamed = {{"Lead Vocal", "Lead Vocal_1"}};
        model.setPrintImportReport(report);
    }
}

} // namespace quenda::exportscreens
