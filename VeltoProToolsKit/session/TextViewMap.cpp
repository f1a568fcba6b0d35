#include <VeltoProToolsKit/session/TextViewMap.h>

namespace ptk {

namespace {

constexpr std::uint64_t highBits = 0x8080808080808080ULL;

std::uint64_t load64(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint64_t load32(const char* p)
{
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Both halves of the 128-bit product folded together: every input bit reaches every output bit.
std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// The bytes' hash, and in `bytesOr` every byte of the text or-ed together (to tell ASCII).
std::uint64_t hashBytes(std::string_view text, std::uint64_t& bytesOr)
{
    constexpr std::uint64_t k0 = 0x9E3779B97F4A7C15ULL;
    constexpr std::uint64_t k1 = 0xD6E8FEB86659FD93ULL;
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t hash = k0 ^ n;
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const std::uint64_t word = load64(p + i);
        seen |= word;
        hash = mix(hash ^ word, k1);
    }
    const std::size_t rest = n - i;
    if (rest > 0) {
        std::uint64_t word = 0;
        if (n >= 8) {
            word = load64(p + n - 8) >> (8 * (8 - rest)); // the last bytes, read with the ones before
        } else if (rest >= 4) {
            word = load32(p) | (load32(p + rest - 4) << 32);
        } else {
            word = static_cast<std::uint64_t>(static_cast<unsigned char>(p[0]))
                   | static_cast<std::uint64_t>(static_cast<unsigned char>(p[rest / 2])) << 8
                   | static_cast<std::uint64_t>(static_cast<unsigned char>(p[rest - 1])) << 16;
        }
        seen |= word;
        hash = mix(hash ^ word, k1);
    }
    bytesOr = seen;
    return mix(hash, k0);
}

} // namespace

std::uint64_t hashText(std::string_view text)
{
    std::uint64_t bytesOr = 0;
    const std::uint64_t hash = hashBytes(text, bytesOr);
    if ((bytesOr & highBits) == 0) {
        return hash;
    }
    return hashBytes(sk::text::nfc(text), bytesOr);
}

} // namespace ptk
