/*
 * Builds a settings window model that runs entirely on in-memory or temporary services and drives
 * it into the one state named by state_. Completion seeds a settings backend, hands the model raw
 * pointers to the fakes held in Parts, selects a section, and then plays the user's steps (pick,
 * confirm, answer, save, load) through the model's own public methods. The template reader reads
 * the same state name, so one string decides both what the model is asked and what it is answered.
 * Parts must therefore outlive the model, and the model must be configured before any section or
 * template call.
 */
#include <Quenda2/settingswindow/SettingsWindowPreview.h>

#include <Quenda2/account/AuthManaging.h>
#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/automation/templates/ProToolsTemplateReader.h>
#include <Quenda2/platform/SparkleUpdater.h>
#include <Quenda2/platform/hotkeys/PrintShortcutRefusals.h>
#include <Quenda2/recognition/AudioOutputDevices.h>
#include <Quenda2/settings/SettingsManager.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/TemplateLoader.h>

#include <SystemKit/audio/OutputDevices.h>
#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/defaults/UserDefaults.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace quenda::settingswindow {

namespace {

// Each query finishes without suspending and returns an empty value, so route discovery ends at
// once with nothing found.
class NoRoutes final : public DAWRouteDiscovery {
public:
    QCoro::Task<std::vector<RouteOutput>> outputPopUpValues() override { co_return std::vector<RouteOutput>{}; }
    QCoro::Task<RoutingFolderInputs> routingFolderInputs() override { co_return RoutingFolderInputs{}; }
    QCoro::Task<TrackIOReading> trackIO() override { co_return TrackIOReading{}; }
    QCoro::Task<DiscoveredRoutes> discoverAllRoutes(std::stop_token) override { co_return DiscoveredRoutes{}; }
    QCoro::Task<DiscoveredRoutes> discoverBuses(std::stop_token) override { co_return DiscoveredRoutes{}; }
};

// Answers as the state asks: a read that stays in one phase, fails, warns or asks.
class PreviewReader final : public SessionTemplateReading {
public:
    // Must be set before the first read. A name that read() does not test for gives the plain
    // successful outcome, which is how "question" gets its content.
    QString state;
    // Nothing in this class opens the latch, so a read that waits on it stays suspended for as
    // long as the preview shows.
    sk::AsyncLatch never;

    QCoro::Task<SessionTemplateReadOutcome> read(std::filesystem::path file, TemplateCachePolicy,
                                                 SessionTemplateReadPhaseCallback onPhase) override
    {
        if (state == QLatin1String("reading")) {
            // The phase is reported before the wait, because nothing after the wait is reached and
            // the window would otherwise have no phase to show.
            onPhase(SessionTemplateReadPhase::creatingSession);
            co_await never.wait();
        }
        if (state == QLatin1String("failed")) {
            // Thrown inside a coroutine, so it reaches whoever awaits the task, not the code that
            // merely called read().
            throw SessionTemplateReadError::proToolsUnavailable();
        }
        SessionTemplateReadOutcome outcome;
        // The picked path is only copied into the outcome and never opened, so the file need not
        // exist.
        outcome.content.sourcePath = file;
        outcome.content.sessionPath = "/tmp/velto_templates/Band Template/Band Template.ptx";
        using Folder = ProToolsTemplateContent::Folder;
        outcome.content.folders = {Folder{"Drums", Folder::Kind::routing, "Drum Bus", 0xFFE5484D},
                                   Folder{"Bass", Folder::Kind::routing, "Bass Bus", 0xFF3E63DD},
                                   Folder{"Keys", Folder::Kind::routing, "Keys Bus", 0xFF30A46C}};
        outcome.content.routes = {RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt},
                                  RouteOutput{"Bass Bus", RouteOutputType::bus, std::nullopt}};
        // A warning does not replace the result: the folders and routes above are still returned
        // with it.
        if (state == QLatin1String("warned")) {
            outcome.warning = SessionTemplateReadError::sessionNotRestored("/Music/Song/Song.ptx");
        }
        co_return outcome;
    }
};

