#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/MainThread.h>

namespace ptk {

QCoro::Task<PTSLResponse> UnavailablePTSLTransport::send(PTSLRequest, std::stop_token stop)
{
    if (stop.stop_requested()) {
        throw cancelledCallError();
    }
    // Answers from the main thread's event loop, as a transport that had tried would.
    co_await sk::resumeOnMain();
    throw PTSLError::notConnected();
}

PTSLResponseStream UnavailablePTSLTransport::stream(PTSLRequest)
{
    auto [producer, consumer] = sk::AsyncChannel<PTSLResponse>::make();
    producer.fail(std::make_exception_ptr(PTSLError::notConnected()));
    return std::move(consumer);
}

} // namespace ptk
