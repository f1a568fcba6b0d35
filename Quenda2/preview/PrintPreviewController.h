#pragma once

// The preview of one print in the live Pro Tools session: solos or mutes the print's tracks, puts
// Pro Tools' selection on the print's range, rolls the transport, follows it with a clock that is
// checked against the Main Counter, draws the print's clip activity, and afterwards puts the
// session's solos, mutes, selection and playhead back. One per prints list, on the main thread.
//
// Every Pro Tools conversation (start, pause, resume, scrub, restore) runs on one serial work chain
// in the order queued; beside it run the draw and refine tasks, the Main Counter sensor and the
// transport poll. The restore does not need the controller: destroying the controller (leaving
// the prints list) stops the preview and its restore still runs.

#include <Quenda2/model/Print.h>
#include <Quenda2/model/PrintPreview.h>

#include <VeltoProToolsKit/model/PTSLTransportState.h>
#include <VeltoProToolsKit/model/SessionImport.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Clock.h>

#include <chrono>
#include <SystemKit/time/Sleeper.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ptk {
class PTSLClient;
}

namespace quenda {

class DAWWindowOps;
class ProToolsExportSessionViewModel;
struct SampledClip;
struct PrintPreviewShared;

class PrintPreviewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(QString activePrintId READ activePrintIdText NOTIFY activePrintIDChanged)
    Q_PROPERTY(QString panelPrintId READ panelPrintIdText NOTIFY panelPrintIDChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPlayingChanged)
    Q_PROPERTY(QList<qreal> envelope READ envelopeValues NOTIFY envelopeChanged)
    // The clock is not published: the bar re-reads these on every frame while playing, and on
    // clockChanged (every re-anchoring) otherwise.
    Q_PROPERTY(double currentTime READ currentTime NOTIFY clockChanged)
    Q_PROPERTY(double windowDuration READ windowDuration NOTIFY clockChanged)
    Q_PROPERTY(double progress READ progress NOTIFY clockChanged)
    Q_PROPERTY(bool showsPlayhead READ showsPlayhead NOTIFY clockChanged)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
    // Pro Tools could not be reached to undo a preview: the session may still hold its solos or
    // mutes until the restore is retried with the same session open.
    Q_PROPERTY(bool sessionMayHoldPreviewChanges READ sessionMayHoldPreviewChanges NOTIFY pendingRestoreChanged)
    Q_PROPERTY(QString pendingRestoreNotice READ pendingRestoreNotice NOTIFY pendingRestoreChanged)

public:
    enum class Phase { idle, loading, ready, empty, failed };

    // How the transport came to roll: the preview sent the play command (at `at`), or it was
    // rolling already and no command was sent.
    struct TransportStart {
        bool alreadyRolling = false;
        sk::MonotonicInstant at{};
        static TransportStart started(sk::MonotonicInstant at) { return {false, at}; }
        static TransportStart rolling() { return {true, {}}; }
    };

    // The notice shown while a restore is pending.
    static constexpr const char* pendingRestoreText =
        "Pro Tools could not be reached to undo the preview. The session may still hold the preview's solos or "
        "mutes; they are put back when Pro Tools answers again with the same session open.";

    explicit PrintPreviewController(ProToolsExportSessionViewModel* viewModel, sk::Clock& clock = sk::systemClock(),
                                    sk::Sleeper& sleeper = sk::systemSleeper(), QObject* parent = nullptr);
    // Stops a running preview; its restore still runs on the work chain.
    ~PrintPreviewController() override;
    PrintPreviewController(const PrintPreviewController&) = delete;
    PrintPreviewController& operator=(const PrintPreviewController&) = delete;

    // How many restores of previews ended with their controller have still to run. Main thread.
    static int closingRestoresUnderWay();
    // At quit, once the window (and with it every controller) is gone and while the export models
    // still live: runs the event loop until those restores have run, for at most `bound`. False
    // (and a log line) when one could not finish in time.
    static bool settleClosingRestores(std::chrono::milliseconds bound);

