#pragma once

// One filling of a shape canvas's outlines into images, started on a worker thread as soon as the
// outlines or their colour change and taken by the next frame's scene-graph sync, which fills them
// itself when no worker has started yet. Cards coming into view together are thus filled side by
// side while the rest of the frame is built, and the sync still always shows the finished images.

#include "WaveformCanvasItem.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace ve {

class WaveformCanvasRaster {
public:
    // What the canvas built from: the worker builds its own outlines from the same inputs (the
    // same ones, bit for bit), so that no painter path is shared between threads.
    struct Request {
        WaveformCanvasInputs inputs;
        QSizeF size;
        double visibleMin = 0;
        double visibleMax = 0;
        double marginFactor = 0.25;
        QColor color;
        double devicePixelRatio = 1;
    };

    // Queues the filling on the canvases' worker pool.
    static std::shared_ptr<WaveformCanvasRaster> start(Request request);
    explicit WaveformCanvasRaster(Request request) : request_(std::move(request)) {}

    // The images: waits for the worker filling them, or fills them here when none has started.
    std::vector<WaveformCanvasTile> take();
    // A worker that has not started yet will not.
    void cancel();
    double devicePixelRatio() const { return request_.devicePixelRatio; }

private:
    enum class State { queued, running, done };
    void run();

    std::mutex mutex_;
    std::condition_variable finished_;
    State state_ = State::queued;
    const Request request_;
    std::vector<WaveformCanvasTile> tiles_;
};

} // namespace ve
