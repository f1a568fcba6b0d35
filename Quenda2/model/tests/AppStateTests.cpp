/*
 * Pins the stored forms of AppState and AppVariant. An AppState is an object whose single key
 * names the case, checked through JSON and property lists, while an AppVariant is plain text in
 * the user defaults. Malformed input is treated differently: a bad AppState throws, an unreadable
 * AppVariant gives normal.
 */
#include <Quenda2/model/AppState.h>

#include "tests/support/FixtureSupport.h"

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using quenda::AppState;
using quenda::AppVariant;

TEST(AppState, ReadsAndWritesItsStoredForms)
{
    quenda::testsupport::checkStoredForms<AppState>("AppState-stored.json");
}

TEST(AppState, AWrongNumberOfCaseKeysIsATypeMismatchWithThePlatformsSentence)
{
    // No key and two keys, the counts on either side of the one that is allowed.
    for (const char* json : {"{}", R"({"export": {}, "import": {}})"}) {
        try {
            (void)sk::coding::fromJson<AppState>(json);
            // Reached only if the read did not throw; without this line such a read would pass the
            // test.
            ADD_FAILURE() << json << " was read";
        } catch (const sk::coding::DecodingError& error) {
            EXPECT_EQ(error.kind(), sk::coding::DecodingError::Kind::typeMismatch);
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
}

TEST(AppState, ImportIsWrittenAsAnObjectHoldingAnEmptyObject)
{
    EXPECT_EQ(sk::coding::toJson(AppState::import_), R"({"import":{}})");
}

TEST(AppState, EveryCaseRoundTripsThroughPropertyListsAndHashesApart)
{
    // States that compared equal would share one entry and leave the set smaller than 5.
    std::unordered_set<AppState> seen;
    for (AppState state : quenda::allAppStates) {
        EXPECT_EQ(quenda::testsupport::roundTripPlist(state), state);
        seen.insert(state);
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST(AppVariant, ReadsItsTextFromTheDefaultsAndFallsBackToNormal)
{
    // Only the exact text "panel" selects the panel; other capitals, an unknown word, empty text
    // and a missing entry all give normal.
    const struct {
        std::optional<const char*> stored;
        AppVariant variant;
    } cases[] = {
        {std::nullopt, AppVariant::normal}, {"normal", AppVariant::normal}, {"panel", AppVariant::panel},
        {"compact", AppVariant::normal},    {"Panel", AppVariant::normal},  {"", AppVariant::normal},
    };
    for (const auto& c : cases) {
        // A new store for each case, so that no text from an earlier one can answer for it.
        auto defaults = sk::UserDefaults::inMemory();
        if (c.stored) {
            defaults->setString(std::string(quenda::appVariantDefaultsKey), *c.stored);
        }
        EXPECT_EQ(quenda::storedAppVariant(*defaults), c.variant) << c.stored.value_or("(missing)");
    }
    // A number under the key does not name a variant, so it gives normal as well.
    auto defaults = sk::UserDefaults::inMemory();
    defaults->setInteger(std::string(quenda::appVariantDefaultsKey), 1);
    EXPECT_EQ(quenda::storedAppVariant(*defaults), AppVariant::normal);
}

TEST(AppVariant, ListsNormalThenPanel)
{
    // Arrays compare element by element, so the order is pinned along with the contents.
    EXPECT_EQ(quenda::allAppVariants, (std::array{AppVariant::normal, AppVariant::panel}));
    EXPECT_EQ(sk::coding::rawValue(AppVariant::panel), "panel");
}

} // namespace
