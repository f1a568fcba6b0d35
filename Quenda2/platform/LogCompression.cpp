// Compressed day files: the gzip member, its free name and the retention cleanup.
#include <Quenda2/platform/LogDrain.h>

#include <sys/stat.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <system_error>

namespace quenda {

namespace fs = std::filesystem;

namespace {

// One entry per byte value for the reflected CRC-32 that gzip uses, so that crc32 takes a byte per
// step instead of a bit. Built on the first call; the static's initialisation is thread-safe.
const std::array<std::uint32_t, 256>& crcTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Low byte first, as gzip's trailer wants it whatever the machine's own order: 0x12345678 is
// appended as 78 56 34 12.
void appendLittleEndian(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFFU);
    }
}

} // namespace

// Starts from all ones and inverts the end result, both part of the standard checksum; "123456789"
// gives 0xCBF43926.
std::uint32_t LogDrain::crc32(std::string_view data)
{
    const auto& table = crcTable();
    std::uint32_t c = 0xFFFFFFFFU;
    for (const char byte : data) {
        c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFFU] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFU;
}

std::optional<std::string> LogDrain::deflate(std::string_view data)
{
    if (data.empty()) {
        // The length is given because the text holds a zero byte, where a plain C string would
        // end.
        return std::string("\x03\x00", 2);
    }
    z_stream stream{};
    // Negative window bits: the raw DEFLATE stream, without the zlib header and checksum.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    // The single Z_FINISH call below must fit its whole output in this buffer, so it leaves room
    // for data that does not shrink: 1,000 bytes get 1,000 + 500 + 65,536.
    std::string out(data.size() + data.size() / 2 + 65'536, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = ::deflate(&stream, Z_FINISH);
    const auto produced = static_cast<std::size_t>(stream.total_out);
    deflateEnd(&stream);
    // Anything but Z_STREAM_END means the stream is incomplete, and a partial body is never
    // returned.
    if (result != Z_STREAM_END || produced == 0) {
        return std::nullopt;
    }
    out.resize(produced);
    return out;
}

// Header, raw DEFLATE body, then the checksum and length of the uncompressed data, in that order.
// The length field holds the size modulo 2^32.
std::optional<std::string> LogDrain::gzip(std::string_view data)
{
    auto body = deflate(data);
    if (!body) {
        return std::nullopt;
    }
    std::string out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10);
    out += *body;
    appendLittleEndian(out, crc32(data));
    appendLittleEndian(out, static_cast<std::uint32_t>(data.size() & 0xFFFFFFFFU));
    return out;
}

// With quenda2-20250301.log.gz taken, the next names tried are quenda2-20250301-1.log.gz, then -2.
// symlink_status makes a dangling link count as taken too. The name is only found free, not
// reserved.
fs::path LogDrain::compressedFileURL(const fs::path& dayFile)
{
    const fs::path folder = dayFile.parent_path();
    const std::string base = dayFile.stem().string();
    std::error_code error;
    fs::path candidate = folder / (base + ".log.gz");
    for (int i = 1; fs::exists(fs::symlink_status(candidate, error)); ++i) {
        candidate = folder / (base + "-" + std::to_string(i) + ".log.gz");
    }
    return candidate;
}

// Two passes over the compressed files: first by age, then, if the rest still exceed maxBytes,
// from the oldest on. Plain .log files and hidden files are not considered.
void LogDrain::cleanOldFiles(const fs::path& folder, sk::Date now, int maxAgeDays, std::int64_t maxBytes)
{
    struct Considered {
        fs::path path;
        double modified; // unix seconds; -infinity when unknown
        std::int64_t size;
    };
    std::vector<Considered> files;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        return;
    }
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || !name.ends_with(".log.gz")) {
            continue;
        }
        struct stat status {};
        if (::stat(entry.path().c_str(), &status) != 0) {
            // An unknown time sorts before any cut-off, so the age pass tries to remove this file.
            files.push_back({entry.path(), -std::numeric_limits<double>::infinity(), 0});
            continue;
        }
        const double modified =
            static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
        files.push_back({entry.path(), modified, static_cast<std::int64_t>(status.st_size)});
    }

    // With maxAgeDays 7 the cut-off lies 604,800 seconds back; a file exactly that old is kept.
    const double cutOff = now.unixSeconds() - static_cast<double>(maxAgeDays) * 86'400.0;
    std::vector<Considered> kept;
    for (Considered& file : files) {
        if (file.modified < cutOff) {
            fs::remove(file.path, error);
        } else {
            kept.push_back(std::move(file));
        }
    }

    std::int64_t total = 0;
    for (const Considered& file : kept) {
        total += file.size;
    }
    if (total <= maxBytes) {
        return;
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Considered& a, const Considered& b) { return a.modified < b.modified; });
    // Sizes 40, 30 and 50 from oldest to newest with a limit of 90: the total of 120 drops to 80
    // after the first, and the other two stay.
    for (const Considered& file : kept) {
        if (total <= maxBytes) {
            break;
        }
        fs::remove(file.path, error);
        total -= file.size;
    }
}

} // namespace quenda
