#pragma once

// The text the user reads for an error that ended a job or a session load.

#include <exception>
#include <string>

namespace quenda {

// The text a PTSL error carries ("Pro Tools is not reachable." for one that carries none; a
// sentence of our own for a connection failure that carries only the transport's words), else the
// error's own sentence for the user, else its description. Pure; never fails.
std::string queueErrorMessage(std::exception_ptr error);

} // namespace quenda
