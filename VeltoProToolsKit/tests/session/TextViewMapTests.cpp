#include <VeltoProToolsKit/session/TextViewMap.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ptk {
namespace {

struct TextPair {
    std::string a;
    std::string b;
    bool equal;
};

const TextPair textPairs[] = {
    {"Kick", "Kick", true},
    {"Caf\u00e9", "Cafe\u0301", true}, // precomposed and combining acute
    {"\u212a", "K", true},             // the Kelvin sign is a singleton for K
    {"\u212bngstr\u00f6m", "\u00c5ngstro\u0308m", true},
    {"Kick", "kick", false},
    {"Kick", "Kick ", false},
    {"Track 10_1-01", "Track 10_1-02", false}, // differ in one byte of a long ASCII name
    {"", "", true},
};

TEST(TextViewMap, KeysMatchAsUnicodeText)
{
    for (const auto& pair : textPairs) {
        // GIVEN a map holding one text
        TextViewMap<int> map;
        map.tryEmplace(pair.a, 7);
        // WHEN the other is looked up, THEN it finds the entry exactly when the texts are equal
        EXPECT_EQ(map.find(pair.b) != nullptr, pair.equal) << pair.a << " / " << pair.b;
    }
}

TEST(TextViewMap, TheFirstValueOfAKeyStays)
{
    TextViewMap<int> map;
    EXPECT_TRUE(map.tryEmplace("Kick", 1).second);
    const auto [value, added] = map.tryEmplace("Kick", 2);
    EXPECT_FALSE(added);
    EXPECT_EQ(*value, 1);
    map["Snare"] = 3;
    map["Snare"] += 1;
    EXPECT_EQ(map.at("Snare"), 4);
    EXPECT_EQ(map.size(), 2U);
    EXPECT_THROW(map.at("Hat"), std::out_of_range);
}

TEST(TextViewMap, ManyKeysAreAllFoundAndKeepTheirOrder)
{
    // GIVEN many keys, inserted without room made first and then with it
    std::vector<std::string> keys;
    for (int i = 0; i < 20'000; ++i) {
        keys.push_back("Track " + std::to_string(i / 50) + "_" + std::to_string(i % 50) + "-01");
    }
    TextViewMap<int> grown;
    TextViewMap<int> reserved;
    reserved.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        grown.tryEmplace(keys[i], static_cast<int>(i));
        reserved.tryEmplace(keys[i], static_cast<int>(i));
    }
    // THEN each finds every key with its value, nothing else, and lists them in insertion order
    for (const TextViewMap<int>* map : {&grown, &reserved}) {
        ASSERT_EQ(map->size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ASSERT_NE(map->find(keys[i]), nullptr) << keys[i];
            EXPECT_EQ(*map->find(keys[i]), static_cast<int>(i));
        }
        EXPECT_EQ(map->find("Track 400_0-01"), nullptr);
        std::size_t i = 0;
        for (const auto& entry : *map) {
            EXPECT_EQ(entry.key, keys[i++]);
        }
    }
}

} // namespace
} // namespace ptk
