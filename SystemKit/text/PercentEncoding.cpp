/*
 * Decodes in one left-to-right pass, and decoded bytes are not examined again: "%2541" gives
 * "%41", not "A".
 */
#include <SystemKit/text/PercentEncoding.h>

namespace sk::text {

std::string percentDecoded(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexDigitValue(text[i + 1]);
            const int low = hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high << 4 | low));
                i += 2;
                continue;
            }
        }
        // A plus written as "%2B" was decoded above, so it stays a plus even with `plusIsSpace`.
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

} // namespace sk::text
