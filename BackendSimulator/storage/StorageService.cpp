#include <BackendSimulator/storage/StorageService.h>

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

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

// Writes the body without end, a chunk whenever the last one has gone out, until the peer leaves.
void streamEndlessly(QTcpSocket& socket, std::string head)
{
    socket.write(head.data(), static_cast<qint64>(head.size()));
    auto chunk = std::make_shared<QByteArray>(64 * 1024, 'Q');
    QPointer<QTcpSocket> target(&socket);
    const auto more = [target, chunk] {
        if (target && target->state() == QAbstractSocket::ConnectedState && target->bytesToWrite() < 256 * 1024) {
            target->write(*chunk);
        }
    };
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, more);
    more();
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
        if (fault == BodyFault::truncated) {
            const std::string head = headBlock(200, {{"Content-Type", type}, {"Content-Length", std::to_string(body.size())}});
            response.stream = [head, half = body.substr(0, body.size() / 2)](QTcpSocket& socket) {
                socket.write(head.data(), static_cast<qint64>(head.size()));
                socket.write(half.data(), static_cast<qint64>(half.size()));
                socket.disconnectFromHost();
            };
        } else {
            const std::string head = headBlock(200, {{"Content-Type", type}, {"Connection", "close"}});
            response.stream = [head](QTcpSocket& socket) { streamEndlessly(socket, head); };
        }
    }
    return response;
}

void StorageService::setBodyFault(BodyFault fault, int count)
{
    fault_ = count > 0 ? fault : BodyFault::none;
    faultCount_ = fault_ == BodyFault::none ? 0 : count;
}

HttpResponse StorageService::control(const Json& body)
{
    const std::string mode = body.value("body", std::string("none"));
    const int count = body.value("count", 1);
    if ((mode != "none" && mode != "truncated" && mode != "endless") || count < 1) {
        return HttpResponse::json(400, Json{{"error", "bad_request"},
                                            {"message", "body is truncated, endless or none; count at least 1"}});
    }
    setBodyFault(mode == "truncated" ? BodyFault::truncated : mode == "endless" ? BodyFault::endless : BodyFault::none,
                 count);
    return HttpResponse::json(200, describe());
}

Json StorageService::describe() const
{
    const char* mode = fault_ == BodyFault::truncated ? "truncated" : fault_ == BodyFault::endless ? "endless" : "none";
    return Json{{"body", mode}, {"count", faultCount_}, {"folder", folder_ ? folder_->string() : std::string()}};
}

} // namespace backendsim
