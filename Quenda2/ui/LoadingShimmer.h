#pragma once

// A shimmer over content that is still loading: the content shows as grey rounded placeholder
// shapes and, unless motion is reduced, a light band one third of the width wide sweeps across
// them from beyond the leading edge to beyond the trailing edge, again and again. The whole is
// hidden from accessibility. The band's leading edge sits at width x phase; the phase runs from
// -1.0 to 1.5 linearly in 1.1 s, repeating without reversing, so a 300 wide shimmer moves its
// 100 wide band from x = -300 to x = 450.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class LoadingShimmerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Whether the shimmer is applied at all; off, the content is shown unchanged.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    // The width of the shimmered content.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    // Animated from the view between startPhase and endPhase.
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(bool redacted READ redacted NOTIFY changed)
    Q_PROPERTY(bool showsBand READ showsBand NOTIFY changed)
    Q_PROPERTY(double bandWidth READ bandWidth NOTIFY changed)
    Q_PROPERTY(double bandX READ bandX NOTIFY phaseChanged)
    Q_PROPERTY(double startPhase READ startPhase CONSTANT)
    Q_PROPERTY(double endPhase READ endPhase CONSTANT)
    Q_PROPERTY(int phaseDuration READ phaseDuration CONSTANT)
    Q_PROPERTY(QColor bandClearColor READ bandClearColor CONSTANT)
    Q_PROPERTY(QColor bandPeakColor READ bandPeakColor CONSTANT)
    Q_PROPERTY(QColor placeholderColor READ placeholderColor CONSTANT)
    Q_PROPERTY(double placeholderRadius READ placeholderRadius CONSTANT)

public:
    explicit LoadingShimmerModel(QObject* parent = nullptr);

    static double bandWidthFor(double width) { return width / 3.0; }
    static double bandLeadingEdge(double width, double phase) { return width * phase; }
    // The sweep starts when the shimmer appears, only while motion is not reduced; once started
    // it is not stopped by a later change of reduce motion (the band is only hidden).
    static bool animatesOnAppear(bool active, bool reduceMotion) { return active && !reduceMotion; }
    static double startPhase() { return -1.0; }
    static double endPhase() { return 1.5; }
    static int phaseDuration() { return 1100; }
    static QColor bandClearColor() { return QColor(255, 255, 255, 0); }
    // White at opacity 0.35 in the middle of the band.
    static QColor bandPeakColor() { return QColor::fromRgbF(1, 1, 1, 0.35f); }
    // The placeholder shapes: the label colour of the dark appearance, faint.
    static QColor placeholderColor();
    static double placeholderRadius() { return 4; }

    bool active() const { return active_; }
    // Turning the shimmer on (again) starts a new sweep from startPhase.
    void setActive(bool active);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    double width() const { return width_; }
    void setWidth(double width);
    double phase() const { return phase_; }
    void setPhase(double phase);

    bool redacted() const { return active_; }
    bool showsBand() const { return active_ && !reduceMotion_; }
    double bandWidth() const { return bandWidthFor(width_); }
    double bandX() const { return bandLeadingEdge(width_, phase_); }
    Q_INVOKABLE bool animatesOnAppear() const { return animatesOnAppear(active_, reduceMotion_); }

signals:
    void changed();
    void phaseChanged();

private:
    bool active_ = false;
    bool reduceMotion_ = false;
    double width_ = 0;
    double phase_ = startPhase();
};

} // namespace quenda::ui
