#pragma once

#include <Quenda2/model/CoreError.h>

#include <gtest/gtest.h>

namespace quenda::test {

// The CoreError that `run` throws; a failure of the case when it throws none.
template <class F> CoreError coreErrorOf(F&& run)
{
    try {
        run();
    } catch (const CoreError& error) {
        return error;
    }
    ADD_FAILURE() << "no CoreError";
    return CoreError::automationFailed("none");
}

} // namespace quenda::test
