#pragma once

#include <QCoreApplication>

namespace bench {

// benchmark_main makes no Qt application; results that come back to the main thread need one.
inline void ensureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "quenda_bench";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv); // lives until the process ends
    }
}

} // namespace bench
