/*
 * Converts text between UTF-8 and UTF-16 and checks that it is well formed. Validation and the
 * conversion to UTF-16 both step through the input with one strict decoder, so they accept exactly
 * the same text. The opposite direction reads big-endian code units, joins surrogate pairs and
 * encodes each code point. A separate sizing pass mirrors that encoder's length thresholds without
 * writing anything. No state is kept between calls.
 */
#include <SystemKit/coding/internal/Utf.h>

namespace sk::coding::internal {
namespace {

// Decodes one code point at text[i], advancing i; -1 when ill-formed.
long nextCodePoint(std::string_view text, std::size_t& i)
{
    // Plain char may be signed: without the cast, a byte such as 0xE2 could be negative and pass
    // the ASCII test below.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    long point = 0;
    long minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
        minimum = 0x10000;
    } else {
        return -1;
    }
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // fails without reading past it.
    if (i + length > text.size()) {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        unsigned char continuation = byte(i + k);
        if ((continuation & 0xC0) != 0x80) {
            return -1;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        point = (point << 6) | (continuation & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return -1;
    }
    i += length;
    return point;
}

void appendUtf8(std::string& out, std::uint32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        if (nextCodePoint(text, i) < 0) {
            return false;
        }
    }
    return true;
}

bool toUtf16(std::string_view text, std::vector<char16_t>& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        long point = nextCodePoint(text, i);
        if (point < 0) {
            return false;
        }
        if (point < 0x10000) {
            out.push_back(static_cast<char16_t>(point));
        } else {
            // U+1F600 leaves 0xF600: the upper ten bits give D83D, the lower ten DE00.
            point -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
        }
    }
    return true;
}

// Appends without clearing, so on failure `out` keeps whatever was converted before the bad unit.
bool appendUtf8FromUtf16BE(std::string& out, const std::uint8_t* bytes, std::size_t units)
{
    auto unit = [&](std::size_t k) -> std::uint32_t { return (bytes[2 * k] << 8) | bytes[2 * k + 1]; };
    for (std::size_t k = 0; k < units; ++k) {
        std::uint32_t first = unit(k);
        if (first >= 0xD800 && first <= 0xDBFF) {
            if (k + 1 >= units) {
                return false;
            }
            std::uint32_t second = unit(k + 1);
            if (second < 0xDC00 || second > 0xDFFF) {
                return false;
            }
            appendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
            // The low surrogate is already consumed; visited again, it would be rejected as
            // unpaired.
            ++k;
        } else if (first >= 0xDC00 && first <= 0xDFFF) {
            return false;
        } else {
            appendUtf8(out, first);
        }
    }
    return true;
}

std::size_t utf8SizeOfUtf16BE(const std::uint8_t* bytes, std::size_t units)
{
    std::size_t size = 0;
    for (std::size_t k = 0; k < units; ++k) {
        std::uint32_t unit = (bytes[2 * k] << 8) | bytes[2 * k + 1];
        if (unit < 0x80) {
            size += 1;
        } else if (unit < 0x800) {
            size += 2;
        } else if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < units && bytes[2 * k + 2] >= 0xDC
                   && bytes[2 * k + 2] <= 0xDF) {
            size += 4; // with the low surrogate that follows
            ++k;
        } else {
            // Consumes one unit only, so whatever follows a lone high surrogate is measured by
            // itself: D800 0041 counts 3 + 1.
            size += 3;
        }
    }
    return size;
}

} // namespace sk::coding::internal
