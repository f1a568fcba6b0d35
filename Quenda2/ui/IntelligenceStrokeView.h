#pragma once

// The animated glowing outline of a shape (IntelligenceStrokeView.qml draws it): the shape's
// border as stacked strokes, one layer per pair of line width and blur radius, each filled with an
// angular gradient over the current stops and blurred by its radius. While the outline is shown
// the stops are replaced by a new result of the gradient generator every update interval, until
// it is hidden or goes; each layer animates the change over its own duration. With reduced motion
// there is no glow at all (and nothing updates).
//
// The outline is a rounded rectangle of a corner radius (a capsule when the radius reaches half the
// shorter side). The sleeper is injected so that tests drive the updates on virtual time.

#include <Quenda2/model/Palettes.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <stop_token>
#include <vector>

namespace sk {
class Sleeper;
}

namespace quenda::ui {

class IntelligenceStrokeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList lineWidths READ lineWidthsForQml WRITE setLineWidthsFromQml NOTIFY layersChanged)
    Q_PROPERTY(QVariantList blurs READ blursForQml WRITE setBlursFromQml NOTIFY layersChanged)
    // Seconds between two arrangements of the stops.
    Q_PROPERTY(double updateInterval READ updateInterval WRITE setUpdateInterval NOTIFY updateIntervalChanged)
    // Seconds, one per layer in order.
    Q_PROPERTY(QVariantList animationDurations READ animationDurationsForQml WRITE setAnimationDurationsFromQml NOTIFY
                   layersChanged)
    // The outline is on screen (the view is shown); the updates run only then.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY shownChanged)
    Q_PROPERTY(bool showsGlow READ showsGlow NOTIFY shownChanged)
    // [{ lineWidth, blur, duration (ms), padding, blurRadius, blurSamples, blurDeviation }]:
    // padding is the room the blurred stroke needs around the outline; the blur's kernel is at
    // most 16 pixels each way (what the Gaussian blur effect takes), with the deviation the radius.
    Q_PROPERTY(QVariantList layers READ layersForQml NOTIFY layersChanged)
    // The current stops as generated: [{ position, color }], clockwise from the trailing edge.
    Q_PROPERTY(QVariantList stops READ stopsForQml NOTIFY stopsChanged)
    // The same stops for Qt's conical gradient (counter-clockwise), always `stopSlots` of them.
    Q_PROPERTY(QVariantList conicalStops READ conicalStopsForQml NOTIFY stopsChanged)
    Q_PROPERTY(int stopSlots READ stopSlots CONSTANT)

public:
    using GradientGenerator = std::function<std::vector<GradientStop>()>;

    struct Layer {
        double lineWidth = 0;
        double blur = 0;
        std::chrono::milliseconds duration{0};
        bool operator==(const Layer&) const = default;
    };
    // One layer per pair of line width and blur (the shorter list decides); layer i animates over
    // duration i, or over the last duration when there are fewer, or at once when there are none.
    static std::vector<Layer> layersFor(const std::vector<double>& lineWidths, const std::vector<double>& blurs,
                                        const std::vector<double>& durationsInSeconds);
    // The room a layer's blurred stroke takes outside the outline: half the line and the blur's
    // kernel, whole pixels.
    static double paddingFor(const Layer& layer);
    // The Gaussian blur effect's kernel radius (whole pixels, 0 to 16) and deviation for a blur.
    static int blurKernelRadius(double blur);
    static double blurDeviation(double blur);

    // How many stops the view's gradients hold; fewer stops are padded with the last one.
    static constexpr int stopSlots() { return 8; }
    // Qt's conical gradient runs counter-clockwise where the angular gradient runs clockwise: a
    // stop at location p goes to 1 - p, the order reversed; then padded to `slotCount` with the last
    // stop (transparent when there is none).
    static std::vector<GradientStop> conicalStopsFor(const std::vector<GradientStop>& stops, int slotCount);

    // The SVG path of a stroke of `lineWidth` centred on the outline of a width x height rounded
    // rectangle of `cornerRadius`, as a ring (outer and inner outline; fill it even-odd), shifted
    // by `offset` on both axes.
    static QString ringPath(double width, double height, double cornerRadius, double lineWidth, double offset);

    // The palette's Display P3 arrangement, on real time.
    explicit IntelligenceStrokeModel(QObject* parent = nullptr);
    IntelligenceStrokeModel(GradientGenerator generator, sk::Sleeper& sleeper, QObject* parent = nullptr);
    ~IntelligenceStrokeModel() override;

    const std::vector<double>& lineWidths() const { return lineWidths_; }
    void setLineWidths(std::vector<double> values);
    const std::vector<double>& blurs() const { return blurs_; }
    void setBlurs(std::vector<double> values);
    double updateInterval() const { return updateInterval_; }
    void setUpdateInterval(double seconds);
    const std::vector<double>& animationDurations() const { return animationDurations_; }
    void setAnimationDurations(std::vector<double> seconds);
    bool shown() const { return shown_; }
    void setShown(bool shown);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    bool showsGlow() const { return shown_ && !reduceMotion_; }

    std::vector<Layer> layers() const;
    const std::vector<GradientStop>& currentStops() const { return stops_; }
    // The running update loop (empty or finished while nothing updates).
    const sk::TaskHandle<void>& updateTask() const { return updateTask_; }

    // For QML.
    QVariantList lineWidthsForQml() const;
    void setLineWidthsFromQml(const QVariantList& values);
    QVariantList blursForQml() const;
    void setBlursFromQml(const QVariantList& values);
    QVariantList animationDurationsForQml() const;
    void setAnimationDurationsFromQml(const QVariantList& values);
    QVariantList layersForQml() const;
    QVariantList stopsForQml() const;
    QVariantList conicalStopsForQml() const;
    Q_INVOKABLE QString ringPathFor(double width, double height, double cornerRadius, double lineWidth,
                                    double offset) const
    {
        return ringPath(width, height, cornerRadius, lineWidth, offset);
    }

signals:
    void layersChanged();
    void updateIntervalChanged();
    void shownChanged();
    void stopsChanged();

private:
    void replaceStops();
    void restartUpdates();
    static QCoro::Task<void> runUpdates(QPointer<IntelligenceStrokeModel> self, sk::Sleeper* sleeper,
                                        std::chrono::nanoseconds interval, std::stop_token stop);

    GradientGenerator generator_;
    sk::Sleeper* sleeper_;
    std::vector<double> lineWidths_;
    std::vector<double> blurs_;
    std::vector<double> animationDurations_;
    double updateInterval_ = 0.4;
    bool shown_ = false;
    bool reduceMotion_ = false;
    std::vector<GradientStop> stops_;
    sk::TaskHandle<void> updateTask_;
};

} // namespace quenda::ui
