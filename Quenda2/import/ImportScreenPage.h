#pragma once
// The import screen's session-settings page as the window hosts it: its destination, placement
// and routing steps, the Template Tracks and Sample Rate cards, and the work that keeps the
// screen's model current while the page shows (the stored import defaults, the open session, the
// editor's tempo and tracks, the reads from Pro Tools its choices need). The destination step's
// folder and session file choosers open here and remember their folders. With nothing to read the
// screen's tracks from, it asks the user to open Pro Tools. Main thread.
#include <Quenda2/import/ImportRoutingViewModel.h>
#include <Quenda2/importmodel/ImportDestinationPage.h>
#include <Quenda2/importmodel/ImportNoSourceAlert.h>
#include <Quenda2/importmodel/ImportPlacementViewModel.h>
#include <Quenda2/importmodel/ImportSessionReads.h>

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace sk {
class UserDefaults;
}
namespace quenda::ui {
class FileImportPicker;
}

namespace quenda::importscreen {

class ImportScreenPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* destination READ destination CONSTANT)
    Q_PROPERTY(QObject* placement READ placement CONSTANT)
    Q_PROPERTY(QObject* routing READ routing CONSTANT)
    // The "Open a Pro Tools session" alert; null without a way to launch Pro Tools.
    Q_PROPERTY(QObject* noSourceAlert READ noSourceAlert CONSTANT)
    Q_PROPERTY(bool isImport READ isImport WRITE setIsImport NOTIFY changed)
    Q_PROPERTY(bool showsTemplateTracks READ showsTemplateTracks NOTIFY changed)
    Q_PROPERTY(bool templateIsSet READ templateIsSet NOTIFY changed)
    Q_PROPERTY(bool importsTemplateTracks READ importsTemplateTracks WRITE setImportsTemplateTracks NOTIFY changed)
    Q_PROPERTY(QString templateTracksHelp READ templateTracksHelp NOTIFY changed)
    // The Sample Rate card: "note", "warning" or "" (no card), and its text.
    Q_PROPERTY(QString sampleRateKind READ sampleRateKind NOTIFY changed)
    Q_PROPERTY(QString sampleRateText READ sampleRateText NOTIFY changed)
    // The dropped files are still being gathered, read and recognised.
    Q_PROPERTY(bool isGatheringFiles READ isGatheringFiles NOTIFY changed)

public:
    struct Services {
        std::function<std::vector<ve::Track>()> tracks;
        // The editor `tracks` reads, when it reads one (the routing rows then take in only what
        // each change of its tracks touched).
        const ve::MultiTrackEngine* editor = nullptr;
        std::function<ve::Tempo()> tempo;
        std::function<ImportDefaults()> settings;
        std::function<std::optional<ptk::SessionInfo>()> currentSession;
        std::function<void(const QUuid&, const ve::TrackCategory&)> setTrackCategory;
        std::function<ImportRoutingViewModel::StereoPlan(const sk::FileURL&)> stereoPlan;
        // The reads of the placement step; none: nothing is read from Pro Tools.
        ptk::PTSLClient* ptsl = nullptr;
        DAWRouteDiscovery* discovery = nullptr;
        // Whether a Pro Tools runs now (for the destination's seeding).
        std::function<bool()> proToolsIsRunning;
        // Whether the dropped files are still being gathered.
        std::function<bool()> isGatheringFiles;
        // The choosers; null: the program's own panel.
        ui::FileImportPicker* picker = nullptr;
        // Launches and activates Pro Tools for the no-source alert; null: no alert.
        DAWDetectionService* detection = nullptr;
    };

    // Every reference must outlive the page.
    ImportScreenPage(ProToolsImportSessionViewModel& model, ImportDestinationPage& destination,
                     sk::UserDefaults& defaults, Services services, QObject* parent = nullptr);
    ~ImportScreenPage() override;

    QObject* destination() const { return &destination_.view(); }
    QObject* placement() const { return placement_.get(); }
    QObject* routing() const { return routing_.get(); }
    QObject* noSourceAlert() const { return noSourceAlert_.get(); }
    ImportPlacementViewModel& placementModel() { return *placement_; }
    ImportRoutingViewModel& routingModel() { return *routing_; }

    bool isImport() const { return isImport_; }
    void setIsImport(bool isImport);
    bool showsTemplateTracks() const;
    bool templateIsSet() const;
    bool importsTemplateTracks() const;
    void setImportsTemplateTracks(bool imports);
    QString templateTracksHelp() const;
    QString sampleRateKind() const;
    QString sampleRateText() const;
    bool isGatheringFiles() const { return services_.isGatheringFiles && services_.isGatheringFiles(); }

    // The page came on screen: the stored import defaults, the destination's seed, the open
    // session, the editor's tempo and tracks go to the model; the I/O is read when unknown and the
    // routes are filled in; the placement reads start.
    Q_INVOKABLE void appeared();
    // The page left the screen: every read stops.
    Q_INVOKABLE void disappeared();
    // The open session, the editor's tracks or tempo, or the stored settings changed (the page
    // follows every write to the user defaults itself).
    Q_INVOKABLE void sessionChanged();
    Q_INVOKABLE void tracksChanged();
    Q_INVOKABLE void tempoChanged();
    Q_INVOKABLE void settingsChanged();
    Q_INVOKABLE void gatheringChanged() { emit changed(); }

    // The destination's choosers, shown for `presenter` (an item of the page): a folder for the
    // new session, a ".ptx" session file for Existing Session; each opens in the folder it last
    // chose from.
    Q_INVOKABLE void chooseFolder(QObject* presenter);
    Q_INVOKABLE void chooseSessionFile(QObject* presenter);

signals:
    void changed();
    // The user declined to open Pro Tools: the host goes back to the dashboard.
    void leaveWithoutSource();

private:
    // The parts of the stored import defaults the page hands the model: the folder choice of the
    // placement, the template with the mode and categories, the track presets found.
    void followFolderChoice(const ImportDefaults& defaults);
    void applyTemplateDefaults(const ImportDefaults& defaults);
    void reloadTrackPresets(const ImportDefaults& defaults);
    // The Sample Rate card's kind and text, worked out once per change of what they follow.
    const std::pair<QString, QString>& sampleRateNote() const;
    void refreshPrefill();
    // While the page shows, a new destination reads the I/O if it is unknown and a new destination
    // or set of route choices fills the routes in again.
    void followRouteInputs();
    void rememberRouteInputs();

    ProToolsImportSessionViewModel& model_;
    ImportDestinationPage& destination_;
    sk::UserDefaults& defaults_;
    Services services_;
    std::unique_ptr<ImportSessionReads> reads_;
    std::unique_ptr<ImportPlacementViewModel> placement_;
    std::unique_ptr<ImportRoutingViewModel> routing_;
    std::unique_ptr<ImportNoSourceAlert> noSourceAlert_;
    bool isImport_ = true;
    bool shown_ = false;
    std::optional<DestinationType> seenDestination_;
    std::vector<RouteOutput> seenRouteChoices_;
    bool followingRouteInputs_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    mutable std::optional<std::pair<QString, QString>> sampleRateNote_;
};

} // namespace quenda::importscreen
