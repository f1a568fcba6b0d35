#pragma once

// What a long operation is doing now: the phase text, a bar with a percentage when the progress
// is known (a spinner when it is not), and an explanation that appears once one phase has
// lasted 8 seconds. The QML component (qml/OperationProgressHeader.qml) lays it out.

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Sleeper.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>
#include <string>

namespace quenda::ui {

// The header's percentage text, "13%"; none while the progress is unknown. A fraction that is
// not a number counts as unknown: the header then shows the spinner, not a made-up figure.
std::optional<std::string> operationPercentText(std::optional<double> fraction);

// The header's one spoken label: the phase; "<percent> percent" when a fraction is known; the
// elaboration when it is shown; joined by ". ".
std::string operationProgressAccessibilityLabel(const std::string& phase, std::optional<double> fraction,
                                                const std::optional<std::string>& shownElaboration);

class OperationProgressHeaderModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString phase READ phase WRITE setPhase NOTIFY phaseChanged)
    // A number from 0 to 1, or undefined while the progress is not known.
    Q_PROPERTY(
        QVariant fraction READ fractionVariant WRITE setFractionVariant RESET resetFraction NOTIFY fractionChanged)
    // Undefined (or empty) when the operation has nothing to explain.
    Q_PROPERTY(
        QString elaboration READ elaboration WRITE setElaboration RESET resetElaboration NOTIFY elaborationChanged)
    Q_PROPERTY(bool isTakingLong READ isTakingLong NOTIFY isTakingLongChanged)
    // Whether the header is on screen: its timer runs only then, and starts over on each return.
    Q_PROPERTY(bool active READ isOnScreen WRITE setOnScreen NOTIFY onScreenChanged)
    // For the gallery's fixtures: drawn as though the phase had lasted 8 seconds already.
    Q_PROPERTY(bool previewTakingLong READ previewTakingLong WRITE setPreviewTakingLong NOTIFY isTakingLongChanged)

    Q_PROPERTY(bool showsBar READ showsBar NOTIFY fractionChanged)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY fractionChanged)
    Q_PROPERTY(double barValue READ barValue NOTIFY fractionChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY fractionChanged)
    Q_PROPERTY(bool showsElaboration READ showsElaboration NOTIFY showsElaborationChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY accessibleLabelChanged)
    // Layout constants and the ease of the elaboration (seconds).
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double barSpacing READ barSpacing CONSTANT)
    Q_PROPERTY(double phaseSpacing READ phaseSpacing CONSTANT)
    Q_PROPERTY(double spinnerSize READ spinnerSize CONSTANT)
    Q_PROPERTY(double elaborationFadeSeconds READ elaborationFadeSeconds CONSTANT)

public:
    // How long one phase stays before the elaboration shows.
    static constexpr std::chrono::seconds slowPhaseDelay{8};

    // The slow-phase timer sleeps on `sleeper` (tests pass virtual time). Headers made by QML
    // take the sleeper set with setSleeperForNewHeaders, the real one unless a test set another.
    explicit OperationProgressHeaderModel(QObject* parent = nullptr);
    OperationProgressHeaderModel(sk::Sleeper& sleeper, QObject* parent = nullptr);
    ~OperationProgressHeaderModel() override;

    // Returns the sleeper it replaces; null restores the real one.
    static sk::Sleeper* setSleeperForNewHeaders(sk::Sleeper* sleeper);

    QString phase() const { return phase_; }
    void setPhase(const QString& phase);
    std::optional<double> fraction() const { return fraction_; }
    void setFraction(std::optional<double> fraction);
    QVariant fractionVariant() const;
    void setFractionVariant(const QVariant& fraction);
    void resetFraction() { setFraction(std::nullopt); }
    QString elaboration() const { return elaboration_; }
    void setElaboration(const QString& elaboration);
    void resetElaboration() { setElaboration({}); }
    bool isTakingLong() const { return isTakingLong_ || previewTakingLong_; }
    bool previewTakingLong() const { return previewTakingLong_; }
    void setPreviewTakingLong(bool preview);

    bool showsBar() const;
    bool showsSpinner() const { return !showsBar(); }
    double barValue() const;
    QString percentText() const;
    bool showsElaboration() const { return isTakingLong() && !elaboration_.isEmpty(); }
    QString accessibleLabel() const;

    static double spacing() { return 6; }
    static double barSpacing() { return 12; }
    static double phaseSpacing() { return 8; }
    static double spinnerSize() { return 16; } // the small circular indicator
    static double elaborationFadeSeconds() { return 0.2; }

    // The header is on screen: the timer of the current phase starts. QML headers appear when
    // their component is complete (unless `active` was set false); C++ owners call it once
    // their header is set up.
    void appear();
    // The header left the screen: the timer stops (the destructor does the same).
    void disappear();
    bool isOnScreen() const { return onScreen_; }
    void setOnScreen(bool onScreen);

    void classBegin() override { completing_ = true; }
    void componentComplete() override;

Q_SIGNALS:
    void phaseChanged();
    void fractionChanged();
    void elaborationChanged();
    void isTakingLongChanged();
    void showsElaborationChanged();
    void accessibleLabelChanged();
    void onScreenChanged();

private:
    void restartSlowPhaseTimer();
    void setTakingLong(bool value);
    void announceTakingLong(bool wasTakingLong, bool showedElaboration);
    static QCoro::Task<void> runSlowPhaseTimer(QPointer<OperationProgressHeaderModel> self, sk::Sleeper& sleeper,
                                               std::stop_token stop);

    sk::Sleeper& sleeper_;
    QString phase_;
    std::optional<double> fraction_;
    QString elaboration_;
    bool isTakingLong_ = false;
    bool onScreen_ = false;
    bool completing_ = false;
    bool previewTakingLong_ = false;
    bool wantsOnScreen_ = true; // what QML asked for while the component was being completed
    sk::TaskHandle<void> slowPhaseTimer_;
};

} // namespace quenda::ui
