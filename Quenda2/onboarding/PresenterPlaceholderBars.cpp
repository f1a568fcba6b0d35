/*
 * Computes the bar heights from a replaceable clock on each timer tick and publishes them as one
 * list. Heights depend on the time alone, so missed ticks cause no drift.
 */
#include <Quenda2/onboarding/PresenterPlaceholderBars.h>

#include <QDateTime>

#include <cmath>

namespace quenda::onboarding {

double presenterPlaceholderBarHeight(int i, double t)
{
    // The sine is mapped from -1..1 to 0..1, then to 8..32: bar 0 at time 0 gives 0.5 * 24 + 8 =
    // 20.
    return (std::sin(0.9 * i + 2.6 * t) * 0.5 + 0.5) * 24.0 + 8.0;
}

PresenterPlaceholderBars::PresenterPlaceholderBars(QObject* parent)
    : QObject(parent)
    , clock_([] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; })
{
    timer_.setInterval(1000 / 12);
    connect(&timer_, &QTimer::timeout, this, &PresenterPlaceholderBars::redraw);
    redraw();
}

void PresenterPlaceholderBars::setRunning(bool running)
{
    if (running == timer_.isActive()) {
        return;
    }
    if (running) {
        timer_.start();
        // Draws at once, since the first timeout comes only 83 ms later.
        redraw();
    } else {
        timer_.stop();
    }
    emit runningChanged();
}

void PresenterPlaceholderBars::setClock(std::function<double()> clock)
{
    clock_ = std::move(clock);
    redraw();
}

void PresenterPlaceholderBars::redraw()
{
    const double t = clock_();
    QList<qreal> heights;
    heights.reserve(count);
    for (int i = 0; i < count; ++i) {
        heights.append(presenterPlaceholderBarHeight(i, t));
    }
    heights_ = std::move(heights);
    emit heightsChanged();
}

} // namespace quenda::onboarding