// Someone signed in; nothing reaches a server.
class PreviewAuth final : public AuthManaging {
public:
    // Signing out leaves this value alone, so the account stays signed in whatever the pane calls.
    std::optional<UserProfile> who = UserProfile{"preview", "mix@example.com", "Sam Engineer"};
    const std::optional<UserProfile>& profile() const override { return who; }
    bool isSignedIn() const override { return who.has_value(); }
    QCoro::Task<bool> signUp(std::string, std::string, std::string, std::string) override { co_return true; }
    QCoro::Task<void> verifyCode(std::string, std::string) override { co_return; }
    QCoro::Task<void> resendVerificationCode(std::string) override { co_return; }
    QCoro::Task<void> signIn(std::string, std::string) override { co_return; }
    QCoro::Task<std::optional<QUrl>> webLoginButton() override { co_return std::nullopt; }
    void beginWebSignIn() override {}
    QCoro::Task<void> signOut() override { co_return; }
    QCoro::Task<void> requestPasswordReset(std::string) override { co_return; }
    QCoro::Task<void> updatePassword(std::string) override { co_return; }
};

// An empty bus leaves routeOutput unset instead of storing a route with an empty name, so the
// seeds can show categories both with and without an output.
ExportCategory previewCategory(std::string id, std::string name, std::uint32_t argb, std::string bus,
                               std::vector<std::string> folders)
{
    ExportCategory c;
    c.id = std::move(id);
    c.categoryName = std::move(name);
    c.colorArgb = argb;
    if (!bus.empty()) {
        c.routeOutput = RouteOutput{std::move(bus), RouteOutputType::bus, std::nullopt};
    }
    c.folders = std::move(folders);
    return c;
}

} // namespace

class PreviewUpdater final : public UpdaterService {
public:
    bool automaticChecks() const override { return automatic; }
    void setAutomaticChecks(bool enabled) override { automatic = enabled; }
    void checkNow() override {}
    bool automatic = true;
};

// Held through a pointer, so the addresses given to the model stay fixed. The settings backend is
// also built over defaults and the path of folder, and the temporary directory is removed when
// this is destroyed.
struct SettingsWindowPreview::Parts {
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    NoRoutes discovery;
    PreviewReader reader;
    PreviewAuth auth;
    QTemporaryDir folder;
    PrintShortcutRefusals refusals;
    PreviewUpdater updater;
};

SettingsWindowPreview::SettingsWindowPreview(QObject* parent)
    : QObject(parent)
    , parts_(std::make_unique<Parts>())
    , model_(std::make_unique<SettingsWindowModel>())
{
}

SettingsWindowPreview::~SettingsWindowPreview()
{
    // The model holds raw pointers into parts_, so it goes first here, whatever order the members
    // are declared in.
    model_.reset();
}

// The Import & Organize pane's states: "importsTrackPreset" over a folder of two presets,
// "importsMatchTemplate" without a template, "importsNormalize" with normalisation on.
void SettingsWindowPreview::previewImportMode(const QString& s)
{
    // The store exists only once the model is configured; before that there is nothing to change.
    SettingsStore* store = model_->store();
    if (store == nullptr) {
        return;
    }
    if (s == QLatin1String("importsTrackPreset")) {
        const std::filesystem::path folder = std::filesystem::path(parts_->folder.path().toStdString()) / "Band Presets";
        // Creates the outer folder as well, which the first preset below needs.
        std::filesystem::create_directories(folder / "Vox");
        // Each stream is a temporary that closes at the end of its statement, so both presets are
        // on disk before the store is pointed at their folder.
        std::ofstream(folder / "Bass DI.ptxp") << "preset";
        std::ofstream(folder / "Vox" / "Lead Vocal.ptxp") << "preset";
        store->modifyImportDefaults([&folder](ImportDefaults& d) {
            d.mode = ImportMode::trackPreset;
            d.trackPresetsFolderPath = folder.string();
        });
    } else if (s == QLatin1String("importsMatchTemplate")) {
        store->modifyImportDefaults([](ImportDefaults& d) {
            d.mode = ImportMode::matchTemplate;
            d.templateSourcePath.reset();
        });
    } else if (s == QLatin1String("importsNormalize")) {
        store->modifyImportDefaults([](ImportDefaults& d) {
            d.audioNormalize.isEnabled = true;
            d.audioNormalize.targetDBFS = -14;
        });
    }
}

