#include <BackendSimulator/storage/StorageService.h>

#include <BackendSimulator/storage/OversizedArchive.h>

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace backendsim {

namespace {

constexpr std::string_view publicPrefix = "/storage/v1/object/public/";

HttpResponse storageError(int status, const std::string& code, const std::string& error, const std::string& message)
{
    return HttpResponse::json(status, Json{{"statusCode", std::to_string(status)},
                                           {"code", code},
                                           {"error", error},
                                           {"message", message}});
}

std::string contentTypeOf(const std::filesystem::path& file)
{
    const std::string extension = asciiLower(file.extension().string());
    if (extension == ".zip") {
        return "application/zip";
    }
    if (extension == ".json") {
        return "application/json";
    }
    if (extension == ".wav") {
        return "audio/wav";
    }
    if (extension == ".m4a") {
        return "audio/mp4";
    }
    return "application/octet-stream";
}

// The key as plain components below its bucket, or none when it leaves it.
std::optional<std::filesystem::path> keyPath(std::string_view key)
{
    std::filesystem::path out;
    std::size_t start = 0;
    while (start <= key.size()) {
        const std::size_t slash = std::min(key.find('/', start), key.size());
        const std::string_view part = key.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == ".." || part.find('\0') != std::string_view::npos) {
            return std::nullopt;
        }
        out /= std::string(part);
    }
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

std::string headBlock(int status, const std::vector<std::pair<std::string, std::string>>& headers)
{
    std::string out = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    for (const auto& [name, value] : headers) {
        out += name + ": " + value + "\r\n";
    }
    return out + "\r\n";
}

// Writes the body without end, a chunk whenever the last one has gone out, until the peer leaves:
// as much as the peer takes and no more, so the bytes counted are the bytes it read (and the
// sockets' buffers). Chunked, each write goes out as one chunk of a chunked body.
void streamEndlessly(QTcpSocket& socket, std::string head, bool chunked, std::shared_ptr<std::uint64_t> streamed)
{
    socket.write(head.data(), static_cast<qint64>(head.size()));
    constexpr qsizetype slice = 64 * 1024;
    auto chunk = std::make_shared<QByteArray>(slice, 'Q');
    if (chunked) {
        chunk->prepend(QByteArray::number(slice, 16) + "\r\n");
        chunk->append("\r\n");
    }
    QPointer<QTcpSocket> target(&socket);
    const auto more = [target, chunk, streamed] {
        if (target && target->state() == QAbstractSocket::ConnectedState && target->bytesToWrite() < 256 * 1024) {
            target->write(*chunk);
            *streamed += slice;
        }
    };
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, more);
    more();
}

// Writes the whole body's length at once and then the body a byte at a time, one each interval
// (the first at once), so that a reader that only minds gaps between bytes never gives up.
void drip(QTcpSocket& socket, std::string head, std::string body, std::chrono::milliseconds interval,
          std::shared_ptr<std::uint64_t> streamed)
{
    socket.write(head.data(), static_cast<qint64>(head.size()));
    auto* timer = new QTimer(&socket);
    auto next = std::make_shared<std::size_t>(0);
    QPointer<QTcpSocket> target(&socket);
    const auto one = [target, timer, next, streamed, body = std::move(body)] {
        if (!target || target->state() != QAbstractSocket::ConnectedState || *next >= body.size()) {
            timer->stop();
            return;
        }
        target->write(body.data() + *next, 1);
        ++*next;
        ++*streamed;
    };
    QObject::connect(timer, &QTimer::timeout, &socket, one);
    timer->start(interval);
    one();
}
} // namespace

StorageService::StorageService(std::optional<std::filesystem::path> folder)
    : folder_(std::move(folder))
{
}

bool StorageService::serves(const std::string& path)
{
    return path == "/storage/v1" || path.starts_with("/storage/v1/");
}

