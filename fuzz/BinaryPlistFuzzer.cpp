// The binary property-list reader, which loads the stores. Every input is read as a binary
// list (the magic is put in front when missing); what reads is written back and read again.

#include "FuzzSupport.h"

#include <SystemKit/coding/Plist.h>

#include <cstring>
#include <vector>

using namespace quenda::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::string_view magic = "bplist00";
    std::vector<std::uint8_t> bytes;
    if (size < magic.size() || std::memcmp(data, magic.data(), magic.size()) != 0) {
        bytes.assign(magic.begin(), magic.end());
    }
    bytes.insert(bytes.end(), data, data + size);
    sk::coding::Value value;
    sk::Data written;
    try {
        value = sk::coding::readPlist(bytes);
        written = sk::coding::writeBinaryPlist(value);
    } catch (const sk::UserFacingError&) {
        return 0;
    }
    // What the writer produces reads again, whole: written once more, it gives the same bytes
    // (compared as bytes, since a NaN read from the input never equals itself as a value).
    sk::coding::Value again;
    try {
        again = sk::coding::readPlist(written);
    } catch (const sk::UserFacingError&) {
        // The writer stores equal values once, so its file can be smaller than the input; read
        // back, it may then reach the budget (a multiple of the file's size) that the input did
        // not. Any other refusal of the writer's own output is a fault.
        if (written.size() < bytes.size()) {
            return 0;
        }
        __builtin_trap();
    }
    if (sk::coding::writeBinaryPlist(again) != written) {
        __builtin_trap();
    }
    return 0;
}
