#pragma once

// How the session manager takes a reading of Pro Tools' open session. Main thread.

#include <Quenda2/session/SessionReading.h>

#include <QCoro/QCoroTask>

namespace quenda {

class SessionProbing {
public:
    virtual ~SessionProbing() = default;
    // Queues one query behind all earlier ones and answers its reading; never fails.
    virtual QCoro::Task<SessionReading> read() = 0;
};

} // namespace quenda
