#pragma once

#include <QCoro/QCoroTask>

namespace ptk {

// Whether Pro Tools runs. The application's detection service implements it (it knows which
// applications are Pro Tools); the session watcher asks it. Main thread; never fails.
class ProToolsDetecting {
public:
    virtual ~ProToolsDetecting() = default;
    virtual QCoro::Task<bool> isProToolsRunning() = 0;
};

} // namespace ptk
