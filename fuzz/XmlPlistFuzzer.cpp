// The XML property-list reader (libplist behind our nesting guard). Inputs that start as a
// binary list are left to the binary target.

#include "FuzzSupport.h"

#include <SystemKit/coding/Plist.h>

#include <cstring>

using namespace quenda::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::string_view magic = "bplist00";
    if (size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0) {
        return -1; // kept out of the corpus
    }
    try {
        const sk::coding::Value value = sk::coding::readPlist(bytesOf(data, size));
        sk::coding::writeBinaryPlist(value);
    } catch (const sk::UserFacingError&) {
    }
    return 0;
}
