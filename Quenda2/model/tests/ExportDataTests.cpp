/*
 * Checks the stored form, defaults, equality and print names of the export settings, together with
 * the location and preset types kept alongside them. Fixture tables cover reading and writing in
 * bulk. The other tests pin what a table can't show, such as a flag lost in storage or the order
 * of the names.
 */
#include <Quenda2/model/ExportData.h>

#include "ExportSideTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace quenda;

TEST(ExportData, ReadsAndWritesItsStoredForm)
{
    quenda::testing::checkDecodingTable<ExportData>("ExportData-decoding.json");
    quenda::testing::checkDecodingTable<ExportLocation>("ExportLocation-decoding.json");
    quenda::testing::checkDecodingTable<ExportPreset>("ExportPreset-decoding.json");
}

TEST(ExportData, AnObjectWithOnlyTheSampleRateKeepsEveryOtherDefaultAndWrites24Keys)
{
    const auto data = quenda::testing::fromJsonText<ExportData>(R"({"sampleRate":48000})");
    ExportData expected;
    expected.sampleRate = 48000;
    EXPECT_EQ(data, expected);
    EXPECT_EQ(data.audioFormat, AudioFormat::wav);
    EXPECT_EQ(data.bitDepth, 24);
    EXPECT_EQ(data.method, Method::automatic);
    EXPECT_TRUE(data.includeMaster);
    EXPECT_TRUE(data.includeAudioTail);
    EXPECT_TRUE(data.timelineRecall);
    // The count is for a value where just the sample rate was set, so a field newly written for
    // such a value changes it.
    EXPECT_EQ(sk::coding::encode(data).as<sk::coding::Object>()->size(), 24u);
}

TEST(ExportData, ALocationBoundForZezudeComesBackWithoutThatFlag)
{
    // The third value is goingToZezude. It isn't restored from JSON, so the decoded location
    // differs from the one written. The table helper compares encoded forms and wouldn't notice
    // this.
    const ExportLocation location{false, "/Volumes/Out", true};
    const auto decoded = sk::coding::fromJson<ExportLocation>(sk::coding::toJson(location));
    EXPECT_FALSE(decoded.goingToZezude);
    EXPECT_NE(decoded, location);
    EXPECT_EQ(decoded, (ExportLocation{false, "/Volumes/Out", false}));
}

TEST(ExportData, ValuesCompareEveryFieldWithTheirElementsOwnEquality)
{
    ExportData base;
    base.routeOutput = RouteOutput{"Mix", RouteOutputType::bus, "Out 1-2"};
    base.prints.push_back(Print{.name = "A"});
    // Copying keeps the print's id, so the two values differ just in the route's third value,
    // which equality ignores.
    ExportData sameRoute = base;
    sameRoute.routeOutput = RouteOutput{"Mix", RouteOutputType::bus, std::nullopt};
    EXPECT_EQ(base, sameRoute);

    // Setting a default-made location or an empty project name must count as a change, so neither
    // equals the unset state. The print changes need the one print that base holds, because they
    // call front().
    const std::vector<void (*)(ExportData&)> changes{
        [](ExportData& e) { e.baseFileName = "Song"; },
        [](ExportData& e) { e.addToProjectPosition = PrintImportPosition::selection; },
        [](ExportData& e) { e.namingStyle = NamingStyle::lowercased; },
        [](ExportData& e) { e.location = ExportLocation{}; },
        [](ExportData& e) { e.selectedProjectName = ""; },
        [](ExportData& e) { e.prints.front().id = QUuid::createUuid(); },
        [](ExportData& e) { e.favoritePrints.push_back(e.prints.front()); },
        [](ExportData& e) { e.sessionTracks.push_back(ptk::Track{.name = "Kick"}); },
        [](ExportData& e) { e.multipleAudioFormats.emplace_back(); },
    };
    for (const auto& change : changes) {
        ExportData changed = base;
        change(changed);
        EXPECT_NE(base, changed);
    }
}

TEST(ExportData, PresetsAreEqualByIdNameAndData)
{
    // The round trip must bring back the same id, since a preset with equal name and data but a
    // fresh id is unequal.
    const ExportPreset preset{QUuid::createUuid(), "Stems", ExportData{}};
    EXPECT_EQ(sk::coding::fromPlist<ExportPreset>(sk::coding::toPlist(preset)), preset);
    EXPECT_NE(preset, (ExportPreset{QUuid::createUuid(), "Stems", ExportData{}}));
    ExportPreset renamed = preset;
    // Names compare with case, so "Stems" and "stems" differ.
    renamed.name = "stems";
    EXPECT_NE(preset, renamed);
}

TEST(ExportData, PrintNamesListThePrintsInOrderThenTheMasterWhenIncluded)
{
    struct Case {
        const char* what;
        std::vector<std::string> prints;
        bool includeMaster;
        std::vector<std::string> expected;
    };
    // An empty name becomes "Print 1", from its place in the list. The master is appended without
    // a check for duplicates, so a print called "Master" gives that name twice.
    const std::vector<Case> cases{
        {"no prints, no master", {}, false, {}},
        {"no prints, master", {}, true, {"Master"}},
        {"prints in order, no master", {"Drums", "Bass", "Vox"}, false, {"Drums", "Bass", "Vox"}},
        {"prints then the master", {"Drums", "Bass"}, true, {"Drums", "Bass", "Master"}},
        {"an unnamed print by the name it is shown and bounced under", {"", "Bass"}, false, {"Print 1", "Bass"}},
        {"a print named Master beside the master", {"Master"}, true, {"Master", "Master"}},
    };
    for (const Case& c : cases) {
        // GIVEN an export with these prints
        ExportData data;
        // Set in every case, because includeMaster is true by default and would otherwise add a
        // name to the cases without a master.
        data.includeMaster = c.includeMaster;
        for (const std::string& name : c.prints) {
            data.prints.push_back(Print{.name = name});
        }
        // WHEN its print names are read THEN they are the prints' names, the master last
        EXPECT_EQ(data.printNames(), c.expected) << c.what;
    }
}

} // namespace
