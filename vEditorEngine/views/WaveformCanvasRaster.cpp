#include "WaveformCanvasRaster.h"

#include <QThreadPool>

namespace ve {

std::shared_ptr<WaveformCanvasRaster> WaveformCanvasRaster::start(Request request)
{
    auto raster = std::make_shared<WaveformCanvasRaster>(std::move(request));
    // The worker holds the filling itself, never the canvas: a canvas gone meanwhile only drops it.
    // The application's pool, which Qt stops before the program's statics go; a filling queued
    // behind other work is not waited for, as the sync then fills it itself.
    QThreadPool::globalInstance()->start([raster] { raster->run(); });
    return raster;
}

void WaveformCanvasRaster::run()
{
    {
        const std::lock_guard lock(mutex_);
        if (state_ != State::queued) {
            return;
        }
        state_ = State::running;
    }
    std::vector<WaveformCanvasTile> tiles;
    if (const auto build = buildWaveformCanvas(request_.inputs, request_.size, request_.visibleMin, request_.visibleMax,
                                               request_.marginFactor)) {
        tiles = rasteriseWaveformCanvas(*build, request_.color,
                                        QSize(qRound(request_.size.width()), qRound(request_.size.height())),
                                        request_.devicePixelRatio);
    }
    {
        const std::lock_guard lock(mutex_);
        tiles_ = std::move(tiles);
        state_ = State::done;
    }
    finished_.notify_all();
}

std::vector<WaveformCanvasTile> WaveformCanvasRaster::take()
{
    run();
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return state_ == State::done; });
    return std::move(tiles_);
}

void WaveformCanvasRaster::cancel()
{
    const std::lock_guard lock(mutex_);
    if (state_ == State::queued) {
        state_ = State::done;
    }
}

} // namespace ve
