/*
 * Turns line widths, blurs and durations into stroke layers, and a generator's gradient stops into
 * the form QML draws. Layers are computed afresh from the three stored lists on each read, while
 * the stops are stored and replaced by a coroutine loop. Changes to the interval, visibility or
 * reduced motion go through restartUpdates, which cancels the running loop before it decides
 * whether to start another. The loop sleeps, checks that the model still exists, then replaces the
 * stops and signals. The geometry and blur helpers are static and depend on their arguments alone.
 */
#include <Quenda2/ui/IntelligenceStrokeView.h>

#include <Quenda2/ui/GlowPalette.h>

#include <SystemKit/time/Sleeper.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenda::ui {

namespace {

std::vector<double> strokeNumbersFromQml(const QVariantList& values)
{
    std::vector<double> numbers;
    numbers.reserve(static_cast<std::size_t>(values.size()));
    for (const QVariant& value : values) {
        // A value that cannot be converted becomes 0 and is not dropped, so later entries keep
        // their index and still pair with the right width, blur or duration.
        numbers.push_back(value.toDouble());
    }
    return numbers;
}

QVariantList strokeNumbersForQml(const std::vector<double>& numbers)
{
    QVariantList values;
    for (const double number : numbers) {
        values.push_back(number);
    }
    return values;
}

// One number of an SVG path in the C locale, without a trailing ".0" for whole numbers.
QString strokePathNumber(double value)
{
    return QString::number(value, 'g', 12);
}

} // namespace

std::vector<IntelligenceStrokeModel::Layer>
IntelligenceStrokeModel::layersFor(const std::vector<double>& lineWidths, const std::vector<double>& blurs,
                                   const std::vector<double>& durationsInSeconds)
{
    std::vector<Layer> layers;
    const std::size_t count = std::min(lineWidths.size(), blurs.size());
    for (std::size_t index = 0; index < count; ++index) {
        double seconds = 0;
        if (!durationsInSeconds.empty()) {
            // Indexes past the end reuse the last duration: widths {4, 6, 8}, blurs {0, 5} and
            // durations {0.5} give two layers, both of 500 ms.
            seconds = durationsInSeconds[std::min(index, durationsInSeconds.size() - 1)];
        }
        // A negative duration counts as 0, and rounding keeps a product that lands just under a
        // whole millisecond from losing one.
        const auto milliseconds = static_cast<long long>(std::round(std::max(0.0, seconds) * 1000.0));
        layers.push_back({lineWidths[index], blurs[index], std::chrono::milliseconds(milliseconds)});
    }
    return layers;
}

double IntelligenceStrokeModel::paddingFor(const Layer& layer)
{
    // A width of 5 with a blur of 4 needs 2.5 + 8 = 10.5, rounded up to 11, so the blurred edge is
    // not cut off.
    return std::ceil(std::max(0.0, layer.lineWidth) / 2.0 + blurKernelRadius(layer.blur));
}

int IntelligenceStrokeModel::blurKernelRadius(double blur)
{
    // The kernel reaches two deviations each way until the cap: a blur of 3 gives 6, a blur of 9
    // would give 18 and is held at 16. A negative blur gives 0.
    return static_cast<int>(std::clamp(std::ceil(2.0 * blur), 0.0, 16.0));
}

double IntelligenceStrokeModel::blurDeviation(double blur)
{
    // The deviation stays within half the kernel radius, so a capped kernel still spans two
    // deviations: a blur of 9 has radius 16 and deviation 8. The radius is never negative, which
    // keeps the clamp's bounds in order.
    return std::clamp(blur, 0.0, blurKernelRadius(blur) / 2.0);
}

std::vector<GradientStop> IntelligenceStrokeModel::conicalStopsFor(const std::vector<GradientStop>& stops, int slotCount)
{
    std::vector<GradientStop> conical;
    // Locations 0, 0.25 and 1 come out as 0, 0.75 and 1, still ascending. When there are more
    // stops than slots, the earliest original stops are the ones left out, because the walk starts
    // from the end.
    for (auto stop = stops.rbegin(); stop != stops.rend() && std::cmp_less(conical.size(), slotCount); ++stop) {
        conical.push_back({stop->color, 1.0 - stop->location});
    }
    // The filler repeats the last location as well as its colour, so the padding adds no visible
    // band to the gradient.
    const GradientStop filler =
        conical.empty() ? GradientStop{PaletteColor{PaletteColor::Space::sRGB, 0, 0, 0, 0}, 1.0} : conical.back();
    while (std::cmp_less(conical.size(), slotCount)) {
        conical.push_back(filler);
    }
    return conical;
}

