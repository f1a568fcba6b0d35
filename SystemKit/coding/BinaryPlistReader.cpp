#include <SystemKit/coding/internal/BinaryPlistReader.h>
#include <SystemKit/coding/internal/ObjectBuilder.h>
#include <SystemKit/coding/internal/Trail.h>
#include <SystemKit/coding/internal/Utf.h>

#include <bit>
#include <vector>

namespace sk::coding::internal {
namespace {

[[noreturn]] void corrupt(const std::string& why)
{
    throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                        "The given data was not a valid property list. (" + why + ")");
}

// A reference names an object by index, so a few bytes can name one large object many times
// over; everything built is therefore charged, before it is built, against a budget in bytes
// proportional to the file. The writer shares nothing but equal strings: its stores of records
// decode to a few times their size, far inside the budget.
constexpr std::uint64_t budgetPerFileByte = 64;
constexpr std::uint64_t budgetBase = 1 << 20;
// Containers are charged per entry for the slot that holds it; the entry's own text or bytes
// are charged when that object is read.
constexpr std::uint64_t arrayEntryCost = sizeof(Value);
constexpr std::uint64_t memberCost = sizeof(Object::Member);

// Every read is checked against the object area, so no byte sequence can make it read
// outside the buffer; nesting is bounded, a container that refers back to itself is refused,
// and the decoded size is bounded by the budget above.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    Value read()
    {
        constexpr std::size_t headerSize = 8;
        constexpr std::size_t trailerSize = 32;
        if (bytes_.size() < headerSize + trailerSize + 1) {
            corrupt("too short");
        }
        const std::uint8_t* trailer = bytes_.data() + bytes_.size() - trailerSize;
        offsetWidth_ = trailer[6];
        refWidth_ = trailer[7];
        objectCount_ = bigEndian(trailer + 8, 8);
        std::uint64_t top = bigEndian(trailer + 16, 8);
        tableOffset_ = bigEndian(trailer + 24, 8);
        auto validWidth = [](int w) { return w == 1 || w == 2 || w == 4 || w == 8; };
        if (!validWidth(offsetWidth_) || refWidth_ < 1 || refWidth_ > 8) {
            corrupt("bad trailer");
        }
        std::uint64_t tableEnd = bytes_.size() - trailerSize;
        if (objectCount_ == 0 || top >= objectCount_ || tableOffset_ < headerSize || tableOffset_ > tableEnd
            || objectCount_ > (tableEnd - tableOffset_) / static_cast<std::uint64_t>(offsetWidth_)) {
            corrupt("bad trailer");
        }
        budget_ = budgetBase + budgetPerFileByte * bytes_.size();
        open_.assign(objectCount_, false);
        return readObject(top, 0);
    }

private:
    static std::uint64_t bigEndian(const std::uint8_t* p, int width)
    {
        std::uint64_t n = 0;
        for (int i = 0; i < width; ++i) {
            n = (n << 8) | p[i];
        }
        return n;
    }

    // Bytes [offset, offset + size) must lie in the object area (between header and table).
    const std::uint8_t* take(std::uint64_t offset, std::uint64_t size) const
    {
        if (offset < 8 || offset > tableOffset_ || size > tableOffset_ - offset) {
            corrupt("object out of range");
        }
        return bytes_.data() + offset;
    }

    std::uint64_t objectOffset(std::uint64_t index) const
    {
        return bigEndian(bytes_.data() + tableOffset_ + index * offsetWidth_, offsetWidth_);
    }