// Runs once the QML properties are set, so state_ and categoryCount_ hold their final values. The
// order matters: seed the settings, configure the model, select the section, then play the state's
// steps.
void SettingsWindowPreview::componentComplete()
{
    parts_->reader.state = state_;
    auto settings = std::make_shared<SettingsManager>(
        *parts_->defaults, SettingsManager::Environment{parts_->folder.path().toStdString(), [] {
                                                            return std::optional<ProToolsTemplateContent>();
                                                        }});
    settings->setExportCategories({previewCategory("drums", "Drums", 0xFFE5484D, "Drum Bus", {"Drums"}),
                                   previewCategory("bass", "Bass", 0xFF3E63DD, "Bass Bus", {"Bass"}),
                                   previewCategory("keys", "Keys", 0xFF30A46C, "", {}),
                                   previewCategory("vox", "Vocals", 0xFFF76B15, "Vox Bus", {"Vocals", "Choir"}),
                                   previewCategory("fx", "FX", 0xFF8E4EC6, "", {})});
    // Zero or a negative count keeps the five categories above; a positive one replaces them on
    // both the import and export sides.
    if (categoryCount_ > 0) {
        // Starts from the current defaults so that only the category list changes and the other
        // import settings survive.
        ImportDefaults imports = settings->importDefaults();
        imports.categories.clear();
        std::vector<ExportCategory> exports;
        for (int i = 0; i < categoryCount_; ++i) {
            const std::string n = std::to_string(i + 1);
            // Gives each category its own opaque colour by stepping the three channels at
            // different rates: i = 0 is 0xFF000000, i = 1 is 0xFF030507 and i = 2 is 0xFF060A0E.
            const std::uint32_t argb = 0xFF000000U + static_cast<std::uint32_t>(i) * 0x030507U;
            ImportCategoryDefault category;
            category.id = "category-" + n;
            category.name = "Category " + n;
            category.colorArgb = argb;
            // The number is part of the instrument ids, so they stay unique across categories:
            // kick1 and snare1, then kick2 and snare2.
            category.instruments = {{"kick" + n, "Kick " + n, false}, {"snare" + n, "Snare " + n, true}};
            category.route = "Bus " + n;
            imports.categories.push_back(std::move(category));
            // Uses the same id, name, colour and bus as the import category, so the two tables
            // agree row by row.
            exports.push_back(previewCategory("category-" + n, "Category " + n, argb, "Bus " + n,
                                              {"Folder " + n}));
        }
        settings->setImportDefaults(imports);
        settings->setExportCategories(exports);
    }
    if (state_ == QLatin1String("exportFolders")) {
        settings->setExportCategorySourceMode(ExportCategorySourceMode::folders);
    }
    SettingsWindowServices services;
    services.settings = settings;
    services.routeDiscovery = &parts_->discovery;
    services.templateReader = &parts_->reader;
    services.auth = &parts_->auth;
    services.defaults = parts_->defaults.get();
    // Fixed answers, so the switch in the pane never changes what the machine starts at login.
    services.launchAtLoginEnabled = [] { return true; };
    services.setLaunchAtLogin = [](bool) {};
    services.manualAddress = QUrl(QStringLiteral("https://docs.quenda.app/"));
    services.websiteAddress = QUrl(QStringLiteral("https://quenda.app/"));
    services.hostedFormsBase = QUrl(QStringLiteral("https://forms.example.invalid"));
    services.saveWhenApplicationQuits = false;
    // A function that does nothing, not an empty one: empty would select the application's real
    // global hot keys. The refusals and the output devices below are supplied for the same reason.
    services.suspendHotKeyDispatch = [](bool) {};
    services.refusals = &parts_->refusals;
    services.updater = &parts_->updater;
    services.makeOutputDevices = [] {
        auto source = std::make_shared<sk::audio::FakeOutputDeviceSource>();
        source->setOutputs({{"alsa_output.pci-0000_00_1f.3.analog-stereo", "Built-in Audio", 2, 48000},
                            {"alsa_output.usb-Focusrite_Scarlett", "Scarlett 2i2", 2, 48000},
                            {"bluez_output.headphones", "Headphones", 2, 48000}});
        return std::make_unique<AudioOutputDevices>(source);
    };
    // Makes the store, so the section choice and the store edits below must come after it.
    model_->configure(std::move(services));

    const QString& s = state_;
    // The template and preset states are played on the export section, as are the states whose
    // name begins with "export".
    const bool exporting = s.startsWith(QLatin1String("export")) || s == QLatin1String("reading") ||
                           s == QLatin1String("failed") || s == QLatin1String("warned") ||
                           s == QLatin1String("question") || s == QLatin1String("confirmation") ||
                           s.startsWith(QLatin1String("preset"));
    if (exporting) {
        model_->selectSection(QStringLiteral("export"));
    } else if (s == QLatin1String("shortcutRefused")) {
        // Set before the section is chosen, so the refusal is already there when Shortcuts is
        // shown.
        parts_->refusals.setReasons(
            {{PrintShortcutAction::fullMix, "Another application already uses Alt+Super+F, so it was not registered."}});
        // States beginning with "imports" select nothing here, because the model starts on that
        // section; any other remaining state is itself the section's name.
        model_->selectSection(QStringLiteral("shortcuts"));
    } else if (!s.startsWith(QLatin1String("imports"))) {
        model_->selectSection(s);
    }
    previewImportMode(s);
    const QUrl band = QUrl::fromLocalFile(QStringLiteral("/Templates/Band Template.ptxt"));
    if (s == QLatin1String("confirmation")) {
        // Stops after the pick, which leaves the file waiting for the user's confirmation.
        model_->handleTemplatePick(band);
    } else if (s == QLatin1String("reading") || s == QLatin1String("failed") || s == QLatin1String("warned") ||
               s == QLatin1String("question")) {
        // Reading takes the same two steps as in the window: the pick stores the file, and the
        // confirmation starts the read. "question" then leaves the generate-or-keep choice open,
        // while "warned" answers it below.
        model_->handleTemplatePick(band);
        model_->readConfirmedTemplate();
        if (s == QLatin1String("warned")) {
            // Answered once: the answer's own changes come back through this signal before the
            // question is cleared.
            auto answer = std::make_shared<QMetaObject::Connection>();
            *answer = connect(model_.get(), &SettingsWindowModel::changed, this, [this, answer] {
                if (model_->decisionPresented()) {
                    disconnect(*answer);
                    model_->generateCategories();
                }
            });
        }
    } else if (s == QLatin1String("presetLoaded") || s == QLatin1String("presetRefused")) {
        // Both states save and then load the same file in the temporary folder; only the file name
        // and its extension differ.
        const QString file = parts_->folder.filePath(s == QLatin1String("presetLoaded") ? QStringLiteral("Quenda Preset.vbus")
                                                                                           : QStringLiteral("Band.ptxt"));
        model_->presetBar()->save(QUrl::fromLocalFile(file));
        model_->presetBar()->load(QUrl::fromLocalFile(file));
    }
}

} // namespace quenda::settingswindow
