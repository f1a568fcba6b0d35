// The editor's palette: category colours adapted to stay legible over the canvas, the canvas
// luminance they are measured against, and the gridline rungs.

#include <vEditorEngine/controls/EditorInk.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace ve {
namespace {

// Checks the ink colours by exact value, by property and by order. The table pins input and output
// pairs for one canvas and one contrast target, and the random sweep then measures the results of
// color() with contrastRatio(). The remaining tests fix the luminance behind those ratios, the
// opacity order of the gridlines and the palette values for both appearances.
struct InkCase {
    const char* name;
    std::uint32_t input;
    bool dark;
    double target;
    std::uint32_t expected;
};

TEST(EditorInkTests, AdaptsCategoryColoursToTheirContrastTarget)
{
    // Navy grows by about 1.616 in each channel: 0x1E, 0x3A, 0x8A (30, 58, 138) become 48, 94,
    // 223. Pure red can't be scaled up, its red channel being full, so for text its green and blue
    // rise to 0x2E. Black stays black under any factor, so it needs the mix toward white. The last
    // two rows show that the top byte never reaches the result, even when the colour is returned
    // unchanged.
    const InkCase cases[] = {
        {"red already meets the graphic target", 0xFF0000, true, EditorInk::ContrastTarget::graphic, 0xFF0000},
        {"red lightened for text", 0xFF0000, true, EditorInk::ContrastTarget::text, 0xFF2E2E},
        {"navy scaled with its hue kept", 0x1E3A8A, true, EditorInk::ContrastTarget::graphic, 0x305EDF},
        {"black mixed toward white", 0x000000, true, EditorInk::ContrastTarget::graphic, 0x686868},
        {"white darkened on the light canvas", 0xFFFFFF, false, EditorInk::ContrastTarget::graphic, 0x959595},
        {"green darkened on the light canvas", 0x00FF00, false, EditorInk::ContrastTarget::graphic, 0x00AD00},
        {"only the low 24 bits of an ARGB value", 0xFF1E3A8A, true, EditorInk::ContrastTarget::graphic, 0x305EDF},
        {"alpha of a colour that meets is dropped", 0x80FF0000, true, EditorInk::ContrastTarget::graphic, 0xFF0000},
    };
    for (const InkCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorInk::color(c.input, c.dark, c.target), c.expected);
    }
}

TEST(EditorInkTests, EveryAdaptedColourMeetsItsTarget)
{
    // The fixed seed repeats the same colours from run to run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> colours(0, 0xFFFFFF);
    for (int i = 0; i < 2000; ++i) {
        const std::uint32_t rgb = colours(random);
        for (const bool dark : {true, false}) {
            for (const double target : {EditorInk::ContrastTarget::text, EditorInk::ContrastTarget::graphic}) {
                // Rounding to 8 bits may land a hair under the bisected factor.
                EXPECT_GE(EditorInk::contrastRatio(EditorInk::color(rgb, dark, target), dark), target - 0.05)
                    << std::hex << rgb;
            }
        }
    }
}

TEST(EditorInkTests, TheDarkCanvasHasItsStatedLuminance)
{
    // The tolerance demands the fractional components: 0.118 rounded to 8 bits is 30/255, about
    // 0.1176, and would miss it.
    EXPECT_NEAR(EditorInk::relativeLuminance(0.118, 0.118, 0.122), 0.013099942583592485, 1e-15);
    EXPECT_DOUBLE_EQ(EditorInk::relativeLuminance(1, 1, 1), 1.0);
    // White on the white canvas gives the lowest possible ratio, 1.
    EXPECT_NEAR(EditorInk::contrastRatio(0xFFFFFF, false), 1.0, 1e-12);
}

TEST(EditorInkTests, GridlinesFadeFromBarToSubdivisionInBothAppearances)
{
    for (const bool dark : {true, false}) {
        const double bar = EditorInk::gridline(EditorInk::GridRung::bar, dark).alphaF();
        const double beat = EditorInk::gridline(EditorInk::GridRung::beat, dark).alphaF();
        const double subdivision = EditorInk::gridline(EditorInk::GridRung::subdivision, dark).alphaF();
        EXPECT_GT(bar, beat);
        EXPECT_GT(beat, subdivision);
    }
    // QColor::rgb() fills the alpha byte with 255 whatever the line's opacity, so the mask keeps
    // just the colour.
    EXPECT_EQ(EditorInk::gridline(EditorInk::GridRung::bar, true).rgb() & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(EditorInk::gridline(EditorInk::GridRung::bar, false).rgb() & 0xFFFFFF, 0x000000u);
}

TEST(EditorInkTests, ThePaletteOfEachAppearance)
{
    EXPECT_TRUE(EditorInk::isDarkAppearance());
    EXPECT_EQ(EditorInk::canvas(false), QColor(Qt::white));
    EXPECT_NEAR(EditorInk::canvas(true).redF(), 0.118, 1e-4);
    EXPECT_NEAR(EditorInk::separator(true).alphaF(), 0.10, 1e-3);
    EXPECT_NEAR(EditorInk::separator(false).alphaF(), 0.12, 1e-3);
    EXPECT_NEAR(EditorInk::rowWash(true).alphaF(), 0.02, 1e-3);
    EXPECT_NEAR(EditorInk::playhead().greenF(), 0.27, 1e-4);
}

} // namespace
} // namespace ve
