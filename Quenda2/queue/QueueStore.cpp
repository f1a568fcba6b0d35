/*
 * Loads and saves the whole job list through storefile, handing it the property-list coding as
 * callbacks; both directions use the same path and store name.
 */
#include <Quenda2/queue/QueueStore.h>

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/session/StoreFile.h>

#include <SystemKit/coding/Codec.h>

namespace quenda {

namespace {
constexpr std::string_view queueStoreName = "QueueStore";
}

QueueStore::QueueStore(std::optional<std::filesystem::path> location)
    : fileURL(location ? std::move(*location) : defaultFileURL())
{
}

std::filesystem::path QueueStore::defaultFileURL()
{
    return SystemInfo::storesDirectory() / "queue.vbin";
}

std::vector<QueueJob> QueueStore::load() const
{
    std::vector<QueueJob> jobs;
    const bool loaded = storefile::read(fileURL, queueStoreName, [&](std::span<const std::uint8_t> bytes) {
        jobs = sk::coding::fromPlist<std::vector<QueueJob>>(bytes);
    });
    // The flag decides, not the vector: a read that reports failure gives an empty queue, whatever
    // the callback had assigned.
    return loaded ? jobs : std::vector<QueueJob>{};
}

void QueueStore::save(const std::vector<QueueJob>& jobs) const
{
    storefile::write(fileURL, queueStoreName, [&] { return sk::coding::toPlist(jobs); });
}

} // namespace quenda
