#include <BackendSimulator/storage/OversizedArchive.h>

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace backendsim {

namespace {

constexpr std::uint16_t methodStored = 0;
constexpr std::uint16_t methodDeflated = 8;
constexpr std::uint16_t utf8Names = 0x0800;

void put16(std::string& out, std::uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

struct Entry {
    std::string name;
    std::uint16_t method = methodStored;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

void putLocalHeader(std::string& out, const Entry& entry)
{
    put32(out, 0x04034b50);
    put16(out, 20); // version needed: deflate
    put16(out, utf8Names);
    put16(out, entry.method);
    put16(out, 0);      // time 00:00
    put16(out, 0x5821); // date 2024-01-01
    put32(out, entry.crc);
    put32(out, entry.compressedSize);
    put32(out, entry.size);
    put16(out, static_cast<std::uint32_t>(entry.name.size()));
    put16(out, 0);
    out += entry.name;
}

void putCentralHeader(std::string& out, const Entry& entry)
{
    put32(out, 0x02014b50);
    put16(out, (3u << 8) | 20); // made by Unix, so the mode below is read as one
    put16(out, 20);
    put16(out, utf8Names);
    put16(out, entry.method);
    put16(out, 0);
    put16(out, 0x5821);
    put32(out, entry.crc);
    put32(out, entry.compressedSize);
    put32(out, entry.size);
    put16(out, static_cast<std::uint32_t>(entry.name.size()));
    put16(out, 0); // extra
    put16(out, 0); // comment
    put16(out, 0); // disk
    put16(out, 0); // internal attributes
    put32(out, 0100644u << 16);
    put32(out, entry.offset);
    out += entry.name;
}

// The zeros as a raw deflate stream, and their CRC, without ever holding them whole. Run-length
// matching packs zeros as tightly as the best level does (about 1:1000), in a fraction of its time.
std::string deflatedZeros(std::uint64_t size, std::uint32_t& crc)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_RLE) != Z_OK) {
        throw std::runtime_error("deflate cannot start");
    }
    const std::vector<Bytef> zeros(1 << 20, 0);
    std::vector<Bytef> buffer(64 * 1024);
    std::string out;
    uLong sum = crc32(0L, Z_NULL, 0);
    std::uint64_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const auto slice = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
        sum = crc32(sum, zeros.data(), slice);
        left -= slice;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = slice;
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    crc = static_cast<std::uint32_t>(sum);
    return out;
}

} // namespace

std::string oversizedArchive(std::uint64_t expandedBytes)
{
    if (expandedBytes < 1 || expandedBytes > maximumOversizedBytes) {
        throw std::invalid_argument("the expansion must be from 1 to " + std::to_string(maximumOversizedBytes)
                                    + " bytes");
    }
    std::string out;
    std::vector<Entry> entries;

    const std::string session = "{}";
    Entry small{"oversized/session.ptx", methodStored, 0, 2, 2, 0};
    small.crc = static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(session.data()), static_cast<uInt>(session.size())));
    putLocalHeader(out, small);
    out += session;
    entries.push_back(small);

    Entry large{"oversized/zeros.bin", methodDeflated, 0, 0, static_cast<std::uint32_t>(expandedBytes), 0};
    const std::string data = deflatedZeros(expandedBytes, large.crc);
    large.compressedSize = static_cast<std::uint32_t>(data.size());
    large.offset = static_cast<std::uint32_t>(out.size());
    putLocalHeader(out, large);
    out += data;
    entries.push_back(large);

    const auto directoryStart = static_cast<std::uint32_t>(out.size());
    for (const Entry& entry : entries) {
        putCentralHeader(out, entry);
    }
    const auto directorySize = static_cast<std::uint32_t>(out.size()) - directoryStart;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, directorySize);
    put32(out, directoryStart);
    put16(out, 0);
    return out;
}

} // namespace backendsim
