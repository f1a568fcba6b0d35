/*
 * Keeps the print library snapshot in one plist file and converts it to and from coded values.
 * Loading and saving both go through storefile, which gets the path, the store's name and a
 * callback; the callback decodes or encodes through the Codec specialisation at the end. The store
 * holds nothing but its path, so each load asks for the file anew and each save hands over the
 * whole snapshot.
 */
#include <Quenda2/session/PrintLibraryStore.h>

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/session/StoreFile.h>

namespace quenda {

namespace {
constexpr std::string_view storeName = "PrintLibraryStore";
}

// The archive flag counts as content: four empty collections with isFavoritesArchived set are not
// an empty snapshot.
bool PrintLibrarySnapshot::isEmpty() const
{
    return favorites.empty() && presets.empty() && dismissedCategoryIDs.empty() && archivedFavorites.empty()
           && !isFavoritesArchived;
}

PrintLibraryStore::PrintLibraryStore(std::optional<std::filesystem::path> location)
    : fileURL(location ? std::move(*location) : defaultFileURL())
{
}

std::filesystem::path PrintLibraryStore::defaultFileURL()
{
    return SystemInfo::storesDirectory() / "prints.vbin";
}

PrintLibrarySnapshot PrintLibraryStore::load() const
{
    PrintLibrarySnapshot snapshot;
    const bool loaded = storefile::read(fileURL, storeName, [&](std::span<const std::uint8_t> bytes) {
        snapshot = sk::coding::fromPlist<PrintLibrarySnapshot>(bytes);
    });
    // The snapshot counts only when the read reports success, so a failed read gives the empty
    // library and not a half-filled one.
    return loaded ? snapshot : PrintLibrarySnapshot{};
}

void PrintLibraryStore::save(const PrintLibrarySnapshot& snapshot) const
{
    // Encoding happens inside the callback, so an error in it arises within storefile::write and
    // not before that call.
    storefile::write(fileURL, storeName, [&] { return sk::coding::toPlist(snapshot); });
}

} // namespace quenda

using quenda::PrintLibrarySnapshot;

sk::coding::Value sk::coding::Codec<PrintLibrarySnapshot>::encode(const PrintLibrarySnapshot& snapshot)
{
    // The set iterates in sorted order, so equal sets are written as equal arrays.
    Array dismissed;
    dismissed.reserve(snapshot.dismissedCategoryIDs.size());
    for (const std::string& id : snapshot.dismissedCategoryIDs) {
        dismissed.push_back(Value(id));
    }
    ObjectEncoder encoder;
    encoder.set("favorites", snapshot.favorites).set("presets", snapshot.presets);
    encoder.object().set("dismissedCategoryIDs", Value(std::move(dismissed)));
    encoder.set("archivedFavorites", snapshot.archivedFavorites)
        .set("isFavoritesArchived", snapshot.isFavoritesArchived);
    return encoder.finish();
}

PrintLibrarySnapshot sk::coding::Codec<PrintLibrarySnapshot>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    PrintLibrarySnapshot snapshot;
    snapshot.favorites = o.valueOr<std::vector<quenda::Print>>("favorites", {});
    snapshot.presets = o.valueOr<std::vector<quenda::ExportPreset>>("presets", {});
    const auto dismissed = o.valueOr<std::vector<std::string>>("dismissedCategoryIDs", {});
    // Building a set drops repeats and file order: a stored array of b, a, b loads as a, b.
    snapshot.dismissedCategoryIDs = std::set<std::string>(dismissed.begin(), dismissed.end());
    snapshot.archivedFavorites = o.valueOr<std::vector<quenda::Print>>("archivedFavorites", {});
    snapshot.isFavoritesArchived = o.valueOr<bool>("isFavoritesArchived", false);
    return snapshot;
}