QString IntelligenceStrokeModel::ringPath(double width, double height, double cornerRadius, double lineWidth,
                                          double offset)
{
    // A rounded rectangle from (x, y), clockwise, its corners quarter circles drawn as cubic
    // curves (the control points at the circle constant 0.5523 of the radius).
    const auto roundedRectangle = [](double x, double y, double w, double h, double r) {
        // Limits the radius to half the shorter side, where the corners meet: a 100 x 40 rectangle
        // asked for 50 gets 20 and becomes a capsule.
        r = std::clamp(r, 0.0, std::min(w, h) / 2.0);
        // The distance from the square corner to a control point, about 4.48 for a radius of 10.
        const double k = r * (1.0 - 0.5522847498);
        const auto n = strokePathNumber;
        QString path;
        path += QStringLiteral("M %1 %2 ").arg(n(x + r), n(y));
        path += QStringLiteral("L %1 %2 ").arg(n(x + w - r), n(y));
        path += QStringLiteral("C %1 %2 %3 %4 %5 %6 ").arg(n(x + w - k), n(y), n(x + w), n(y + k), n(x + w), n(y + r));
        path += QStringLiteral("L %1 %2 ").arg(n(x + w), n(y + h - r));
        path += QStringLiteral("C %1 %2 %3 %4 %5 %6 ")
                    .arg(n(x + w), n(y + h - k), n(x + w - k), n(y + h), n(x + w - r), n(y + h));
        path += QStringLiteral("L %1 %2 ").arg(n(x + r), n(y + h));
        path += QStringLiteral("C %1 %2 %3 %4 %5 %6 ").arg(n(x + k), n(y + h), n(x), n(y + h - k), n(x), n(y + h - r));
        path += QStringLiteral("L %1 %2 ").arg(n(x), n(y + r));
        path += QStringLiteral("C %1 %2 %3 %4 %5 %6 Z").arg(n(x), n(y + k), n(x + k), n(y), n(x + r), n(y));
        return path;
    };
    if (width <= 0 || height <= 0 || lineWidth <= 0) {
        return {};
    }
    const double half = lineWidth / 2.0;
    QString path =
        roundedRectangle(offset - half, offset - half, width + lineWidth, height + lineWidth, cornerRadius + half);
    const double innerWidth = width - lineWidth;
    const double innerHeight = height - lineWidth;
    // A line at least as thick as the shorter side leaves no hole, so the outer outline alone is
    // returned and fills solid.
    if (innerWidth > 0 && innerHeight > 0) {
        path += QLatin1Char(' ');
        path +=
            roundedRectangle(offset + half, offset + half, innerWidth, innerHeight, std::max(0.0, cornerRadius - half));
    }
    return path;
}

IntelligenceStrokeModel::IntelligenceStrokeModel(QObject* parent)
    : IntelligenceStrokeModel([] { return IntelligenceStylePalette::shuffledDisplayP3(); }, sk::systemSleeper(), parent)
{
}

IntelligenceStrokeModel::IntelligenceStrokeModel(GradientGenerator generator, sk::Sleeper& sleeper, QObject* parent)
    : QObject(parent)
    , generator_(std::move(generator))
    , sleeper_(&sleeper)
{
    if (generator_) {
        // Gives the outline stops before the first interval has passed. Without a generator the
        // list stays empty and the conical stops are all transparent.
        stops_ = generator_();
    }
}

IntelligenceStrokeModel::~IntelligenceStrokeModel()
{
    updateTask_.cancel();
}

void IntelligenceStrokeModel::setLineWidths(std::vector<double> values)
{
    if (values != lineWidths_) {
        lineWidths_ = std::move(values);
        emit layersChanged();
    }
}

void IntelligenceStrokeModel::setBlurs(std::vector<double> values)
{
    if (values != blurs_) {
        blurs_ = std::move(values);
        emit layersChanged();
    }
}

void IntelligenceStrokeModel::setUpdateInterval(double seconds)
{
    if (seconds != updateInterval_) {
        updateInterval_ = seconds;
        emit updateIntervalChanged();
        // The running loop holds its own copy of the interval, so a new value needs a new loop,
        // which begins with a full sleep.
        restartUpdates();
    }
}

void IntelligenceStrokeModel::setAnimationDurations(std::vector<double> seconds)
{
    if (seconds != animationDurations_) {
        animationDurations_ = std::move(seconds);
        emit layersChanged();
    }
}

