/*
 * Builds a destination card in a named state without a running Pro Tools. A change of sample makes
 * a new World, in which a session model, a step and a view model work against in-memory defaults,
 * a fake session opener and a discovery with almost nothing to report. setSample then brings the
 * card to its state by driving those models or by setting their fields directly, and emits
 * sampleChanged so that bindings read the new view.
 */
#include <Quenda2/import/ImportDestinationPreview.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <QCoreApplication>

#include <stdexcept>

namespace quenda::importscreen {
namespace {

// Pro Tools as the preview plays it: a request succeeds at once, fails, or never ends.
class PreviewSessions final : public ImportSessionOpening {
public:
    std::optional<ptk::SessionInfo> currentSession() const override { return session; }
    QCoro::Task<void> openSession(std::filesystem::path url) override
    {
        // QCoro tasks start running at once, so the session is set before the caller gets the task
        // back. An exception from finish is kept in the task and rethrown where it is awaited.
        finish(url);
        co_return;
    }
    QCoro::Task<void> prepareDestination(ImportDestination destination) override
    {
        const auto* created = std::get_if<ImportDestination::NewSession>(&destination.value);
        // The folder /Users/mix/Sessions and the name Album Mix give /Users/mix/Sessions/Album
        // Mix/Album Mix.ptx; other kinds of destination get the fixed path.
        const std::filesystem::path url = created ? created->folder / created->name / (created->name + ".ptx")
                                                  : std::filesystem::path("/Sessions/From Template.ptx");
        finish(url);
        co_return;
    }

    std::optional<ptk::SessionInfo> session;
    std::optional<std::string> failure;

private:
    void finish(const std::filesystem::path& url)
    {
        // Throwing first leaves the session as it was.
        if (failure) {
            throw std::runtime_error(*failure);
        }
        session = ptk::SessionInfo{url.stem().string(), url, 48000, 24};
    }
};

// No I/O to read in a preview.
class PreviewDiscovery final : public DAWRouteDiscovery {
public:
    QCoro::Task<std::vector<RouteOutput>> outputPopUpValues() override { co_return std::vector<RouteOutput>{}; }
    QCoro::Task<RoutingFolderInputs> routingFolderInputs() override { co_return RoutingFolderInputs{}; }
    QCoro::Task<TrackIOReading> trackIO() override { co_return TrackIOReading{}; }
    QCoro::Task<DiscoveredRoutes> discoverAllRoutes(std::stop_token) override
    {
        co_return DiscoveredRoutes{{RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt}}, {}, {}};
    }
    QCoro::Task<DiscoveredRoutes> discoverBuses(std::stop_token) override { co_return DiscoveredRoutes{}; }
};

} // namespace

// Members are initialised in this order and later ones are built from earlier ones, so the order
// must stay. Destruction runs backwards, taking the view and the step before what they were given.
struct ImportDestinationPreview::World {
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model{*defaults};
    PreviewSessions sessions;
    PreviewDiscovery discovery;
    ImportDestinationStep step{model, sessions, discovery, [] { return std::vector<ve::Track>{}; },
                               [] { return std::vector<ImportCategoryDefault>{}; }};
    ImportDestinationViewModel view{model, step};
};

ImportDestinationPreview::ImportDestinationPreview(QObject* parent)
    : QObject(parent)
{
    setSample(QStringLiteral("newSession"));
}

// Defined here because unique_ptr needs the complete World to delete it.
ImportDestinationPreview::~ImportDestinationPreview() = default;

QObject* ImportDestinationPreview::destination() const
{
    // The view belongs to the current world, so the pointer is good only until the next change of
    // sample.
    return &world_->view;
}

void ImportDestinationPreview::setSample(const QString& sample)
{
    // The null check lets the constructor's first call through; after that, repeating a name keeps
    // the card as it is.
    if (world_ && sample == sample_) {
        return;
    }
    sample_ = sample;
    world_ = std::make_unique<World>();
    World& w = *world_;
    ImportSessionStateAccess::of(w.model).destinationFolder = std::filesystem::path("/Users/mix/Sessions");
    const auto named = [&w](const char* name) { w.view.setSessionName(QString::fromUtf8(name)); };
    if (sample == "currentSession") {
        w.sessions.session = ptk::SessionInfo{"Band Mix", "/Users/mix/Sessions/Band Mix/Band Mix.ptx", 48000, 24};
        w.model.chooseDestination(DestinationType::currentSession);
    } else if (sample == "nameProblem") {
        named("Mix: Final/2");
    } else if (sample == "creating" || sample == "created" || sample == "createFailed") {
        named("Album Mix");
        if (sample == "creating") {
            // Held where a real creation waits for Pro Tools.
            w.step.isCreatingPlannedSession = true;
            // Leaves before create() is reached, so this branch has to emit the signal itself.
            return emit sampleChanged();
        }
        if (sample == "createFailed") {
            // Must be set before create(), since finish checks it while the request runs.
            w.sessions.failure = "A session named \u201cAlbum Mix\u201d already exists in \u201c/Users/mix/Sessions\u201d. "
                                 "Choose another name or folder \u2014 or pick Existing Session to import into it.";
        }
        w.view.create();
    } else if (sample == "existing" || sample == "existingOpen") {
        w.model.chooseDestination(DestinationType::existingSession);
        w.view.chooseSessionFile(QStringLiteral("/Users/mix/Sessions/Song/Song.ptx"));
        if (sample == "existingOpen") {
            w.view.openChosenSession();
        }
    } else if (sample == "template" || sample == "noTemplate") {
        // noTemplate differs only in leaving the template's path and name unset.
        if (sample == "template") {
            ImportSessionStateAccess::of(w.model).settingsTemplateURL =
                std::filesystem::path("/Users/mix/Templates/Band.ptxt");
            ImportSessionStateAccess::of(w.model).settingsTemplateName = "Band";
        }
        w.model.chooseDestination(DestinationType::template_);
        named("Band Session");
    } else {
        // newSession and any unknown name end here, with the folder set above taken away again.
        ImportSessionStateAccess::of(w.model).destinationFolder.reset();
    }
    emit sampleChanged();
}

} // namespace quenda::importscreen
