#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <VeltoProToolsKit/transport/internal/PTSLWire.h>

namespace ptk {

PTSLError cancelledCallError()
{
    return internal::callFailure(internal::cancelledCallStatus());
}

} // namespace ptk
