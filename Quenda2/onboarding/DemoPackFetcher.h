#pragma once

// Downloads one demo pack to a file: https only (plain http to this machine alone), redirects only
// to https, 30 s without a byte or two minutes in all ends it, and a body past the size cap (by
// its declared length or by what arrives) is refused. The reply buffers a few hundred KiB at most,
// so the network is read no faster than the file is written and the cap counts what was taken.
// Main thread.

#include <SystemKit/time/Sleeper.h>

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
        // About seven times a pack (some 72 KB), so a wrong or hostile answer costs little.
        std::uint64_t maxBytes = std::uint64_t{512} << 10;
        std::chrono::milliseconds idleTimeout{30'000};
        // However the bytes come, a pack that takes longer gives way to the next one.
        std::chrono::milliseconds overallTimeout{120'000};
    };

    // The overall bound is slept on `sleeper`; the idle one is the network's own transfer timeout.
    NetworkDemoPackFetcher(QNetworkAccessManager& network, Limits limits, sk::Sleeper& sleeper = sk::systemSleeper());
    explicit NetworkDemoPackFetcher(QNetworkAccessManager& network);
    QCoro::Task<DemoPackDownload> fetch(QUrl url, std::filesystem::path into, std::stop_token stop = {}) override;

private:
    QNetworkAccessManager& network_;
    Limits limits_;
    sk::Sleeper& sleeper_;
};

} // namespace quenda::onboarding
