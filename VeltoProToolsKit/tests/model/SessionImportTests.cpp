/*
 * Covers equality of the clip and track records used for a session import. A clip compares its
 * texts, numbers and optional value; a track compares its name and then its list of clips, so clip
 * equality carries over into track equality.
 */
#include <VeltoProToolsKit/model/SessionImport.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using ptk::SessionClipImport;
using ptk::SessionTrackImport;

const SessionClipImport verse{"/Sessions/Song/Audio Files/Vox_01.wav", 12.5, 4.0, 1.25, "Vox_01"};
const SessionClipImport chorus{"/Sessions/Song/Audio Files/Vox_02.wav", 30.0, std::nullopt, 0, "Vox_02"};

TEST(SessionClipImport, ComparesAllFiveFields)
{
    EXPECT_EQ(verse, (SessionClipImport{"/Sessions/Song/Audio Files/Vox_01.wav", 12.5, 4.0, 1.25, "Vox_01"}));
    // Each entry departs from verse in one field. The optional third value is changed twice, once
    // to nothing and once to 4.5, so both its presence and its content must count.
    const SessionClipImport changed[] = {
        {"/Sessions/Song/Audio Files/Vox_03.wav", 12.5, 4.0, 1.25, "Vox_01"},
        {"/Sessions/Song/Audio Files/Vox_01.wav", 12.75, 4.0, 1.25, "Vox_01"},
        {"/Sessions/Song/Audio Files/Vox_01.wav", 12.5, std::nullopt, 1.25, "Vox_01"},
        {"/Sessions/Song/Audio Files/Vox_01.wav", 12.5, 4.5, 1.25, "Vox_01"},
        {"/Sessions/Song/Audio Files/Vox_01.wav", 12.5, 4.0, 0, "Vox_01"},
        {"/Sessions/Song/Audio Files/Vox_01.wav", 12.5, 4.0, 1.25, "Vox_01.L"},
    };
    for (const SessionClipImport& other : changed) {
        EXPECT_NE(verse, other) << other.fileURL << " " << other.clipName;
    }
    EXPECT_EQ((SessionClipImport{"/a.wav", 0, std::nullopt, 0, "Caf\u00e9"}),
              (SessionClipImport{"/a.wav", 0, std::nullopt, 0, "Cafe\u0301"}));
}

TEST(SessionClipImport, ANotANumberIsNeverEqual)
{
    // A NaN is unequal even to itself, and an optional compares the number it holds, so two clips
    // built from the same arguments still differ. Code that looks for a changed clip by equality
    // will see such a clip as changed each time.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE((SessionClipImport{"/a.wav", nan, 1.0, 0, "a"}), (SessionClipImport{"/a.wav", nan, 1.0, 0, "a"}));
    EXPECT_NE((SessionClipImport{"/a.wav", 0, nan, 0, "a"}), (SessionClipImport{"/a.wav", 0, nan, 0, "a"}));
}

TEST(SessionTrackImport, EqualOnlyWithTheSameClipsInTheSameOrder)
{
    EXPECT_EQ((SessionTrackImport{"Vox", {verse, chorus}}), (SessionTrackImport{"Vox", {verse, chorus}}));
    // Clips are compared position by position, so swapping the same two clips is a difference.
    EXPECT_NE((SessionTrackImport{"Vox", {verse, chorus}}), (SessionTrackImport{"Vox", {chorus, verse}}));
    EXPECT_NE((SessionTrackImport{"Vox", {verse, chorus}}), (SessionTrackImport{"Vox", {verse}}));
    EXPECT_NE((SessionTrackImport{"Vox", {verse}}), (SessionTrackImport{"Vox 2", {verse}}));
    EXPECT_EQ((SessionTrackImport{"Caf\u00e9", {}}), (SessionTrackImport{"Cafe\u0301", {}}));
}

} // namespace
