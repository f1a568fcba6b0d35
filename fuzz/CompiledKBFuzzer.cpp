// The reader of the track-name classifier's cache files. Whatever the bytes, the reader refuses
// them or gives an automaton whose search ends and whose matches lie within the searched text.
// The digest is taken from the image's own header, so damaged images get past that check.

#include "FuzzSupport.h"

#include <VeltoRenameKit/automaton/SharedBytes.h>
#include <VeltoRenameKit/cache/CompiledKB.h>

#include <cstdlib>
#include <string_view>
#include <vector>

using namespace quenda::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> digest =
        size >= 48 ? std::vector<std::uint8_t>(data + 16, data + 48) : std::vector<std::uint8_t>(32, 0);
    const auto image = vrk::SharedBytes::owning(std::vector<std::uint8_t>(data, data + size));
    const std::optional<vrk::CompiledKB> kb = vrk::CompiledKB::read(image, digest);
    if (!kb) {
        return 0;
    }
    const std::string_view texts[] = {"",
                                      "kick in 2",
                                      "lead vox dbl",
                                      "snare top snare",
                                      "abcdefghijklmnopqrstuvwxyz 0123456789",
                                      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    for (const std::string_view text : texts) {
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        for (const vrk::PatternMatch& match : kb->automaton.findMatches(bytes)) {
            const bool sound = match.start >= 0 && match.start < match.end
                               && static_cast<std::size_t>(match.end) <= text.size() && match.patternIndex >= 0
                               && match.patternIndex < kb->automaton.patternCount();
            if (!sound) {
                std::abort();
            }
        }
    }
    return 0;
}