HttpResponse StorageService::handle(const HttpRequest& request)
{
    if (!request.path.starts_with(publicPrefix) || (request.method != "GET" && request.method != "HEAD")) {
        return storageError(404, "not_found", "not_found", "Route " + request.method + ":" + request.path + " not found");
    }
    const std::string_view rest = std::string_view(request.path).substr(publicPrefix.size());
    const std::size_t slash = rest.find('/');
    const std::string bucket(rest.substr(0, slash));
    const auto key = slash == std::string_view::npos ? std::nullopt : keyPath(rest.substr(slash + 1));
    if (bucket.empty() || bucket == "." || bucket == ".." || !folder_) {
        return storageError(404, "NoSuchBucket", "Bucket not found", "Bucket not found");
    }
    std::error_code error;
    const std::filesystem::path bucketFolder = *folder_ / bucket;
    if (!std::filesystem::is_directory(bucketFolder, error)) {
        return storageError(404, "NoSuchBucket", "Bucket not found", "Bucket not found");
    }
    if (!key) {
        return storageError(400, "InvalidKey", "Invalid Key", "Invalid key: " + std::string(rest.substr(slash == std::string_view::npos ? rest.size() : slash + 1)));
    }
    // A link inside the folder that points out of its bucket is no object of the bucket.
    const auto file = std::filesystem::weakly_canonical(bucketFolder / *key, error);
    const auto base = std::filesystem::weakly_canonical(bucketFolder, error);
    const auto relative = file.lexically_relative(base);
    if (error || relative.empty() || *relative.begin() == ".." || !std::filesystem::is_regular_file(file, error)) {
        return storageError(404, "NoSuchKey", "not_found", "Object not found");
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    HttpResponse response;
    response.status = 200;
    response.body = content.str();
    const std::string type = contentTypeOf(file);
    response.withHeader("Content-Type", type).withHeader("Cache-Control", "max-age=3600");
    if (request.method == "GET" && fault_ != BodyFault::none && faultCount_ > 0) {
        const BodyFault fault = fault_;
        if (--faultCount_ == 0) {
            fault_ = BodyFault::none;
        }
        const std::string body = response.body;
        const std::string length = std::to_string(body.size());
        const auto streamed = streamed_;
        switch (fault) {
        case BodyFault::truncated: {
            const std::string head = headBlock(200, {{"Content-Type", type}, {"Content-Length", length}});
            response.stream = [head, half = body.substr(0, body.size() / 2), streamed](QTcpSocket& socket) {
                socket.write(head.data(), static_cast<qint64>(head.size()));
                socket.write(half.data(), static_cast<qint64>(half.size()));
                *streamed += half.size();
                socket.disconnectFromHost();
            };
            break;
        }
        case BodyFault::endless:
        case BodyFault::endlessChunked: {
            using Header = std::pair<std::string, std::string>;
            const bool chunked = fault == BodyFault::endlessChunked;
            const Header framing = chunked ? Header{"Transfer-Encoding", "chunked"} : Header{"Connection", "close"};
            const std::string head = headBlock(200, {{"Content-Type", type}, framing});
            response.stream = [head, chunked, streamed](QTcpSocket& socket) {
                streamEndlessly(socket, head, chunked, streamed);
            };
            break;
        }
        case BodyFault::drip: {
            const std::string head = headBlock(200, {{"Content-Type", type}, {"Content-Length", length}});
            response.stream = [head, body, interval = dripInterval_, streamed](QTcpSocket& socket) {
                drip(socket, head, body, interval, streamed);
            };
            break;
        }
        case BodyFault::oversized:
            response.body = oversized_;
            *streamed += oversized_.size();
            response.headers.clear();
            response.withHeader("Content-Type", "application/zip").withHeader("Cache-Control", "max-age=3600");
            break;
        case BodyFault::none:
            break;
        }
    }
    return response;
}

void StorageService::setBodyFault(BodyFault fault, int count)
{
    fault_ = count > 0 ? fault : BodyFault::none;
    faultCount_ = fault_ == BodyFault::none ? 0 : count;
}

namespace {

struct FaultName {
    StorageService::BodyFault fault;
    const char* name;
};

constexpr std::array<FaultName, 6> faultNames{{
    {StorageService::BodyFault::none, "none"},
    {StorageService::BodyFault::truncated, "truncated"},
    {StorageService::BodyFault::endless, "endless"},
    {StorageService::BodyFault::endlessChunked, "endless-chunked"},
    {StorageService::BodyFault::drip, "drip"},
    {StorageService::BodyFault::oversized, "oversized"},
}};

} // namespace

HttpResponse StorageService::control(const Json& body)
{
    const auto refuse = [](const std::string& message) {
        return HttpResponse::json(400, Json{{"error", "bad_request"}, {"message", message}});
    };
    const std::string mode = body.value("body", std::string("none"));
    const int count = body.value("count", 1);
    const auto named = std::find_if(faultNames.begin(), faultNames.end(),
                                    [&](const FaultName& entry) { return mode == entry.name; });
    if (named == faultNames.end() || count < 1) {
        return refuse("body is truncated, endless, endless-chunked, drip, oversized or none; count at least 1");
    }
    if (named->fault == BodyFault::drip) {
        const double seconds = body.value("seconds", 20.0);
        if (!(seconds > 0 && seconds <= 3600)) {
            return refuse("seconds of a drip are more than 0 and at most 3600");
        }
        dripInterval_ = std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
    }
    if (named->fault == BodyFault::oversized) {
        const auto expanded = body.value("expanded_bytes", std::uint64_t{2} << 30);
        if (expanded < 1 || expanded > maximumOversizedBytes) {
            return refuse("expanded_bytes from 1 to " + std::to_string(maximumOversizedBytes));
        }
        oversized_ = oversizedArchive(expanded);
    }
    *streamed_ = 0;
    setBodyFault(named->fault, count);
    return HttpResponse::json(200, describe());
}

Json StorageService::describe() const
{
    const auto named = std::find_if(faultNames.begin(), faultNames.end(),
                                    [&](const FaultName& entry) { return fault_ == entry.fault; });
    return Json{{"body", named->name},
                {"count", faultCount_},
                {"streamed_bytes", *streamed_},
                {"folder", folder_ ? folder_->string() : std::string()}};
}

} // namespace backendsim