    // --- Published state ---
    const std::optional<QUuid>& activePrintID() const { return activePrintID_; }
    Phase phase() const { return phase_; }
    bool isPlaying() const { return isPlaying_; }
    const std::optional<QUuid>& panelPrintID() const { return panelPrintID_; }
    const std::vector<float>& envelope() const { return envelope_; }
    const std::optional<Print>& shownPrint() const { return shownPrint_; }
    bool isPaused() const;
    double currentTime() const;
    double windowDuration() const { return windowDuration_; }
    bool windowHasOrigin() const { return windowHasOrigin_; }
    double windowStart() const { return windowStart_; }
    std::optional<double> windowEnd() const { return windowEnd_; }
    double clockOrigin() const { return clockOrigin_; }
    bool isDrivingTransport() const { return isDrivingTransport_; }
    bool sessionMayHoldPreviewChanges() const;
    QString pendingRestoreNotice() const;
    // What the restore would undo now (for tests and the list's notice).
    std::optional<PreviewIsolationPlan> appliedPlan() const;
    std::optional<std::pair<std::string, std::string>> savedSelection() const;
    bool startedTransport() const;

    // For QML.
    QString phaseName() const;
    QString activePrintIdText() const;
    QString panelPrintIdText() const;
    QList<qreal> envelopeValues() const;
    double progress() const;
    bool showsPlayhead() const { return windowDuration_ > 0; }
    QString clockText() const;

    // --- Operations ---
    void toggle(const Print& print);
    void start(const Print& print);
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    void closePanel(std::optional<QUuid> printID = std::nullopt);
    Q_INVOKABLE void scrub(double fraction);
    // Queues the resume of a paused preview (the list's space key, the row's button).
    Q_INVOKABLE void resume();
    // Queues another attempt of a restore that could not reach Pro Tools.
    Q_INVOKABLE void retryPendingRestore();

    // The same, by print id as QML holds it (looked up in the view model's prints); an empty id
    // closes whatever panel is open.
    Q_INVOKABLE void toggle(const QString& printId);
    Q_INVOKABLE void start(const QString& printId);
    Q_INVOKABLE void closePanel(const QString& printId);

    // What a gallery fixture shows without Pro Tools: the published state written as a preview
    // would leave it (the clock stands at `time`), with nothing queued and no task started. The
    // application's own flows never call it.
    struct GalleryStage {
        Phase phase = Phase::idle;
        std::optional<Print> print{}; // active, and shown in the panel
        bool isPlaying = false;
        std::vector<float> envelope{};
        double windowDuration = 0;
        double time = 0;
        bool pendingRestore = false;
    };
    void stageForGallery(const GalleryStage& stage);

    // Appends a body to the serial work chain; it runs after every body queued before it.
    void enqueueWork(std::function<QCoro::Task<void>()> body);
    // Completes once every body queued so far has run (tests, and the list's teardown).
    QCoro::Task<void> workDrained() const;

    // --- Pure helpers, shared with the tests ---
    // "%d:%02d.%03d" of t seconds, minutes capped at 999.
    static std::string minSecsText(double seconds);
    // The wording of a transport state in the log lines; none: "unreadable".
    static std::string transportText(const std::optional<ptk::PTSLTransportState>& state);
    static bool isRolling(const ptk::PTSLTransportState& state);
    // "%d:%02d" of whole seconds, halves away from zero; "0:00" when not finite or negative.
    static std::string formatTime(double seconds);
    static std::string clockTextFor(double duration, double time);
    // Expands named folders into their members (depth first, each once).
    static std::vector<std::string> expandFolderNames(const std::vector<std::string>& names,
                                                      const std::vector<ptk::Track>& sessionTracks);
    static std::vector<ptk::SessionTrackImport>
    selectArrangementTracks(const std::vector<ptk::SessionTrackImport>& arrangement,
                            const std::vector<std::string>& names);
    static std::vector<ptk::SessionTrackImport>
    excludeArrangementTracks(const std::vector<std::string>& names,
                             const std::vector<ptk::SessionTrackImport>& arrangement);
    static std::string mapKey(const std::string& prefix, const std::vector<std::string>& names);
    static PreviewIsolationPlan inversePlan(const PreviewIsolationPlan& plan);

Q_SIGNALS:
    void phaseChanged();
    void activePrintIDChanged();
    void isPlayingChanged();
    void panelPrintIDChanged();
    void envelopeChanged();
    void clockChanged();
    void pendingRestoreChanged();

private:
    friend struct PrintPreviewShared;

