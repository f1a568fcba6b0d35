// The import choices: destination types by their exact names, the stored forms of the Import At
// and Place Tracks choices and the titles the pickers show.
#include <Quenda2/importmodel/ImportChoices.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/coding/EnumCoding.h>

#include <gtest/gtest.h>

namespace {

using namespace quenda;

TEST(ImportChoices, DestinationTypesAreBuiltOnlyFromTheirExactNames)
{
    EXPECT_EQ(destinationTypeFromRaw("Current Session"), DestinationType::currentSession);
    EXPECT_EQ(destinationTypeFromRaw("current session"), std::nullopt);
    EXPECT_EQ(destinationTypeFromRaw("template"), std::nullopt);
    EXPECT_EQ(rawValue(allDestinationTypes.back()), "Template");
}

TEST(ImportChoices, StoredFormsDifferFromTitlesAndOnlyStoredFormsRead)
{
    EXPECT_EQ(sk::coding::toJson(std::vector{ImportationType::sessionStart}), "[\"Session\"]");
    EXPECT_EQ(title(ImportationType::sessionStart), "Session Start");
    EXPECT_EQ(sk::coding::fromJson<std::vector<PlaceTracksType>>("[\"Routing Folder\"]").front(),
              PlaceTracksType::inRoutingFolder);
    EXPECT_THROW(sk::coding::fromJson<std::vector<PlaceTracksType>>("[\"In Routing Folder\"]"), std::exception);
    EXPECT_THROW(sk::coding::fromJson<std::vector<ImportationType>>("[\"Session Start\"]"), std::exception);
    EXPECT_EQ(title(allPlaceTracksTypes.back()), "Below a Track");
    EXPECT_EQ(allImportationTypes.back(), ImportationType::spot);
}

} // namespace
