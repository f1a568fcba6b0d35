#pragma once

// The material the guided tour works on: three demo sessions downloaded as zip packs and expanded
// under the data folder ("Quenda2/DemoMaterials/v2"), and ten demo audio files copied from the
// program's resources; what lies on disk, which session belongs to a tour block, and opening it in
// Pro Tools. One preparation at a time; every run starts at notStarted and finds what earlier
// runs left. Main thread.

#include <Quenda2/onboarding/DemoPackArchive.h>
#include <Quenda2/onboarding/DemoPackFetcher.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QUrl>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sk {
class Actor;
}

namespace quenda::onboarding {

class DemoMaterials : public QObject {
    Q_OBJECT
    Q_PROPERTY(int stateKind READ stateKind NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)

public:
    struct State {
        enum class Kind { notStarted, downloading, unpacking, ready, failed };
        Kind kind = Kind::notStarted;
        double progress = 0;   // downloading
        bool fallback = false; // ready
        std::string message;   // failed
        bool operator==(const State& other) const;

        static State of(Kind kind);
        static State downloadingAt(double progress);
        static State readyWith(bool fallback);
    };

    struct Inventory {
        std::vector<std::filesystem::path> importAudio;
        std::optional<std::filesystem::path> importSession;
        std::optional<std::filesystem::path> organizeSession;
        std::optional<std::filesystem::path> exportSession;
        bool operator==(const Inventory&) const = default;
    };

    struct Services {
        std::filesystem::path folder;
        // The three pack addresses in download order (import, organise, export); none where the
        // address cannot be formed.
        std::array<std::optional<QUrl>, 3> packURLs;
        DemoPackFetching* fetcher = nullptr;
        // The file of a demo audio resource by its name (without "m4a"), none when it is missing.
        std::function<std::optional<std::filesystem::path>(const std::string& name)> demoAudio;
        // Opens a demo session in the Pro Tools the workspace knows.
        std::function<void(const std::filesystem::path& session)> openSession;
        DemoPackLimits limits;
    };

    explicit DemoMaterials(Services services, QObject* parent = nullptr);
    ~DemoMaterials() override;

    // The data folder's "Quenda2/DemoMaterials/v2"; not created.
    static std::filesystem::path defaultFolder();
    // The packs' object paths below the storage base address.
    static std::array<std::optional<QUrl>, 3> packURLs(const QString& storageBase);
    static const std::array<std::string, 10>& demoAudioNames();

    const State& state() const { return state_; }
    const Inventory& inventory() const { return inventory_; }
    const std::filesystem::path& folder() const { return services_.folder; }
    int stateKind() const { return static_cast<int>(state_.kind); }
    double progress() const { return state_.progress; }
    // The running preparation, for tests that wait for its end.
    const sk::TaskHandle<void>& downloadTask() const { return downloadTask_; }

    void prepareIfNeeded();
    std::optional<std::filesystem::path> itemURL(const std::string& blockID) const;
    // Opens the block's session through the session manager, only a regular ".ptx" file whose
    // resolved path lies inside the demo folder.
    void openItem(const std::string& blockID) const;

    // The walks of the folder tree (blocking).
    static std::vector<std::filesystem::path> findFiles(const std::filesystem::path& folder,
                                                        const std::set<std::string>& extensions);
    static std::optional<std::filesystem::path> firstSession(const std::filesystem::path& folder);
    static bool containsSession(const std::filesystem::path& folder);
    static Inventory buildInventory(const std::filesystem::path& root);

signals:
    void stateChanged();

private:
    QCoro::Task<void> prepare(std::stop_token stop);
    QCoro::Task<bool> placePack(std::size_t position, QUrl address, std::filesystem::path destination,
                                std::stop_token stop);
    QCoro::Task<void> reloadInventory();
    void setState(State state);

    Services services_;
    State state_;
    Inventory inventory_;
    sk::TaskHandle<void> downloadTask_;
    std::unique_ptr<sk::Actor> worker_;
};

} // namespace quenda::onboarding
