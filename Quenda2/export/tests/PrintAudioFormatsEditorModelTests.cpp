/*
 * Drives the list model of a print's format overrides through a real sheet and export model. Edits
 * go in through the list model, and the tests then read the result twice: as roles and titles from
 * the model, and as the optional override list in the draft. Each test builds its own world, so a
 * list starts absent and grows by calls to addOverride.
 */
#include "PickerCheckStateTestWorld.h"

#include <Quenda2/export/PrintAudioFormatsEditorModel.h>

#include <gtest/gtest.h>

namespace {

using quenda::AudioFormat;
using quenda::MP3Quality;
using quenda::exportscreens::PrintAudioFormatsEditorModel;
using quenda::exportscreens::test::PickerWorld;

// The base class has built the sheet by the time this constructor runs, so setSheet gets a
// finished object. On the way out the order turns round: formats is destroyed before the base
// destructor resets the sheet it points to.
struct FormatsWorld : PickerWorld {
    FormatsWorld() { formats.setSheet(sheet.get()); }
    QVariant role(int row, int role) const { return formats.data(formats.index(row), role); }
    PrintAudioFormatsEditorModel formats;
};

TEST(PrintAudioFormatsEditorModelTests, AddingStartsTheListWithOneDefaultOverride)
{
    FormatsWorld world;
    EXPECT_FALSE(world.formats.hasOverrides());
    EXPECT_DOUBLE_EQ(world.formats.listHeight(), 0);

    world.formats.addOverride();
    // The list is an optional. This assertion stops the test before the next line dereferences an
    // absent one.
    ASSERT_TRUE(world.draft().formatOverrides);
    ASSERT_EQ(world.draft().formatOverrides->size(), 1u);
    ASSERT_EQ(world.formats.rowCount(), 1);
    EXPECT_EQ(PrintAudioFormatsEditorModel::fileTypeTitle(world.role(0, PrintAudioFormatsEditorModel::AudioFormatRole)),
              "WAV");
    EXPECT_EQ(
        PrintAudioFormatsEditorModel::sampleRateTitle(world.role(0, PrintAudioFormatsEditorModel::SampleRateRole)),
        "44k");
    EXPECT_EQ(PrintAudioFormatsEditorModel::bitDepthTitle(world.role(0, PrintAudioFormatsEditorModel::BitDepthRole)),
              "24-bit");
    EXPECT_DOUBLE_EQ(world.formats.listHeight(), 44);
}

TEST(PrintAudioFormatsEditorModelTests, SwitchingToMp3AndBackKeepsRateAndDepth)
{
    FormatsWorld world;
    world.formats.addOverride();
    // 96000 differs from the 44k a new row starts with, so finding it again after the trip through
    // MP3 shows that the value was kept and not filled in anew.
    world.formats.setField(0, PrintAudioFormatsEditorModel::SampleRateField, 96000);
    world.formats.setField(0, PrintAudioFormatsEditorModel::AudioFormatField, static_cast<int>(AudioFormat::mp3));
    EXPECT_TRUE(world.role(0, PrintAudioFormatsEditorModel::IsMp3Role).toBool());
    EXPECT_EQ(
        PrintAudioFormatsEditorModel::mp3QualityTitle(world.role(0, PrintAudioFormatsEditorModel::Mp3QualityRole)),
        "High (320 kbps)");
    world.formats.setField(0, PrintAudioFormatsEditorModel::AudioFormatField, static_cast<int>(AudioFormat::wav));
    EXPECT_FALSE(world.role(0, PrintAudioFormatsEditorModel::IsMp3Role).toBool());
    EXPECT_EQ(world.draft().formatOverrides->at(0).sampleRate, 96000);
    // The depth was not set here, so 24 is the starting value, still in place after both switches.
    EXPECT_EQ(world.draft().formatOverrides->at(0).bitDepth, 24);
}

TEST(PrintAudioFormatsEditorModelTests, ListHeightShowsTwoRowsAtMost)
{
    FormatsWorld world;
    // One row takes 44, two take 88, and the third adds no height. The same world serves all three
    // cases, so the inner loop adds one row per step.
    const std::vector<std::pair<int, double>> heights{{1, 44}, {2, 88}, {3, 88}};
    for (const auto& [count, height] : heights) {
        while (world.formats.count() < count) {
            world.formats.addOverride();
        }
        EXPECT_DOUBLE_EQ(world.formats.listHeight(), height) << count;
        EXPECT_EQ(world.formats.rowCount(), count);
    }
}

TEST(PrintAudioFormatsEditorModelTests, RemovingKeepsOrderAndTheLastMakesTheListAbsent)
{
    FormatsWorld world;
    for (int i = 0; i < 3; ++i) {
        world.formats.addOverride();
    }
    // Rows 0 and 2 get depths of their own while row 1 stays at 24. After row 1 goes, 32 must be
    // found at index 1, which shows that the right row left and the rest moved up in order.
    world.formats.setField(0, PrintAudioFormatsEditorModel::BitDepthField, 16);
    world.formats.setField(2, PrintAudioFormatsEditorModel::BitDepthField, 32);
    world.formats.removeOverride(1);
    ASSERT_EQ(world.formats.rowCount(), 2);
    EXPECT_EQ(world.draft().formatOverrides->at(0).bitDepth, 16);
    EXPECT_EQ(world.draft().formatOverrides->at(1).bitDepth, 32);

    world.formats.removeOverride(5); // outside the list: nothing
    world.formats.removeOverride(0);
    // The row that was second is now row 0, so the same index removes it too.
    world.formats.removeOverride(0);
    // Removing the last row leaves the optional without a value, not holding an empty list.
    EXPECT_FALSE(world.draft().formatOverrides.has_value());
    EXPECT_FALSE(world.formats.hasOverrides());
    EXPECT_EQ(world.formats.rowCount(), 0);
}

TEST(PrintAudioFormatsEditorModelTests, ARowOutsideTheListReadsDefaultsAndIgnoresWrites)
{
    FormatsWorld world;
    // With no list yet, a write must not create one.
    world.formats.setField(0, PrintAudioFormatsEditorModel::BitDepthField, 16);
    EXPECT_FALSE(world.draft().formatOverrides.has_value());
    world.formats.addOverride();
    world.formats.setField(0, PrintAudioFormatsEditorModel::BitDepthField, 16);
    world.formats.setField(2, PrintAudioFormatsEditorModel::BitDepthField, 32);
    // Row 2 does not exist, so the read gives the default 24 and not the 32 just written.
    EXPECT_EQ(world.formats.field(2, PrintAudioFormatsEditorModel::BitDepthField).toLongLong(), 24);
    EXPECT_EQ(world.formats.field(2, PrintAudioFormatsEditorModel::AudioFormatField).toInt(),
              static_cast<int>(AudioFormat::wav));
    EXPECT_EQ(world.draft().formatOverrides->size(), 1u);
    EXPECT_EQ(world.draft().formatOverrides->at(0).bitDepth, 16);
}

TEST(PrintAudioFormatsEditorModelTests, MenuTitles)
{
    // Titles drop what is left over after whole thousands and do not round up: 176400 reads 176k.
    // The order counts as well, since the same rates are collected and compared with the offered
    // choices.
    const std::vector<std::pair<qlonglong, QString>> rates{{44100, "44k"}, {48000, "48k"},   {88200, "88k"},
                                                           {96000, "96k"}, {176400, "176k"}, {192000, "192k"}};
    QVariantList offered;
    for (const auto& [rate, title] : rates) {
        EXPECT_EQ(PrintAudioFormatsEditorModel::sampleRateTitle(rate), title);
        offered.push_back(rate);
    }
    EXPECT_EQ(PrintAudioFormatsEditorModel::sampleRateChoices(), offered);
    EXPECT_EQ(PrintAudioFormatsEditorModel::bitDepthTitle(32), "32-bit");
    QStringList types;
    for (const QVariant& type : PrintAudioFormatsEditorModel::fileTypeChoices()) {
        types.push_back(PrintAudioFormatsEditorModel::fileTypeTitle(type));
    }
    EXPECT_EQ(types, (QStringList{"AIFF", "WAV", "MP3"}));
    QStringList qualities;
    for (const QVariant& quality : PrintAudioFormatsEditorModel::mp3QualityChoices()) {
        qualities.push_back(PrintAudioFormatsEditorModel::mp3QualityTitle(quality));
    }
    EXPECT_EQ(qualities, (QStringList{"Low (128 kbps)", "Medium (256 kbps)", "High (320 kbps)"}));
}

} // namespace
