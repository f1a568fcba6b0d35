/*
 * Checks the stored texts of the import enumerations. Each test hands its expected pairs to one
 * template, together with a text that must be refused. The refused text is often a near miss, such
 * as the enumerator's name or another casing, so that loose matching would show up. Since these
 * texts are what gets stored, changing one affects reading of data already written.
 */
#include <Quenda2/model/ImportEnums.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quenda;

// Each case is written as its text and read back from it; any other text fails the read.
template <class E> void checkTexts(const std::vector<std::pair<E, const char*>>& expected, const char* unknown)
{
    // Stops before the loop when the counts differ, because the loop uses one index for both
    // lists.
    ASSERT_EQ(sk::coding::EnumCases<E>::cases.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [value, text] = expected[i];
        EXPECT_EQ(sk::coding::EnumCases<E>::cases[i].first, value) << "declaration order";
        EXPECT_EQ(quenda::testsupport::writtenForm(value), sk::coding::Value(text));
        EXPECT_EQ(sk::coding::decode<E>(sk::coding::Value(text)), value) << text;
    }
    // An unknown text is corrupt data, while a number is the wrong type. The number 0 must
    // therefore not be read as the first case.
    EXPECT_EQ(quenda::testsupport::decodingFailure<E>(sk::coding::Value(unknown)), "dataCorrupted at ") << unknown;
    EXPECT_EQ(quenda::testsupport::decodingFailure<E>(sk::coding::Value(0)), "typeMismatch at ");
}

TEST(ImportEnums, ImportAudioMode)
{
    // "Copy" differs from a valid text just in its first letter, so matching must respect case.
    checkTexts<ImportAudioMode>({{ImportAudioMode::copyAndConvert, "copyAndConvert"},
                                 {ImportAudioMode::copy, "copy"},
                                 {ImportAudioMode::addWithoutCopying, "addWithoutCopying"}},
                                "Copy");
}

TEST(ImportEnums, ClipRenaming)
{
    checkTexts<ClipRenaming>({{ClipRenaming::none, "none"},
                              {ClipRenaming::fromTrackName, "fromTrackName"},
                              {ClipRenaming::fromFileName, "fromFileName"}},
                             "fromClipName");
}

TEST(ImportEnums, TrackHeight)
{
    checkTexts<TrackHeight>({{TrackHeight::small, "small"},
                             {TrackHeight::medium, "medium"},
                             {TrackHeight::large, "large"},
                             {TrackHeight::jumbo, "jumbo"}},
                            "extreme");
}

TEST(ImportEnums, NormalizeModes)
{
    checkTexts<NormalizeMode>({{NormalizeMode::peak, "peak"}, {NormalizeMode::rms, "rms"}}, "RMS");
    // The stored text has an underscore, "multi_input", so the enumerator's spelling "multiInput"
    // is refused.
    checkTexts<NormalizeInputMode>(
        {{NormalizeInputMode::multiInput, "multi_input"}, {NormalizeInputMode::mono, "mono"}}, "multiInput");
}

TEST(ImportEnums, ImportMode)
{
    checkTexts<ImportMode>({{ImportMode::routing, "routing"},
                            {ImportMode::trackPreset, "trackPreset"},
                            {ImportMode::matchTemplate, "matchTemplate"}},
                           "template");
}

TEST(ImportEnums, ColourStyle)
{
    // The type is spelled with "Colour" but the stored text with "color", and the British form
    // must not be read.
    checkTexts<ColourStyle>({{ColourStyle::colorPalette, "colorPalette"},
                             {ColourStyle::monochrome, "monochrome"},
                             {ColourStyle::none, "none"}},
                            "colourPalette");
}

TEST(ImportEnums, ImportationTypeIsWrittenAsItsLabel)
{
    // Stored as the label, so sessionStart is written "Session" and its enumerator name is
    // refused. Rewording a label here would also change the stored form.
    checkTexts<ImportationType>({{ImportationType::sessionStart, "Session"},
                                 {ImportationType::selection, "Selection"},
                                 {ImportationType::marker, "Marker"},
                                 {ImportationType::spot, "Spot"}},
                                "sessionStart");
}

TEST(ImportEnums, PlaceTracksTypeIsWrittenAsItsLabel)
{
    // As with the importation type, the label is what is stored: topOfSession is written "Top
    // Session".
    checkTexts<PlaceTracksType>({{PlaceTracksType::topOfSession, "Top Session"},
                                 {PlaceTracksType::bottomOfSession, "Bottom Session"},
                                 {PlaceTracksType::inRoutingFolder, "Routing Folder"},
                                 {PlaceTracksType::belowATrack, "Below Track"}},
                                "topOfSession");
}

} // namespace
