/*
 * Turns a Value tree into the bytes of a binary property list. One walk measures the tree to size
 * the buffers; a second numbers the objects into entries_ and records each container's children in
 * refs_. The entries are then written in order while their offsets are noted, and the offset table
 * and trailer follow. Entries and the string table point into the caller's tree, which must
 * therefore stay unchanged until the write is done. A tree that cannot be encoded is refused with
 * an EncodingError during numbering, before any output is written.
 */
#include <SystemKit/coding/Plist.h>
#include <SystemKit/coding/internal/Trail.h>
#include <SystemKit/coding/internal/Utf.h>

#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace sk::coding {
namespace {

using internal::Trail;

// Bytes needed for an unsigned number in the sizes the format uses for offsets and references.
int byteWidth(std::uint64_t n)
{
    // Widths are powers of two, so 0x10000 takes four bytes, not three; putInteger depends on this
    // to turn a width into an exponent.
    if (n <= 0xFF) {
        return 1;
    }
    if (n <= 0xFFFF) {
        return 2;
    }
    if (n <= 0xFFFFFFFF) {
        return 4;
    }
    return 8;
}

// Two passes: number every object (root first, equal strings once), then write them in that
// order, since references need the final object count to know their width.
class BinaryPlistWriter {
public:
    // Serves one call per writer: the tables are not cleared afterwards, and out_ is moved into
    // the result.
    Data write(const Value& root)
    {
        Size size;
        measure(root, size, 0);
        entries_.reserve(size.objects);
        refs_.reserve(size.refs);
        strings_.reserve(size.strings);
        add(root, Trail{});
        // The highest index decides, not the count: 256 objects still fit one-byte references, 257
        // need two. entries_ cannot be empty here, because add() either numbers the root or
        // throws.
        refWidth_ = byteWidth(entries_.size() - 1);
        // The 64 covers the 8-byte header and the 32-byte trailer; 8 per entry is the widest an
        // offset can be.
        out_.reserve(64 + size.bytes + size.refs * refWidth_ + entries_.size() * 8);
        out_.insert(out_.end(), {'b', 'p', 'l', 'i', 's', 't', '0', '0'});
        std::vector<std::uint64_t> offsets;
        offsets.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            offsets.push_back(out_.size());
            writeEntry(entry);
        }
        std::uint64_t tableOffset = out_.size();
        // Entries are written one after another, so the last offset is the largest and its width
        // fits them all.
        int offsetWidth = byteWidth(offsets.empty() ? 0 : offsets.back());
        for (std::uint64_t offset : offsets) {
            putBigEndian(offset, offsetWidth);
        }
        // The trailer is exactly 32 bytes, found by readers from the end of the file: six zeros,
        // the two widths, then three 8-byte numbers.
        out_.insert(out_.end(), 6, 0);
        out_.push_back(static_cast<std::uint8_t>(offsetWidth));
        out_.push_back(static_cast<std::uint8_t>(refWidth_));
        putBigEndian(entries_.size(), 8);
        putBigEndian(0, 8); // the root is object 0
        putBigEndian(tableOffset, 8);
        return std::move(out_);
    }

private:
    // Upper bounds, so that the buffers are sized once.
    struct Size {
        std::size_t objects = 0;
        std::size_t refs = 0;
        std::size_t strings = 0;
        std::size_t bytes = 0;
    };

    // Equal strings are counted each time they occur, although add() will store them once, so the
    // counts may exceed what is used but do not fall short.
    static void measure(const Value& value, Size& size, int depth)
    {
        ++size.objects;
        if (depth > internal::maximumDepth) {
            return; // add() refuses this tree
        }
        switch (value.kind()) {
        case Value::Kind::string:
            ++size.strings;
            // A string of n UTF-8 bytes has at most n UTF-16 units, hence at most 2n bytes; the 9
            // leaves room for marker and length.
            size.bytes += 9 + 2 * value.as<std::string>()->size();
            break;
        case Value::Kind::data:
            size.bytes += 9 + value.as<Data>()->size();
            break;
        case Value::Kind::array:
            size.bytes += 9;
            size.refs += value.as<Array>()->size();
            for (const Value& item : *value.as<Array>()) {
                measure(item, size, depth + 1);
            }
            break;
        case Value::Kind::object:
            size.bytes += 9;
            size.refs += 2 * value.as<Object>()->size();
            for (const auto& [key, item] : *value.as<Object>()) {
                ++size.objects;
                ++size.strings;
                size.bytes += 9 + 2 * key.size();
                measure(item, size, depth + 1);
            }
            break;
        default:
            size.bytes += 17;
            break;
        }
    }

