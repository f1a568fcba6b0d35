#include <Quenda2/importmodel/OfferedRoutes.h>

#include <algorithm>

namespace quenda {
namespace {

// Byte for byte and with the mapped output: RouteOutput's own equality folds both away, yet the
// routes handed out carry them as read.
bool sameRoutesExactly(const std::vector<RouteOutput>& a, const std::vector<RouteOutput>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RouteOutput& x, const RouteOutput& y) {
        return x.name == y.name && x.type == y.type && x.mappedOutput == y.mappedOutput;
    });
}

} // namespace

OfferedRoutes::OfferedRoutes(const RouteOfferSource& source, std::vector<RouteOutput> routes,
                             std::map<std::string, std::string> folders)
    : basis_{source.seeded,
             source.templateBacked,
             source.usesPlannedRoutes,
             source.readability,
             *source.availableRoutes,
             *source.plannedRoutes,
             *source.discoveredFolders,
             *source.templateFolders}
    , index_(std::move(routes))
    , folders_(std::move(folders))
{
    choices_ = index_.routes();
    std::set<std::string> keys;
    for (const RouteOutput& route : choices_) {
        keys.insert(routeKey(RouteOutput::cleanedName(route.name)));
    }
    // The folder catalogue is a sorted map: its names come in ascending order.
    for (const auto& [folder, bus] : folders_) {
        folderNames_.insert(folderNames_.end(), folder);
        if (keys.insert(routeKey(folder)).second) {
            choices_.push_back(RouteOutput{folder, RouteOutputType::routingFolder, std::nullopt});
        }
    }
}

bool OfferedRoutes::isMadeFrom(const RouteOfferSource& source) const
{
    return basis_.seeded == source.seeded && basis_.templateBacked == source.templateBacked
           && basis_.usesPlannedRoutes == source.usesPlannedRoutes && basis_.readability == source.readability
           && sameRoutesExactly(basis_.availableRoutes, *source.availableRoutes)
           && sameRoutesExactly(basis_.plannedRoutes, *source.plannedRoutes)
           && basis_.discoveredFolders == *source.discoveredFolders
           && basis_.templateFolders == *source.templateFolders;
}

} // namespace quenda
