#include <Quenda2/import/ImportScreenPagePreview.h>

#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <SystemKit/defaults/UserDefaults.h>

namespace quenda::importscreen {
namespace {

// The open session as the preview plays it; opening or creating a session succeeds at once.
class PagePreviewSessions final : public ImportSessionOpening {
public:
    std::optional<ptk::SessionInfo> currentSession() const override { return session; }
    QCoro::Task<void> openSession(std::filesystem::path url) override
    {
        // The session's name comes from the file name without its extension: "/a/Mix.ptx" gives
        // "Mix". co_return makes the body a coroutine although it waits for nothing.
        session = ptk::SessionInfo{url.stem().string(), url, 48000, 24};
        co_return;
    }
    QCoro::Task<void> prepareDestination(ImportDestination) override { co_return; }

    std::optional<ptk::SessionInfo> session =
        ptk::SessionInfo{"Band Mix", "/Users/mix/Sessions/Band Mix/Band Mix.ptx", 48000, 24};
};

class PagePreviewDiscovery final : public DAWRouteDiscovery {
public:
    QCoro::Task<std::vector<RouteOutput>> outputPopUpValues() override { co_return std::vector<RouteOutput>{}; }
    QCoro::Task<RoutingFolderInputs> routingFolderInputs() override { co_return RoutingFolderInputs{}; }
    QCoro::Task<TrackIOReading> trackIO() override { co_return TrackIOReading{}; }
    QCoro::Task<DiscoveredRoutes> discoverAllRoutes(std::stop_token) override { co_return DiscoveredRoutes{}; }
    QCoro::Task<DiscoveredRoutes> discoverBuses(std::stop_token) override { co_return DiscoveredRoutes{}; }
};

// Pro Tools as the preview plays it: launching and activating it are only noted.
class PagePreviewDetection final : public DAWDetectionService {
public:
    QCoro::Task<bool> isProToolsRunning() override { co_return running; }
    QCoro::Task<void> autoLaunch() override
    {
        // Notes the call and also flips the running flag, so a later isProToolsRunning() answers
        // as if the launch had worked.
        calls.push_back("autoLaunch");
        running = true;
        co_return;
    }
    QCoro::Task<void> activate() override
    {
        calls.push_back("activate");
        co_return;
    }
    QCoro::Task<bool> isInstalled() override { co_return true; }

    bool running = true;
    std::vector<std::string> calls;
};

DAWRouteDiscovery& pagePreviewDiscovery()
{
    // One instance serves every destination page. It holds no state, and being static it outlives
    // the pages that keep a reference to it.
    static PagePreviewDiscovery discovery;
    return discovery;
}

void pagePreviewRoutes(ProToolsImportSessionViewModel& model)
{
    // Written straight into the model's state, because the discovery above finds no routes. The
    // two bus names must match the routes in pagePreviewCategories() for the rows to be filled in.
    ImportSessionStateAccess::of(model).availableRoutes = {
        RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt},
        RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt},
        RouteOutput{"Vocal Bus", RouteOutputType::bus, std::nullopt}};
}

std::vector<ImportCategoryDefault> pagePreviewCategories()
{
    ImportCategoryDefault drums;
    drums.name = "Drums";
    drums.route = "Drum Bus";
    ImportCategoryDefault vocals;
    vocals.name = "Vocals";
    vocals.route = "Vocal Bus";
    return {drums, vocals};
}

ve::Track pagePreviewTrack(int index, double sampleRate)
{
    ve::TrackModel audio;
    audio.sampleRate = sampleRate;
    std::vector<ve::TrackClip> clips;
    // Index 0 gives "Track 1" in Drums and index 1 "Track 2" in Vocals, and so on alternately. The
    // category names are those of pagePreviewCategories(), so each track has a default route.
    const std::string name = "Track " + std::to_string(index + 1);
    clips.emplace_back(QUuid::createUuid(), name, sk::FileURL("/Audio/" + name + ".wav"), audio, 0.0, 0.0, 1.0);
    return ve::Track(QUuid::createUuid(), name, std::move(clips), index,
                     ve::TrackCategory{index % 2 ? "Vocals" : "Drums", index % 2 ? 0x3366CCu : 0xCC3333u});
}

} // namespace

std::unique_ptr<ImportDestinationPage> makePreviewDestinationPage(ProToolsImportSessionViewModel& model,
                                                                  std::function<std::vector<ve::Track>()> tracks)
{
    pagePreviewRoutes(model);
    return std::make_unique<ImportDestinationPage>(model, std::make_unique<PagePreviewSessions>(),
                                                   pagePreviewDiscovery(), std::move(tracks),
                                                   [] { return pagePreviewCategories(); });
}

ImportScreenPage::Services makePreviewPageServices(std::function<std::vector<ve::Track>()> tracks,
                                                   std::function<ImportDefaults()> settings,
                                                   std::function<std::optional<ptk::SessionInfo>()> currentSession)
{
    // With no PTSL client and no discovery the page creates no reads and asks for no route
    // catalogue, so the routes put into the model stay as they are. Callers add a detection
    // service themselves when they want the alert.
    return ImportScreenPage::Services{
        .tracks = std::move(tracks),
        .tempo = [] { return ve::Tempo{120.0, {4, 4}}; },
        .settings = std::move(settings),
        .currentSession = std::move(currentSession),
        .setTrackCategory = {},
        .stereoPlan = {},
        .ptsl = nullptr,
        .discovery = nullptr,
        .proToolsIsRunning = [] { return true; },
        .isGatheringFiles = {},
        .picker = nullptr,
        .detection = nullptr,
    };
}

