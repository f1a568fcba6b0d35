#pragma once
// The destination step's actions and texts: the destination types offered, opening the chosen
// session file or creating the planned session in Pro Tools, the re-read of the I/O after either
// (route rescan, prefill, template check), the routing step's refresh, and the status lines.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <VeltoProToolsKit/model/SessionInfo.h>

#include <QObject>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

class SessionManager;

// What the step asks of session management: the session open in Pro Tools, and opening or
// preparing a destination there (both wait until the session can be read).
class ImportSessionOpening {
public:
    virtual ~ImportSessionOpening() = default;
    virtual std::optional<ptk::SessionInfo> currentSession() const = 0;
    virtual QCoro::Task<void> openSession(std::filesystem::path url) = 0;
    virtual QCoro::Task<void> prepareDestination(ImportDestination destination) = 0;
};

// The session manager as the step uses it.
class SessionManagerOpening final : public ImportSessionOpening {
public:
    explicit SessionManagerOpening(SessionManager& manager) : manager_(manager) {}
    std::optional<ptk::SessionInfo> currentSession() const override;
    QCoro::Task<void> openSession(std::filesystem::path url) override;
    QCoro::Task<void> prepareDestination(ImportDestination destination) override;

private:
    SessionManager& manager_;
};

class ImportDestinationStep : public QObject {
    Q_OBJECT

public:
    // A status line: its text and whether it is a warning, a done state or a note.
    struct Status {
        enum class Kind { none, warning, done, waiting, note };
        Kind kind = Kind::none;
        std::string text;
        bool operator==(const Status&) const = default;
    };
    using TracksSource = std::function<std::vector<ve::Track>()>;
    using CategoriesSource = std::function<std::vector<ImportCategoryDefault>()>;

    ImportDestinationStep(ProToolsImportSessionViewModel& model, ImportSessionOpening& sessions,
                          DAWRouteDiscovery& discovery, TracksSource tracks, CategoriesSource categories,
                          QObject* parent = nullptr);

    bool isOpeningExistingSession = false;
    std::optional<std::string> existingSessionError;
    bool isCreatingPlannedSession = false;
    std::optional<std::string> plannedSessionError;
    std::optional<std::string> rescanNotice;

    // Current Session only while a session is open.
    std::vector<DestinationType> destinationChoices() const;
    // The step's texts, derived from the model and the state above.
    Status creationStatus() const;
    Status openStatus() const;
    std::string templateStatus() const;
    std::string currentSessionStatus() const;
    bool canCreate() const;
    std::string createTooltip() const;
    // The name or folder changed: an old creation failure no longer applies.
    void plannedSessionFileChanged();
    void existingSessionPicked(std::filesystem::path url);

    QCoro::Task<void> openChosenSession(std::filesystem::path url);
    QCoro::Task<void> createPlannedSession(ImportDestination destination);
    QCoro::Task<void> refreshAfterOpening();
    QCoro::Task<void> rescanSessionIO();
    void seedDestinationFromSession(const std::optional<ptk::SessionInfo>& session);

signals:
    void changed();

private:
    // Opening and creating alike: `busy` set while `action` runs and the I/O is read again after
    // it; a failure logged after `failureLog` (a literal, as the log takes) and kept in `error`.
    template <std::size_t N>
    QCoro::Task<void> runSessionAction(bool& busy, std::optional<std::string>& error,
                                       std::function<QCoro::Task<void>()> action, const char (&failureLog)[N]);
    QCoro::Task<bool> rescanAndPrefill();

    ProToolsImportSessionViewModel& model_;
    ImportSessionOpening& sessions_;
    DAWRouteDiscovery& discovery_;
    TracksSource tracks_;
    CategoriesSource categories_;
};

} // namespace quenda
