#include <Quenda2/export/PrintsListPreview.h>

namespace quenda::exportscreens {

namespace {

ptk::Track plpTrack(std::string name, std::string category = {})
{
    ptk::Track track;
    track.name = std::move(name);
    track.category = std::move(category);
    return track;
}

Print plpPrint(const char* id, std::int64_t index, std::string name, std::vector<ptk::Track> tracks)
{
    Print print;
    print.id = QUuid::fromString(QString::fromLatin1(id));
    print.index = index;
    print.name = std::move(name);
    print.tracks = std::move(tracks);
    return print;
}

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

PrintsListPreview::PrintsListPreview(QObject* parent)
    : QObject(parent)
    , model_(new ProToolsExportSessionViewModel(this))
{
}

void PrintsListPreview::setScene(const QString& scene)
{
    if (scene == scene_) {
        return;
    }
    scene_ = scene;
    fill(*model_, scene);
    emit sceneChanged();
}

void PrintsListPreview::fill(ProToolsExportSessionViewModel& model, const QString& scene)
{
    ExportSettingsDraft settings = model.settings();
    MultipleAudioFormat wav;
    wav.audioFormat = AudioFormat::wav;
    wav.sampleRate = 48000;
    wav.bitDepth = 24;
    settings.formats = {wav};
    settings.mixSource = RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt};
    model.setSettings(settings);
    model.setRoutes({RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt},
                     RouteOutput{"Stem Bus", RouteOutputType::bus, std::nullopt}});

    std::vector<Print> prints = scene == QStringLiteral("empty") ? std::vector<Print>{} : plpSeveralPrints();
    if (scene == QStringLiteral("warnings")) {
        // A mix source the session lacks, and a category print whose routing is missing.
        prints[2].routeOutput = RouteOutput{"Vox Bus", RouteOutputType::bus, std::nullopt};
        prints[0].categories = {ExportCategory{}};
    }
    std::vector<Print> sessionPrints;
    std::copy_if(prints.begin(), prints.end(), std::back_inserter(sessionPrints),
                 [](const Print& print) { return !print.favorite; });
    model.setSessionPrints(sessionPrints);
    model.setPrints(prints);

    if (scene == QStringLiteral("selection") && prints.size() > 3) {
        model.setSelectedPrintIDs({prints[1].id, prints[2].id, prints[3].id});
    }
    if (scene == QStringLiteral("collapsed")) {
        model.setIsFavoritesExpanded(false);
        model.setIsCustomExpanded(false);
    }
    if (scene == QStringLiteral("switched") || scene == QStringLiteral("warnings")) {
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
        report.renamed = {{"Lead Vocal", "Lead Vocal_1"}};
        model.setPrintImportReport(report);
    }
}

} // namespace quenda::exportscreens