std::unique_ptr<ImportScreenPage> makePreviewScreenPage(ProToolsImportSessionViewModel& model,
                                                        ImportDestinationPage& destination,
                                                        sk::UserDefaults& defaults,
                                                        std::function<std::vector<ve::Track>()> tracks)
{
    ImportDefaults settings;
    settings.categories = pagePreviewCategories();
    // Copied out of a temporary with the default session; the lambdas below hold their own copies
    // of it and of the settings, so nothing here has to outlive the call.
    const std::optional<ptk::SessionInfo> session = PagePreviewSessions{}.session;
    // The page keeps a plain pointer to this, hence static. Pages made by this function share it,
    // including the calls it has noted.
    static PagePreviewDetection detection;
    ImportScreenPage::Services services = makePreviewPageServices(
        std::move(tracks), [settings] { return settings; }, [session] { return session; });
    services.detection = &detection;
    return std::make_unique<ImportScreenPage>(model, destination, defaults, std::move(services));
}

// Member order matters: the model is built from *defaults, and page comes last so that it is
// destroyed first, while the model, destination and detection it refers to still exist.
struct ImportScreenPagePreview::World {
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model{*defaults};
    std::unique_ptr<ImportDestinationPage> destination;
    std::vector<ve::Track> tracks;
    ImportDefaults settings;
    bool gathering = false;
    std::optional<ptk::SessionInfo> session;
    PagePreviewDetection detection;
    std::unique_ptr<ImportScreenPage> page;
};

ImportScreenPagePreview::ImportScreenPagePreview(QObject* parent)
    : QObject(parent)
{
    // Makes world_ valid from the start; the accessors below dereference it without a check.
    rebuild();
}

ImportScreenPagePreview::~ImportScreenPagePreview() = default;

QObject* ImportScreenPagePreview::screenPage() const
{
    return world_->page.get();
}

void ImportScreenPagePreview::setPicker(ui::FileImportPicker* picker)
{
    // The page copies its services when it is built, so a new picker reaches it only through a
    // rebuild.
    picker_ = picker;
    rebuild();
}

sk::UserDefaults& ImportScreenPagePreview::defaults() const
{
    return *world_->defaults;
}

const std::vector<std::string>& ImportScreenPagePreview::detectionCalls() const
{
    // The list belongs to the current World: a rebuild starts an empty one and ends the life of
    // this reference.
    return world_->detection.calls;
}

void ImportScreenPagePreview::setSample(const QString& sample)
{
    // Setting the same sample again keeps the World, with any state the page has gathered since.
    if (sample != sample_) {
        sample_ = sample;
        rebuild();
    }
}

void ImportScreenPagePreview::setRowCount(int count)
{
    if (count != rowCount_) {
        rowCount_ = count;
        rebuild();
    }
}

void ImportScreenPagePreview::rebuild()
{
    world_ = std::make_unique<World>();
    // The lambdas below capture this reference. The World sits on the heap and does not move, and
    // they read its fields when called, so values filled in further down are still seen.
    World& w = *world_;
    auto sessions = std::make_unique<PagePreviewSessions>();
    // No session open, Pro Tools not running and no template in the settings.
    const bool noSource = sample_ == "noSource";
    if (noSource) {
        sessions->session.reset();
        w.detection.running = false;
    }
    // Must come before the move below empties the pointer. It is a copy, so a session opened later
    // through the destination does not change what the page's currentSession reports.
    w.session = sessions->session;
    w.destination = std::make_unique<ImportDestinationPage>(
        w.model, std::move(sessions), pagePreviewDiscovery(), [&w] { return w.tracks; },
        [&w] { return w.settings.categories; });
    pagePreviewRoutes(w.model);
    w.settings.categories = pagePreviewCategories();
    if (sample_ == "sampleRateWarning") {
        w.settings.proTools.importAudio = ImportAudioMode::copy;
    }
    // A count above zero wins over the sample: 3 rows with "empty" gives 3. Without one, "empty"
    // gives none and other samples give 4.
    const int rows = rowCount_ > 0 ? rowCount_ : (sample_ == "empty" ? 0 : 4);
    const bool mixedRates = sample_.startsWith(QStringLiteral("sampleRate"));
    for (int i = 0; i < rows; ++i) {
        // In the samples whose name starts with "sampleRate" the first two tracks are at 44100 and
        // the rest at 48000, so with the default 4 rows the halves differ.
        w.tracks.push_back(pagePreviewTrack(i, mixedRates && i < 2 ? 44100.0 : 48000.0));
    }
    w.gathering = sample_ == "gathering";
    ImportScreenPage::Services services = makePreviewPageServices(
        [&w] { return w.tracks; }, [&w] { return w.settings; }, [&w] { return w.session; });
    services.proToolsIsRunning = [&w] { return w.detection.running; };
    services.isGatheringFiles = [&w] { return w.gathering; };
    services.picker = picker_;
    services.detection = &w.detection;
    w.page = std::make_unique<ImportScreenPage>(w.model, *w.destination, *w.defaults, std::move(services));
    w.page->setIsImport(sample_ != "organize");
    // Told last, when world_ already holds the finished page, so a listener that reads
    // screenPage() gets the new one.
    emit sampleChanged();
}

} // namespace quenda::importscreen
