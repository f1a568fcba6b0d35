#include <VeltoProToolsKit/transport/PTSLTransport.h>

namespace ptk {

PTSLError cancelledCallError()
{
    // Worded as gRPC words the status of a call its caller cancelled, which the channel's own
    // stopped calls fail with.
    return PTSLError::connectionFailed("CANCELLED", PTSLError::Fault::cancelled);
}

} // namespace ptk
