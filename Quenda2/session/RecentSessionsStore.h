#pragma once

#include <Quenda2/model/AppState.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/time/Date.h>

#include <QUuid>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// One session of the dashboard's recent list. Its location is the key: the list keeps at most
// one entry per path (compared exactly, so two routes to one file are two entries).
struct RecentSession {
    QUuid id = QUuid::createUuid();
    std::string name{};
    std::filesystem::path path{};
    AppState operation = AppState::organize; // never dashboard in the list
    std::uint64_t tracksCount = 0;
    sk::Date openedAt{};

    bool operator==(const RecentSession& other) const = default;
};

class RecentSessionsStoring {
public:
    virtual ~RecentSessionsStoring() = default;
    // Never fails: the empty list when the file is missing or unreadable.
    virtual std::vector<RecentSession> load() const = 0;
    // Never fails to its caller: a failure is logged and the previous file stays.
    virtual void save(const std::vector<RecentSession>& sessions) const = 0;
};

class RecentSessionsStore final : public RecentSessionsStoring {
public:
    // Without a location, the default one.
    explicit RecentSessionsStore(std::optional<std::filesystem::path> fileURL = std::nullopt);

    // "<stores folder>/recents.vbin"
    static std::filesystem::path defaultFileURL();

    std::vector<RecentSession> load() const override;
    void save(const std::vector<RecentSession>& sessions) const override;

    std::filesystem::path fileURL;
};

} // namespace quenda

// {"id", "name", "path" (its text), "operation", "tracksCount", "openedAt" (a date)}: all
// written and all required, so an entry lacking one fails the whole file.
template <> struct sk::coding::Codec<quenda::RecentSession> {
    static constexpr std::string_view typeName = "RecentSession";
    static Value encode(const quenda::RecentSession& session);
    static quenda::RecentSession decode(const Decoder& d);
};