void IntelligenceStrokeModel::setShown(bool shown)
{
    if (shown != shown_) {
        shown_ = shown;
        emit shownChanged();
        restartUpdates();
    }
}

void IntelligenceStrokeModel::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion != reduceMotion_) {
        reduceMotion_ = reduceMotion;
        // The shared signal also refreshes showsGlow, which depends on both flags.
        emit shownChanged();
        restartUpdates();
    }
}

std::vector<IntelligenceStrokeModel::Layer> IntelligenceStrokeModel::layers() const
{
    return layersFor(lineWidths_, blurs_, animationDurations_);
}

void IntelligenceStrokeModel::replaceStops()
{
    if (!generator_) {
        return;
    }
    stops_ = generator_();
    emit stopsChanged();
}

void IntelligenceStrokeModel::restartUpdates()
{
    // Cancelling comes before the conditions, so hiding the outline or reducing motion ends the
    // old loop even when no new one follows, and two loops do not keep replacing stops side by
    // side.
    updateTask_.cancel();
    updateTask_ = {};
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // intervals.
    if (!showsGlow() || !(updateInterval_ > 0) || !generator_) {
        return;
    }
    const auto interval =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(updateInterval_));
    updateTask_ =
        sk::TaskHandle<void>::start(this, [self = QPointer(this), sleeper = sleeper_, interval](std::stop_token stop) {
            // runUpdates is static and takes its arguments by value, so they live in the
            // coroutine's own frame and the loop does not rely on this lambda's captures after a
            // suspension.
            return runUpdates(self, sleeper, interval, std::move(stop));
        });
}

QCoro::Task<void> IntelligenceStrokeModel::runUpdates(QPointer<IntelligenceStrokeModel> self, sk::Sleeper* sleeper,
                                                      std::chrono::nanoseconds interval, std::stop_token stop)
{
    while (self && !stop.stop_requested()) {
        const sk::SleepResult slept = co_await sleeper->sleep(interval, stop);
        // The model may have been destroyed or the loop cancelled during the sleep, so both are
        // checked again before the model is touched.
        if (slept == sk::SleepResult::cancelled || !self || stop.stop_requested()) {
            co_return;
        }
        // The signal sent from here can run code that destroys the model; the loop condition
        // therefore tests the pointer again before the next sleep.
        self->replaceStops();
    }
}

QVariantList IntelligenceStrokeModel::lineWidthsForQml() const
{
    return strokeNumbersForQml(lineWidths_);
}

void IntelligenceStrokeModel::setLineWidthsFromQml(const QVariantList& values)
{
    setLineWidths(strokeNumbersFromQml(values));
}

QVariantList IntelligenceStrokeModel::blursForQml() const
{
    return strokeNumbersForQml(blurs_);
}

void IntelligenceStrokeModel::setBlursFromQml(const QVariantList& values)
{
    setBlurs(strokeNumbersFromQml(values));
}

QVariantList IntelligenceStrokeModel::animationDurationsForQml() const
{
    return strokeNumbersForQml(animationDurations_);
}

void IntelligenceStrokeModel::setAnimationDurationsFromQml(const QVariantList& values)
{
    setAnimationDurations(strokeNumbersFromQml(values));
}

QVariantList IntelligenceStrokeModel::layersForQml() const
{
    QVariantList list;
    for (const Layer& layer : layers()) {
        // The sample count is the centre pixel plus the kernel radius on both sides: a blur of 4
        // has radius 8 and takes 17 samples.
        list.push_back(QVariantMap{
            {QStringLiteral("lineWidth"), layer.lineWidth},
            {QStringLiteral("blur"), layer.blur},
            {QStringLiteral("duration"), static_cast<int>(layer.duration.count())},
            {QStringLiteral("padding"), paddingFor(layer)},
            {QStringLiteral("blurRadius"), blurKernelRadius(layer.blur)},
            {QStringLiteral("blurSamples"), 2 * blurKernelRadius(layer.blur) + 1},
            {QStringLiteral("blurDeviation"), blurDeviation(layer.blur)},
        });
    }
    return list;
}

QVariantList IntelligenceStrokeModel::stopsForQml() const
{
    return GlowPalette::stopsForQml(stops_);
}

QVariantList IntelligenceStrokeModel::conicalStopsForQml() const
{
    return GlowPalette::stopsForQml(conicalStopsFor(stops_, stopSlots()));
}

} // namespace quenda::ui
