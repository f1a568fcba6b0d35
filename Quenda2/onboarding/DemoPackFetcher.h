#pragma once

// Downloads one demo pack to a file: https only (plain http to this machine alone), redirects only
// to https, 30 s without a byte ends it, and a body past the size cap (by its declared length or
// by what arrives) is refused. Main thread.

#include <QCoro/QCoroTask>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

class QNetworkAccessManager;

namespace quenda::onboarding {

struct DemoPackDownload {
    // The HTTP status, none when no answer came (refused, unreachable, cut off, timed out).
    std::optional<int> status;
    // The body was written whole to the file.
    bool complete = false;
    std::string error;
};

class DemoPackFetching {
public:
    virtual ~DemoPackFetching() = default;
    // Writes the body to `into` (created or replaced).
    virtual QCoro::Task<DemoPackDownload> fetch(QUrl url, std::filesystem::path into, std::stop_token stop = {}) = 0;
};

// Whether a pack may be fetched from this address: https, or http to a loopback host.
bool isAllowedDemoPackAddress(const QUrl& url);

class NetworkDemoPackFetcher final : public DemoPackFetching {
public:
    struct Limits {
        std::uint64_t maxBytes = std::uint64_t{2} << 30;
        std::chrono::milliseconds idleTimeout{30'000};
    };

    explicit NetworkDemoPackFetcher(QNetworkAccessManager& network, Limits limits);
    explicit NetworkDemoPackFetcher(QNetworkAccessManager& network);
    QCoro::Task<DemoPackDownload> fetch(QUrl url, std::filesystem::path into, std::stop_token stop = {}) override;

private:
    QNetworkAccessManager& network_;
    Limits limits_;
};

} // namespace quenda::onboarding
