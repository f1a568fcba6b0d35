#pragma once

// The zoom chip's feedback: a tap when a slider's value arrives at either end of its range, and
// for the vertical slider one more when it crosses the natural height (1.0). The chip hands every
// change of the two values here, whoever made it; the taps go to the installed haptic performer
// (there is none on this desktop; tests count them).

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quenda::editsession {

class EditorZoomChipModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double pointsPerSecond READ pointsPerSecond WRITE setPointsPerSecond NOTIFY pointsPerSecondChanged)
    Q_PROPERTY(double verticalZoom READ verticalZoom WRITE setVerticalZoom NOTIFY verticalZoomChanged)
    Q_PROPERTY(double zoomFrom MEMBER zoomFrom_ NOTIFY rangesChanged)
    Q_PROPERTY(double zoomTo MEMBER zoomTo_ NOTIFY rangesChanged)
    Q_PROPERTY(double verticalZoomFrom MEMBER verticalZoomFrom_ NOTIFY rangesChanged)
    Q_PROPERTY(double verticalZoomTo MEMBER verticalZoomTo_ NOTIFY rangesChanged)

public:
    using QObject::QObject;

    double pointsPerSecond() const { return pointsPerSecond_.value_or(0); }
    double verticalZoom() const { return verticalZoom_.value_or(0); }
    // The first value only sets where the slider starts; every later change may tap: the range's
    // ends for both, and for the vertical one a crossing of 1.0 first (a change that does both
    // gives two taps).
    void setPointsPerSecond(double value);
    void setVerticalZoom(double value);

signals:
    void pointsPerSecondChanged();
    void verticalZoomChanged();
    void rangesChanged();

private:
    std::optional<double> pointsPerSecond_;
    std::optional<double> verticalZoom_;
    double zoomFrom_ = 2;
    double zoomTo_ = 750;
    double verticalZoomFrom_ = 0.5;
    double verticalZoomTo_ = 4;
};

} // namespace quenda::editsession
