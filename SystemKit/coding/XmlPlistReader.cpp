/*
 * Chooses the reader for a property list by its first bytes and reads the XML form through
 * libplist. The XML path checks size and nesting before it parses, then copies libplist's node
 * tree into a Value tree and frees the nodes. Failures on that path leave through corrupt as a
 * DecodingError, so whatever libplist allocates is held by guards that also run when an exception
 * passes.
 */
#include <SystemKit/coding/Plist.h>
#include <SystemKit/coding/internal/BinaryPlistReader.h>
#include <SystemKit/coding/internal/ObjectBuilder.h>
#include <SystemKit/coding/internal/Trail.h>
#include <SystemKit/coding/internal/Utf.h>
#include <SystemKit/coding/internal/XmlNesting.h>

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace sk::coding {
namespace internal {
namespace {

[[noreturn]] void corrupt(const std::string& why)
{
    throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                        "The given data was not a valid property list. (" + why + ")");
}

std::string checkedText(const char* text, std::size_t size)
{
    // A null pointer counts as an empty string, whatever size came with it.
    std::string_view view(text ? text : "", text ? size : 0);
    if (!isValidUtf8(view)) {
        corrupt("invalid UTF-8 string");
    }
    return std::string(view);
}

// libplist 2.2 hands dates out as whole seconds plus a microsecond magnitude, with the sign
// only on the seconds; XML dates have whole seconds anyway.
double dateSeconds(plist_t node)
{
    int32_t seconds = 0;
    int32_t micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    // The fraction has to move away from zero along with the seconds: -1 with 500000 microseconds
    // means -1.5, not -0.5.
    double fraction = micros / 1e6;
    return seconds < 0 ? seconds - fraction : seconds + fraction;
}

// depth is the number of containers around this node, 0 for the root. Containers are refused once
// it reaches maximumDepth, while plain values are still accepted there.
Value convert(plist_t node, int depth)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        // libplist 2.2 keeps integers as 64-bit patterns; negative values come back as such.
        uint64_t n = 0;
        plist_get_uint_val(node, &n);
        // The cast restores the sign: a pattern of 64 set bits becomes -1.
        return Value(static_cast<std::int64_t>(n));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING: {
        uint64_t size = 0;
        // The text still belongs to the node, so checkedText copies it before the tree is freed.
        const char* text = plist_get_string_ptr(node, &size);
        return Value(checkedText(text, size));
    }
    case PLIST_DATA: {
        uint64_t size = 0;
        const char* bytes = plist_get_data_ptr(node, &size);
        auto p = reinterpret_cast<const std::uint8_t*>(bytes);
        // A null pointer gives an empty range, and so empty data.
        return Value(Data(p, p + (p ? size : 0)));
    }
    case PLIST_DATE:
        return Value(Date{dateSeconds(node)});
    case PLIST_ARRAY: {
        if (depth >= maximumDepth) {
            corrupt("too many nested arrays or dictionaries");
        }
        Array array;
        uint32_t n = plist_array_get_size(node);
        array.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            array.push_back(convert(plist_array_get_item(node, i), depth + 1));
        }
        return Value(std::move(array));
    }
    case PLIST_DICT: {
        if (depth >= maximumDepth) {
            corrupt("too many nested arrays or dictionaries");
        }
        ObjectBuilder object;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        // The caller has to free the iterator, and the guard does so even when a nested convert
        // throws.
        std::unique_ptr<void, decltype(&std::free)> iterGuard(it, &std::free);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            // A null item marks the end of the dictionary, not an empty member.
            if (!item) {
                std::free(key);
                break;
            }
            // libplist hands out each key as a separate allocation, which must be released on
            // every pass, also when the key or its value is refused.
            std::unique_ptr<char, decltype(&std::free)> keyGuard(key, &std::free);
            std::string name = checkedText(key, key ? std::strlen(key) : 0);
            object.add(std::move(name), convert(item, depth + 1));
        }
        return Value(object.finish());
    }
    default:
        corrupt("unsupported element");
    }
}

} // namespace

Value readXmlPlist(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) {
        corrupt("empty");
    }
    // plist_from_xml takes a 32-bit length, so a longer input would be cut short by the cast
    // below.
    if (bytes.size() > UINT32_MAX) {
        corrupt("too large");
    }
    // libplist's parser recurses once per level, so absurd nesting must be refused before it
    // reads the text; the <plist> document element is a level of its own.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!xmlNestingWithinLimit(text, maximumDepth + 1)) {
        corrupt("too many nested arrays or dictionaries");
    }
    plist_t root = nullptr;
    plist_from_xml(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &root);
    // Success is judged by the root alone, which stays null when nothing could be parsed.
    if (!root) {
        corrupt("not a binary or XML property list");
    }
    // Freeing the nodes after convert is fine because the Value tree holds copies of its own.
    std::unique_ptr<void, decltype(&plist_free)> guard(root, &plist_free);
    return convert(root, 0);
}

} // namespace internal

Value readPlist(std::span<const std::uint8_t> bytes)
{
    constexpr std::string_view magic = "bplist00";
    // The size test comes first so that memcmp cannot read past a short input. Whatever lacks the
    // exact eight bytes, empty input included, goes to the XML reader and is refused there if it
    // is not XML.
    if (bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0) {
        return internal::readBinaryPlist(bytes);
    }
    return internal::readXmlPlist(bytes);
}

} // namespace sk::coding
