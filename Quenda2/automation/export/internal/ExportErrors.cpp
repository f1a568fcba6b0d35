// How the export writes an error into its log lines, its records and the job's failure, and which
// errors mean that Pro Tools can no longer be reached.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>

namespace quenda {

namespace {

std::string_view caseName(ptk::PTSLError::Case kind)
{
    switch (kind) {
    case ptk::PTSLError::Case::connectionFailed:
        return "connectionFailed";
    case ptk::PTSLError::Case::timeout:
        return "timeout";
    case ptk::PTSLError::Case::commandFailed:
        return "commandFailed";
    case ptk::PTSLError::Case::protocolVersionMismatch:
        return "protocolVersionMismatch";
    case ptk::PTSLError::Case::noOpenSession:
        return "noOpenSession";
    case ptk::PTSLError::Case::notConnected:
        return "notConnected";
    }
    return "commandFailed";
}

} // namespace

std::string ProToolsExport::describeError(const std::exception_ptr& error)
{
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const ptk::PTSLError& failure) {
        // Pro Tools' own words stay whole inside the quotes: the fallbacks look for "mix source".
        if (failure.kind() == ptk::PTSLError::Case::notConnected) {
            return std::string(caseName(failure.kind()));
        }
        return std::string(caseName(failure.kind())) + "(\"" + failure.text() + "\")";
    } catch (const CoreError& failure) {
        return failure.description();
    } catch (const sk::CancellationError&) {
        return "CancellationError()";
    } catch (const sk::UserFacingError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

bool ProToolsExport::isConnectionLoss(const std::exception_ptr& error)
{
    return JobSessionGuard::isConnectionLoss(error);
}

} // namespace quenda
