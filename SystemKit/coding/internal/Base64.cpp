/*
 * Converts bytes to padded Base64 text and back, three bytes to four characters at a time. Both
 * directions gather a group in a 24-bit number and use the same alphabet, which the decoder reads
 * through a reverse table built at compile time.
 */
#include <SystemKit/coding/internal/Base64.h>

#include <array>

namespace sk::coding::internal {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> reverseAlphabet()
{
    std::array<signed char, 256> table{};
    for (auto& entry : table) {
        // -1 marks characters outside the alphabet, '=' among them.
        entry = -1;
    }
    for (int i = 0; i < 64; ++i) {
        // The cast keeps the index from going negative where char is signed.
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    }
    return table;
}

constexpr auto sextets = reverseAlphabet();

} // namespace

void appendBase64(std::string& out, const Data& data)
{
    // Rounds up to whole groups: 4 bytes need 8 characters.
    out.reserve(out.size() + (data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // The bytes 1, 2, 3 make 0x010203, which splits into 0, 16, 8, 3 and gives "AQID".
        std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    std::size_t rest = data.size() - i;
    // One leftover byte fills two characters, so 1 gives "AQ=="; two fill three, so 1, 2 give
    // "AQI=".
    if (rest == 1) {
        std::uint32_t n = data[i] << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
}

std::optional<Data> decodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    Data data;
    data.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int padding = 0;
        // Padding is recognized only at the end of the last group; an '=' anywhere else fails the
        // table lookup.
        if (last) {
            if (text[i + 3] == '=') {
                padding = text[i + 2] == '=' ? 2 : 1;
            }
        }
        std::uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            if (k >= 4 - padding) {
                // Padding still shifts, so that the real bits land in their usual places: "AQI="
                // gives 0x010200, from which the bytes 1 and 2 are taken.
                n <<= 6;
                continue;
            }
            signed char sextet = sextets[static_cast<unsigned char>(text[i + k])];
            if (sextet < 0) {
                return std::nullopt;
            }
            n = (n << 6) | static_cast<std::uint32_t>(sextet);
        }
        data.push_back(static_cast<std::uint8_t>(n >> 16));
        if (padding < 2) {
            data.push_back(static_cast<std::uint8_t>(n >> 8));
        }
        if (padding < 1) {
            data.push_back(static_cast<std::uint8_t>(n));
        }
    }
    return data;
}

} // namespace sk::coding::internal