    // Reads the length that follows a marker whose low nibble is 0xF, advancing `cursor`.
    std::uint64_t length(std::uint8_t marker, std::uint64_t& cursor) const
    {
        std::uint64_t n = marker & 0x0F;
        if (n != 0x0F) {
            return n;
        }
        std::uint8_t intMarker = *take(cursor, 1);
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3) {
            corrupt("bad length");
        }
        int width = 1 << (intMarker & 0x0F);
        n = bigEndian(take(cursor + 1, width), width);
        cursor += 1 + width;
        return n;
    }

    std::uint64_t ref(const std::uint8_t* p) const
    {
        std::uint64_t index = bigEndian(p, refWidth_);
        if (index >= objectCount_) {
            corrupt("reference out of range");
        }
        return index;
    }

    std::string readString(std::uint64_t index)
    {
        std::uint64_t cursor = objectOffset(index);
        std::uint8_t marker = *take(cursor, 1);
        ++cursor;
        std::uint64_t n = length(marker, cursor);
        std::string text;
        switch (marker & 0xF0) {
        case 0x50: {
            const std::uint8_t* p = take(cursor, n);
            for (std::uint64_t i = 0; i < n; ++i) {
                if (p[i] >= 0x80) {
                    corrupt("non-ASCII byte in an ASCII string");
                }
            }
            charge(n);
            text.assign(reinterpret_cast<const char*>(p), n);
            break;
        }
        case 0x60: {
            if (n > tableOffset_ / 2) {
                corrupt("object out of range");
            }
            const std::uint8_t* p = take(cursor, 2 * n);
            std::size_t size = utf8SizeOfUtf16BE(p, n);
            charge(size);
            text.reserve(size);
            if (!appendUtf8FromUtf16BE(text, p, n)) {
                corrupt("invalid UTF-16 string");
            }
            break;
        }
        default:
            corrupt("dictionary key is not a string");
        }
        return text;
    }

    Value readObject(std::uint64_t index, int depth)
    {
        std::uint64_t cursor = objectOffset(index);
        std::uint8_t marker = *take(cursor, 1);
        ++cursor;
        switch (marker & 0xF0) {
        case 0x00:
            if (marker == 0x08 || marker == 0x09) {
                return Value(marker == 0x09);
            }
            corrupt("unsupported object");
        case 0x10:
            return readInteger(marker, cursor);
        case 0x20: {
            if (marker == 0x22) {
                return Value(std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(take(cursor, 4), 4))));
            }
            if (marker == 0x23) {
                return Value(std::bit_cast<double>(bigEndian(take(cursor, 8), 8)));
            }
            corrupt("bad real");
        }
        case 0x30:
            if (marker != 0x33) {
                corrupt("bad date");
            }
            return Value(Date{std::bit_cast<double>(bigEndian(take(cursor, 8), 8))});
        case 0x40: {
            std::uint64_t n = length(marker, cursor);
            const std::uint8_t* p = take(cursor, n);
            charge(n);
            return Value(Data(p, p + n));
        }
        case 0x50:
        case 0x60:
            return Value(readString(index));
        case 0xA0: {
            Opening opening(*this, index, depth);
            std::uint64_t n = length(marker, cursor);
            const std::uint8_t* refs = take(cursor, countBytes(n, 1));
            charge(n * arrayEntryCost);
            Array array;
            array.reserve(n);
            for (std::uint64_t i = 0; i < n; ++i) {
                array.push_back(readObject(ref(refs + i * refWidth_), depth + 1));
            }
            return Value(std::move(array));
        }
        case 0xD0: {
            Opening opening(*this, index, depth);
            std::uint64_t n = length(marker, cursor);
            const std::uint8_t* refs = take(cursor, countBytes(n, 2));
            charge(n * memberCost);
            ObjectBuilder object;
            object.reserve(n);
            for (std::uint64_t i = 0; i < n; ++i) {
                std::string key = readString(ref(refs + i * refWidth_));
                object.add(std::move(key), readObject(ref(refs + (n + i) * refWidth_), depth + 1));
            }
            return Value(object.finish());
        }
        default:
            corrupt("unsupported object");
        }
    }

    // Takes `size` bytes of decoded output from the budget, before they are allocated.
    void charge(std::uint64_t size)
    {
        if (size > budget_) {
            corrupt("decodes to more than its size allows");
        }
        budget_ -= size;
    }

    // Marks a container as being read for as long as its entries are, so that a reference
    // back to it (directly or through others) is refused instead of unrolled to the depth limit.
    class Opening {
    public:
        Opening(Reader& reader, std::uint64_t index, int depth) : reader_(reader), index_(index)
        {
            if (depth >= maximumDepth) {
                corrupt("too many nested arrays or dictionaries");
            }
            if (reader_.open_[index_]) {
                corrupt("a container refers to itself");
            }
            reader_.open_[index_] = true;
        }
        ~Opening() { reader_.open_[index_] = false; }
        Opening(const Opening&) = delete;
        Opening& operator=(const Opening&) = delete;

    private:
        Reader& reader_;
        std::uint64_t index_;
    };

    // Size of n references (times `perEntry`), refusing counts the buffer cannot hold.
    std::uint64_t countBytes(std::uint64_t n, std::uint64_t perEntry) const
    {
        if (n > tableOffset_ / (perEntry * refWidth_)) {
            corrupt("object out of range");
        }
        return n * perEntry * refWidth_;
    }

    Value readInteger(std::uint8_t marker, std::uint64_t cursor) const
    {
        int widthCode = marker & 0x0F;
        if (widthCode > 4) {
            corrupt("bad integer");
        }
        if (widthCode == 4) {
            // 128-bit: the platform writes unsigned 64-bit values beyond Int64 this way.
            const std::uint8_t* p = take(cursor, 16);
            std::uint64_t high = bigEndian(p, 8);
            std::uint64_t low = bigEndian(p + 8, 8);
            if (high == 0) {
                return low <= static_cast<std::uint64_t>(INT64_MAX) ? Value(static_cast<std::int64_t>(low))
                                                                    : Value(static_cast<double>(low));
            }
            if (high == UINT64_MAX && low > static_cast<std::uint64_t>(INT64_MAX)) {
                return Value(static_cast<std::int64_t>(low));
            }
            corrupt("integer beyond 64 bits");
        }
        int width = 1 << widthCode;
        std::uint64_t n = bigEndian(take(cursor, width), width);
        return Value(static_cast<std::int64_t>(n)); // 8-byte integers are signed
    }

    std::span<const std::uint8_t> bytes_;
    int offsetWidth_ = 0;
    int refWidth_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::uint64_t budget_ = 0;
    std::vector<bool> open_; // by object index: a container whose entries are being read
};

} // namespace

Value readBinaryPlist(std::span<const std::uint8_t> bytes)
{
    return Reader(bytes).read();
}

} // namespace sk::coding::internal
