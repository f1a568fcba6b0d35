/*
 * Forwards the validity check to the coding module's internal UTF-8 routine.
 */
#include <SystemKit/text/Utf8.h>

#include <SystemKit/coding/internal/Utf.h>

namespace sk::text {

bool isValidUtf8(std::string_view text)
{
    return coding::internal::isValidUtf8(text);
}

} // namespace sk::text
