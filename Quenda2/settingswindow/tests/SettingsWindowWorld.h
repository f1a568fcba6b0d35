/*
 * Builds a settings window model whose services are replaced by in-process fakes that record calls
 * or hold state a test can read and set. The base world fills a services struct with pointers to
 * its own members, lets the caller alter it, and only then configures the model. A second world
 * wraps the first and swaps in the real settings manager over a temporary folder, with a write
 * function that can be told to fail. Both rely on member order, since the model keeps using
 * objects declared before it.
 */
#pragma once

// A settings window model over fakes: the settings backend, a session manager on virtual time,
// held route and template reads, a simulated account and in-memory stored values.

#include "SettingsWindowFakes.h"
#include "session/tests/SessionFakes.h"
#include "settings/tests/RecordingSettings.h"

#include <Quenda2/account/MockAuthManager.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/LogFileSink.h>
#include <Quenda2/platform/SparkleUpdater.h>
#include <Quenda2/platform/hotkeys/PrintShortcutRefusals.h>
#include <Quenda2/recognition/AudioOutputDevices.h>
#include <Quenda2/settings/SettingsManager.h>

#include <SystemKit/audio/OutputDevices.h>
#include <Quenda2/settingswindow/SettingsWindowModel.h>
#include <Quenda2/signin/LinkOpener.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <system_error>

namespace quenda::test {

using settingswindow::SettingsWindowModel;
using settingswindow::SettingsWindowServices;

// Sets only the id and the name; every other field keeps the default that ExportCategory gives it.
inline ExportCategory exportCategoryNamed(std::string id, std::string name)
{
    ExportCategory c;
    c.id = std::move(id);
    c.categoryName = std::move(name);
    return c;
}

// Holds the automatic flag as plain state, starting on, and only counts manual checks, so two
// calls to checkNow leave `checks` at 2.
struct RecordingUpdater final : UpdaterService {
    bool automatic = true;
    int checks = 0;
    bool automaticChecks() const override { return automatic; }
    void setAutomaticChecks(bool enabled) override { automatic = enabled; }
    void checkNow() override { ++checks; }
};

// The log export: fails with `failure` when set, else records the destination.
struct RecordingLogs final : DiagnosticsLogging {
    std::string failure;
    std::vector<std::filesystem::path> exported;
    void start() override {}
    QCoro::Task<void> exportLogs(std::filesystem::path destination) override
    {
        // As this is a coroutine, the error is kept in the returned task and reaches the caller
        // when the task is awaited, not at the call. A failed export leaves `exported` unchanged.
        if (!failure.empty()) {
            throw CoreError::automationFailed(failure);
        }
        exported.push_back(destination);
        co_return;
    }
};

// Web addresses the window would open in the browser.
struct RecordingLinks final : signin::LinkOpener {
    std::vector<QUrl> opened;
    void open(const QUrl& url) override { opened.push_back(url); }
};

// Members are destroyed in reverse order, so `model` stays last: it goes before the fakes whose
// raw pointers it was given. `session` comes first because `auth` is constructed with its clock.
struct WindowWorld {
    SessionManagerFixture session;
    HeldRouteDiscovery discovery;
    HeldTemplateReader reader;
    MockAuthManager auth{0, session.time};
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    std::shared_ptr<RecordingSettings> settings = std::make_shared<RecordingSettings>();
    bool loginItem = false;
    PrintShortcutRefusals refusals;
    RecordingUpdater updater;
    RecordingLogs logs;
    // Every suspend or resume request in call order; one suspension followed by a resume reads
    // {true, false}.
    std::vector<bool> suspensions;
    RecordingLinks links;
    SettingsWindowModel model;

    // `adjust` changes the services before the model is configured with them.
    explicit WindowWorld(const std::function<void(SettingsWindowServices&)>& adjust = {})
    {
        // Filled before configure, so the model finds both categories from the start.
        settings->categories = {exportCategoryNamed("drums", "Drums"), exportCategoryNamed("bass", "Bass")};
        SettingsWindowServices services;
        services.settings = settings;
        services.sessionManager = &session.manager;
        services.routeDiscovery = &discovery;
        services.templateReader = &reader;
        services.auth = &auth;
        services.defaults = defaults.get();
        services.sleeper = &session.time;
        services.launchAtLoginEnabled = [this] { return loginItem; };
        services.setLaunchAtLogin = [this](bool on) { loginItem = on; };
        services.manualAddress = QUrl(QStringLiteral("http://127.0.0.1:9/docs/"));
        services.websiteAddress = QUrl(QStringLiteral("https://quenda.example/"));
        services.links = &links;
        services.hostedFormsBase = QUrl(QStringLiteral("http://127.0.0.1:9/forms/"));
        services.saveWhenApplicationQuits = false;
        services.refusals = &refusals;
        services.updater = &updater;
        services.logs = &logs;
        // Each call builds a new source with the same two outputs, so devices made by separate
        // calls share no state.
        services.makeOutputDevices = [] {
            auto source = std::make_shared<sk::audio::FakeOutputDeviceSource>();
            source->setOutputs({{"alsa_output.pci-0000_00_1f.3.analog-stereo", "Built-in Audio", 2, 48000},
                                {"alsa_output.usb-Focusrite_Scarlett", "Scarlett 2i2", 2, 48000}});
            return std::make_unique<AudioOutputDevices>(source);
        };
        services.suspendHotKeyDispatch = [this](bool on) { suspensions.push_back(on); };
        // An empty function tests false and is skipped. Running after all the assignments above
        // lets the caller replace any of them.
        if (adjust) {
            adjust(services);
        }
        model.configure(std::move(services));
    }
    // Runs while all members are still alive: held template reads are let go first, then the
    // session's clock runs the work they resume, before the model is destroyed.
    ~WindowWorld() { reader.release(); session.time.runUntilIdle(); }
};

// The window over the real settings backend and a settings file whose disk refuses writes with
// `diskError` while it is set; the store's waits and the file's retries on one virtual time.
struct UnwritableSettingsWorld {
    static constexpr const char* domain = "com.example.settings";
    QTemporaryDir folder;
    sk::VirtualTime time;
    std::error_code diskError;
    // Counts attempts, including refused ones: two refusals and then a success give 3.
    int writes = 0;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::open(
        domain, folder.path(),
        {.sleeper = &time, .writeFile = [this](const QString& path, std::span<const std::uint8_t> bytes) {
             ++writes;
             return diskError ? diskError : sk::UserDefaults::writeFilePrivately(path, bytes);
         }});
    // Needs `folder`, `time` and `defaults` already built, because the callback uses them during
    // construction. The model then bypasses the window's own `settings` and `defaults`, and its
    // sleeper is this struct's `time`, not `window.session.time`; advance this one to pass the
    // store's waits.
    WindowWorld window{[this](SettingsWindowServices& services) {
        services.defaults = defaults.get();
        services.settings = std::make_shared<SettingsManager>(*defaults, environment());
        services.sleeper = &time;
    }};

    SettingsManager::Environment environment() const
    {
        return {.applicationSupportDirectory = folder.path().toStdString(), .bakedContent = [] {
                    return std::optional<ProToolsTemplateContent>();
                }};
    }
    // The settings as the next launch reads them from the file.
    std::vector<ExportCategory> exportCategoriesAfterRelaunch() const
    {
        // A second store on the same domain and folder, opened without the failing write function,
        // so changes still held only in `defaults` do not show up here.
        auto relaunched = sk::UserDefaults::open(domain, folder.path());
        return SettingsManager(*relaunched, environment()).exportCategories();
    }
};

} // namespace quenda::test