    struct Entry {
        const Value* value = nullptr;      // null for a string object
        const std::string* text = nullptr; // the string, for string objects
        // An index into refs_, not a pointer, because refs_ may move while it grows.
        std::uint32_t firstRef = 0;
        // Elements of an array or members of a dictionary; a dictionary owns twice this many
        // references.
        std::uint32_t count = 0;
    };

    // Numbers a value and everything below it, and returns its index. A container takes its own
    // number before its children do, which is what makes the root object 0.
    std::uint32_t add(const Value& value, const Trail& trail)
    {
        switch (value.kind()) {
        case Value::Kind::null:
            throw EncodingError(trail.path(), "A property list cannot hold a null value.");
        case Value::Kind::string:
            return addString(*value.as<std::string>(), trail);
        case Value::Kind::array: {
            enter(trail);
            const Array& array = *value.as<Array>();
            auto index = newEntry(
                {&value, nullptr, static_cast<std::uint32_t>(refs_.size()), static_cast<std::uint32_t>(array.size())});
            std::size_t first = refs_.size();
            // The slots are claimed before descending, so this array's references stay contiguous
            // while nested containers append theirs behind. Each child's index is stored only
            // after the recursive call, which may have reallocated refs_.
            refs_.resize(first + array.size());
            for (std::size_t i = 0; i < array.size(); ++i) {
                std::uint32_t child = add(array[i], trail.element(i));
                refs_[first + i] = child;
            }
            return index;
        }
        case Value::Kind::object: {
            enter(trail);
            const Object& object = *value.as<Object>();
            auto index = newEntry(
                {&value, nullptr, static_cast<std::uint32_t>(refs_.size()), static_cast<std::uint32_t>(object.size())});
            std::size_t first = refs_.size();
            std::size_t n = object.size();
            refs_.resize(first + 2 * n);
            // All keys come first, then all values in the same order, as the format lays out a
            // dictionary. For {"a": 1, "b": "a"} as root, the keys become objects 1 and 2 and the
            // integer 3; the last value reuses object 1, so the references are 1, 2, 3, 1.
            for (std::size_t i = 0; i < n; ++i) {
                const auto& member = object.members()[i];
                std::uint32_t key = addString(member.first, trail.member(member.first));
                refs_[first + i] = key;
            }
            for (std::size_t i = 0; i < n; ++i) {
                const auto& member = object.members()[i];
                std::uint32_t child = add(member.second, trail.member(member.first));
                refs_[first + n + i] = child;
            }
            return index;
        }
        default:
            return newEntry({&value, nullptr, 0, 0});
        }
    }

    std::uint32_t addString(const std::string& text, const Trail& trail)
    {
        // One lookup both finds an earlier equal string and reserves the place for a new one. Keys
        // and string values share this table.
        auto [it, inserted] = strings_.try_emplace(std::string_view(text), 0);
        if (!inserted) {
            return it->second;
        }
        // Checked once per distinct text; the placeholder 0 left in the table on failure does not
        // matter, as the exception ends the whole write.
        if (!internal::isValidUtf8(text)) {
            throw EncodingError(trail.path(), "The string is not valid UTF-8.");
        }
        it->second = newEntry({nullptr, &text, 0, 0});
        return it->second;
    }

    std::uint32_t newEntry(Entry entry)
    {
        entries_.push_back(entry);
        return static_cast<std::uint32_t>(entries_.size() - 1);
    }

    void enter(const Trail& trail)
    {
        // Called before a container is numbered, so runaway nesting stops the recursion here.
        // measure() gives up quietly past the limit and relies on this check to report it.
        if (trail.depth >= internal::maximumDepth) {
            throw EncodingError(trail.path(), "Too many nested arrays or dictionaries.");
        }
    }