    // Setters publish every assignment.
    void setPhase(Phase phase);
    void setActivePrintID(std::optional<QUuid> id);
    void setPlaying(bool playing);
    void setPanelPrintID(std::optional<QUuid> id);
    void setEnvelope(std::vector<float> envelope);
    void announceClock() { Q_EMIT clockChanged(); }

    void printsChanged(const std::vector<Print>& prints);
    void refreshAfterEdit(const Print& print, bool wasPlaying, bool wasPaused);
    const Print* listedPrint(const QString& printId) const;

    // Starting (PrintPreviewStart.cpp).
    QCoro::Task<void> runPreview(Print print);
    QCoro::Task<void> placeWindow(const Print& print, ptk::PTSLClient& ptsl);
    QCoro::Task<std::optional<double>> selectionStartSeconds(std::optional<std::pair<std::string, std::string>> s);
    QCoro::Task<TransportStart> startTransport(ptk::PTSLClient& ptsl);
    QCoro::Task<void> seek(double offset, ptk::PTSLClient& ptsl);
    void startFollowing();
    void loadEnvelope(const Print& print);
    bool hasTimelineOrigin(const Print& print) const;
    static bool lacksPlainRange(const Print& print);

    // Pause, resume, scrub (PrintPreviewTransport.cpp).
    QCoro::Task<void> pauseTransport();
    QCoro::Task<void> resumePlayback();
    QCoro::Task<void> performScrub(double offset);

    // The clip map and the following (PrintPreviewFollow.cpp).
    QCoro::Task<void> buildClipMap(Print print, std::stop_token stop);
    void applyClipMap(const PrintClipMap& map, const Print& print);
    void startRefine(const PrintClipMap& map, const std::vector<ptk::SessionTrackImport>& heard, const Print& print,
                     const std::string& key);
    QCoro::Task<void> measureClips(std::vector<SampledClip> clips, double duration, int bins, Print print,
                                   std::string key, std::stop_token stop);
    QCoro::Task<std::optional<double>> readMainCounter();
    void startSensor();
    QCoro::Task<void> followCounter(DAWWindowOps* ops, std::stop_token stop);
    QCoro::Task<void> pollTransport(std::stop_token stop);
    std::optional<std::int64_t> currentSampleRate() const;

    std::optional<QUuid> activePrintID_;
    Phase phase_ = Phase::idle;
    bool isPlaying_ = false;
    std::optional<QUuid> panelPrintID_;
    std::vector<float> envelope_;
    QPointer<ProToolsExportSessionViewModel> viewModel_;
    sk::Clock& clock_;
    sk::Sleeper& sleeper_;
    // The work chain's tail and the restore record live here, beside the controller, so that a
    // restore queued by stop() runs even once the controller is gone.
    std::shared_ptr<PrintPreviewShared> shared_;
    sk::TaskHandle<void> pollTask_;
    sk::TaskHandle<void> sensorTask_;
    sk::TaskHandle<void> drawTask_;
    sk::TaskHandle<void> refineTask_;
    std::optional<sk::MonotonicInstant> clockStart_;
    double clockBase_ = 0;
    double frozenTime_ = 0;
    bool isDrivingTransport_ = false;
    bool windowHasOrigin_ = true;
    double windowStart_ = 0;
    std::optional<double> windowEnd_;
    double clockOrigin_ = 0;
    double windowDuration_ = 0;
    std::optional<std::vector<ptk::SessionTrackImport>> cachedArrangement_;
    std::map<std::string, PrintClipMap> cachedMaps_;
    std::optional<std::string> cachedSessionNames_;
    std::optional<Print> shownPrint_;
    QMetaObject::Connection printEdits_;
};

} // namespace quenda
