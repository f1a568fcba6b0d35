/*
 * Fills a sample export model for a gallery of the print settings. The scenario name selects which
 * routes, prints and settings go into the one view model that the preview owns. That model object
 * stays the same for the preview's lifetime, so each call of setScenario writes into it instead of
 * replacing it.
 */
#include <Quenda2/export/PrintSettingsPreview.h>

namespace quenda::exportscreens {

namespace {

std::vector<RouteOutput> printSettingsPreviewRoutes()
{
    return {
        RouteOutput{"Mix Bus", RouteOutputType::bus, std::string("Out 1-2")},
        RouteOutput{"Stems Bus", RouteOutputType::bus, std::string("Out 3-4")},
        RouteOutput{"Vocal Verb", RouteOutputType::bus, std::nullopt},
    };
}

Print printSettingsPreviewPrint(std::string name)
{
    Print print;
    // Each call makes a new id, so two prints with the same name still differ.
    print.id = QUuid::createUuid();
    print.name = std::move(name);
    return print;
}

} // namespace

PrintSettingsPreview::PrintSettingsPreview(QObject* parent)
    : QObject(parent)
    , model_(new ProToolsExportSessionViewModel(this))
{
}

void PrintSettingsPreview::setScenario(const QString& scenario)
{
    scenario_ = scenario;
    // A fresh draft for each call, so no setting is carried over from the scenario before. An
    // unknown name ends up with just the file name set.
    ProToolsExportSessionViewModel::SettingsDraft settings;
    settings.baseFileName = "Midnight Drive";
    if (scenario == QLatin1String("defaults")) {
        settings.baseFileName.clear();
    } else if (scenario == QLatin1String("formats")) {
        model_->setRoutes(printSettingsPreviewRoutes());
        settings.mixSource = printSettingsPreviewRoutes().front();
        settings.fileSuffix = "_master";
        MultipleAudioFormat hiRes = newExportAudioFormat();
        hiRes.sampleRate = 96000;
        hiRes.bitDepth = 32;
        hiRes.addFormatToFileName = true;
        hiRes.formatSuffixStyle = FormatSuffixStyle::kiloHertzBits;
        MultipleAudioFormat mp3 = newExportAudioFormat();
        mp3.audioFormat = AudioFormat::mp3;
        mp3.mp3Quality = MP3Quality::medium;
        settings.formats = {newExportAudioFormat(), hiRes, mp3};
    } else if (scenario == QLatin1String("warning")) {
        model_->setRoutes(printSettingsPreviewRoutes());
        model_->setPrints({printSettingsPreviewPrint("Full Mix"), printSettingsPreviewPrint("Instrumental")});
        // This name is in none of the three sample routes, which makes it a source the session
        // does not use.
        settings.mixSource = RouteOutput{"Old Print Bus", RouteOutputType::bus, std::nullopt};
    } else if (scenario == QLatin1String("customFolder")) {
        model_->setRoutes(printSettingsPreviewRoutes());
        settings.mixSource = printSettingsPreviewRoutes()[1];
        settings.addToProject = true;
        settings.addToProjectPosition = PrintImportPosition::selection;
        settings.location = ExportLocation{
            false, "/Volumes/Studio Archive/Clients/Northern Lights/2026 Album Sessions/Prints/Final Masters", false};
    } else if (scenario == QLatin1String("loading")) {
        model_->setRoutesLoading(true);
    }
    model_->setSettings(std::move(settings));
    if (scenario == QLatin1String("warning")) {
        // Comes after setSettings, so that the flag applies to the mix source just stored.
        model_->setIsMixSourceUserChosen(false);
    }
    emit scenarioChanged();
}

} // namespace quenda::exportscreens
