/*
 * Keeps the list of recent sessions in a plist file and codes each entry as an object with named
 * keys. The store writes the list in the order and length it is given; RecentsManager does the
 * filtering, the merging and the cut to capacity.
 */
#include <Quenda2/session/RecentSessionsStore.h>

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/session/StoreFile.h>

namespace quenda {

namespace {
constexpr std::string_view recentsStoreName = "RecentSessionsStore";
}

RecentSessionsStore::RecentSessionsStore(std::optional<std::filesystem::path> location)
    : fileURL(location ? std::move(*location) : defaultFileURL())
{
}

std::filesystem::path RecentSessionsStore::defaultFileURL()
{
    return SystemInfo::storesDirectory() / "recents.vbin";
}

std::vector<RecentSession> RecentSessionsStore::load() const
{
    std::vector<RecentSession> sessions;
    const bool loaded = storefile::read(fileURL, recentsStoreName, [&](std::span<const std::uint8_t> bytes) {
        sessions = sk::coding::fromPlist<std::vector<RecentSession>>(bytes);
    });
    // There is no partial result: when the read fails, the entries that did decode are dropped
    // too.
    return loaded ? sessions : std::vector<RecentSession>{};
}

void RecentSessionsStore::save(const std::vector<RecentSession>& sessions) const
{
    storefile::write(fileURL, recentsStoreName, [&] { return sk::coding::toPlist(sessions); });
}

} // namespace quenda

using quenda::RecentSession;

sk::coding::Value sk::coding::Codec<RecentSession>::encode(const RecentSession& session)
{
    // The path goes out as plain text and decode rebuilds it from that text, so both sides must
    // agree on the string form.
    return ObjectEncoder()
        .set("id", session.id)
        .set("name", session.name)
        .set("path", session.path.string())
        .set("operation", session.operation)
        .set("tracksCount", session.tracksCount)
        .set("openedAt", session.openedAt)
        .finish();
}

RecentSession sk::coding::Codec<RecentSession>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    RecentSession session;
    // Replaces the random id that the member's default initialiser has just made, so an entry
    // keeps its identity from one run to the next.
    session.id = o.required<QUuid>("id");
    session.name = o.required<std::string>("name");
    session.path = o.required<std::string>("path");
    session.operation = o.required<quenda::AppState>("operation");
    session.tracksCount = o.required<std::uint64_t>("tracksCount");
    session.openedAt = o.required<sk::Date>("openedAt");
    return session;
}
