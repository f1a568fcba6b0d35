#pragma once

#include <Quenda2/model/ExportData.h>
#include <Quenda2/model/Print.h>

#include <SystemKit/coding/Codec.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda {

// The stored form of the print library: the root value of "prints.vbin".
struct PrintLibrarySnapshot {
    std::vector<Print> favorites{};
    std::vector<ExportPreset> presets{};
    std::set<std::string> dismissedCategoryIDs{};
    std::vector<Print> archivedFavorites{};
    bool isFavoritesArchived = false;

    bool isEmpty() const;
    bool operator==(const PrintLibrarySnapshot& other) const = default;
};

class PrintLibraryStoring {
public:
    virtual ~PrintLibraryStoring() = default;
    // Never fails: the empty snapshot when the file is missing or unreadable.
    virtual PrintLibrarySnapshot load() const = 0;
    // Never fails to its caller: a failure is logged and the previous file stays.
    virtual void save(const PrintLibrarySnapshot& snapshot) const = 0;
};

class PrintLibraryStore final : public PrintLibraryStoring {
public:
    // Without a location, the default one.
    explicit PrintLibraryStore(std::optional<std::filesystem::path> fileURL = std::nullopt);

    // "<stores folder>/prints.vbin"
    static std::filesystem::path defaultFileURL();

    PrintLibrarySnapshot load() const override;
    void save(const PrintLibrarySnapshot& snapshot) const override;

    std::filesystem::path fileURL;
};

} // namespace quenda

// Keys "favorites", "presets", "dismissedCategoryIDs" (an array of its texts),
// "archivedFavorites", "isFavoritesArchived": all written, each optional on read with the empty
// default, so files of earlier shapes load; a key of the wrong type fails the whole read.
template <> struct sk::coding::Codec<quenda::PrintLibrarySnapshot> {
    static constexpr std::string_view typeName = "PrintLibrarySnapshot";
    static Value encode(const quenda::PrintLibrarySnapshot& snapshot);
    static quenda::PrintLibrarySnapshot decode(const Decoder& d);
};