    void putBigEndian(std::uint64_t n, int width)
    {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
            out_.push_back(static_cast<std::uint8_t>(n >> shift));
        }
    }

    void putMarker(std::uint8_t type, std::uint64_t length)
    {
        // The low nibble holds lengths up to 14, and 15 means that an integer object with the
        // length follows. A 14-character ASCII string starts with 0x5E, a 15-character one with
        // 0x5F 0x10 0x0F.
        if (length < 15) {
            out_.push_back(static_cast<std::uint8_t>(type | length));
            return;
        }
        out_.push_back(type | 0x0F);
        putInteger(static_cast<std::int64_t>(length));
    }

    void putInteger(std::int64_t n)
    {
        // Shorter integers are read back as unsigned, so even -1 needs the full eight bytes to
        // keep its sign.
        if (n < 0) {
            out_.push_back(0x13);
            putBigEndian(static_cast<std::uint64_t>(n), 8);
            return;
        }
        int width = byteWidth(static_cast<std::uint64_t>(n));
        // The low nibble is the base-two logarithm of the width: 300 needs two bytes and becomes
        // 0x11 0x01 0x2C.
        out_.push_back(static_cast<std::uint8_t>(0x10 | std::countr_zero(static_cast<unsigned>(width))));
        putBigEndian(static_cast<std::uint64_t>(n), width);
    }

    void putRefs(const Entry& entry, std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            putBigEndian(refs_[entry.firstRef + i], refWidth_);
        }
    }

    void writeString(const std::string& text)
    {
        bool ascii = true;
        for (char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii) {
            putMarker(0x50, text.size());
            out_.insert(out_.end(), text.begin(), text.end());
            return;
        }
        internal::toUtf16(text, utf16_);
        // The length counts UTF-16 units, not bytes: "é" is two bytes in UTF-8 but one unit,
        // written 0x61 0x00 0xE9.
        putMarker(0x60, utf16_.size());
        for (char16_t unit : utf16_) {
            out_.push_back(static_cast<std::uint8_t>(unit >> 8));
            out_.push_back(static_cast<std::uint8_t>(unit));
        }
    }

    void writeEntry(const Entry& entry)
    {
        // String values arrive here as text entries too, which is why the switch below has nothing
        // to write for them.
        if (entry.text) {
            writeString(*entry.text);
            return;
        }
        const Value& value = *entry.value;
        switch (value.kind()) {
        case Value::Kind::boolean:
            out_.push_back(*value.as<bool>() ? 0x09 : 0x08);
            break;
        case Value::Kind::integer:
            putInteger(*value.as<std::int64_t>());
            break;
        case Value::Kind::real:
            out_.push_back(0x23);
            putBigEndian(std::bit_cast<std::uint64_t>(*value.as<double>()), 8);
            break;
        // Keeps its own four-byte marker, so a float comes back as a float and not widened to a
        // double.
        case Value::Kind::float32:
            out_.push_back(0x22);
            putBigEndian(std::bit_cast<std::uint32_t>(*value.as<float>()), 4);
            break;
        case Value::Kind::date:
            out_.push_back(0x33);
            putBigEndian(std::bit_cast<std::uint64_t>(value.as<Date>()->secondsSinceReferenceDate), 8);
            break;
        case Value::Kind::data: {
            const Data& data = *value.as<Data>();
            putMarker(0x40, data.size());
            out_.insert(out_.end(), data.begin(), data.end());
            break;
        }
        case Value::Kind::array:
            // The marker carries the element count, while the references take refWidth_ bytes
            // each.
            putMarker(0xA0, entry.count);
            putRefs(entry, entry.count);
            break;
        case Value::Kind::object:
            putMarker(0xD0, entry.count);
            // The marker counts members, but each has a key and a value reference, hence the
            // doubling.
            putRefs(entry, 2 * entry.count);
            break;
        case Value::Kind::null:
        case Value::Kind::string:
            break; // numbered as errors or string objects above
        }
    }

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> refs_;
    // The views borrow the tree's own strings; the value is the object index of each text.
    std::unordered_map<std::string_view, std::uint32_t> strings_;
    // Kept between strings so that its storage can be reused.
    std::vector<char16_t> utf16_;
    int refWidth_ = 1;
    Data out_;
};

} // namespace

Data writeBinaryPlist(const Value& value)
{
    return BinaryPlistWriter().write(value);
}

} // namespace sk::coding
