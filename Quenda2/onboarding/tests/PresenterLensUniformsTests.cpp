// The lens's uniform block: its values, and its layout beside the compiled shaders' own.

#include <Quenda2/onboarding/PresenterLensRenderer.h>
#include <Quenda2/onboarding/PresenterLensUniforms.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QtGui/private/qshader_p.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>

using namespace quenda::onboarding;

TEST(PresenterLensUniforms, TheBlockCarriesTheFrameTheLevelsAndTheFixedOptics)
{
    const auto u = presenterLensUniforms({248, 152}, {0.1, 0.2, 0.3, 0.4}, 0.75, {-0.5, -0.87}, 0.11, 2);
    // The flow travels in the third place of the frame vector, beside the size; the fourth is a
    // fixed value. Inputs are doubles narrowed to float, so they compare exactly with float
    // literals.
    EXPECT_EQ(u.frame, (LensVector{248, 152, 0.75f, 0.86f}));
    EXPECT_EQ(u.levels, (LensVector{0.1f, 0.2f, 0.3f, 0.4f}));
    // The key direction fills the first two places and the shadow strength the last.
    EXPECT_EQ(u.optics, (LensVector{-0.5f, -0.87f, 0.2f, 0.11f}));
    EXPECT_EQ(u.glass, (LensVector{13.5f, 1.52f, 0.022f, 0.42f}));
    EXPECT_EQ(u.rim, (LensVector{0.82f, 0.48f, 0.22f, 72}));
    EXPECT_EQ(u.metrics, (LensVector{2, 0.68f, 0.28f, 0}));
    EXPECT_EQ(u.shape, (LensVector{0, 0, 0.06f, 0.42f}));
    EXPECT_EQ(u.containment, (LensVector{0.66f, 0.58f, 0.78f, 0}));
    // A 16-bit channel moves in steps of about 0.000015, so the colours are compared with a
    // tolerance, while a full channel is exactly 1.
    EXPECT_NEAR(u.bands[0].colour.y, 0.31, 1e-4); // colours keep 16 bits a channel
    EXPECT_NEAR(u.bands[0].colour.z, 0.64, 1e-4);
    EXPECT_EQ(u.bands[0].colour.x, 1.0f);
    EXPECT_EQ(u.bands[0].colour.w, 1.0f);
    EXPECT_EQ(u.bands[3].shape, (LensVector{0.33f, static_cast<float>(6 * std::numbers::pi), 1.83f, 2}));
    EXPECT_EQ(u.bands[2].motion, (LensVector{3, 0.35f, 0.16f, 1.15f}));
}

TEST(PresenterLensUniforms, AScaleThatIsNoPositiveNumberCountsAsOne)
{
    // Infinity is greater than zero and NaN fails every ordered comparison, so a plain sign check
    // would not catch both.
    for (const double scale : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(presenterLensUniforms({10, 10}, {}, 0, {}, 0, scale).metrics.x, 1.0f) << scale;
    }
}

TEST(PresenterLensUniforms, TheBlockMatchesTheCompiledShadersLayout)
{
    // Each band record is 48 bytes, three vectors of 16: colour, shape, motion. Nine vectors come
    // before the bands, 9 x 16 = 144, so band1Shape lies at 144 + 48 + 16 = 208 and band3Motion at
    // 144 + 144 + 32 = 320, the last vector of the block.
    const std::map<QByteArray, std::size_t> ours{
        {"frame", offsetof(LensUniforms, frame)},       {"levels", offsetof(LensUniforms, levels)},
        {"aurora", offsetof(LensUniforms, aurora)},     {"optics", offsetof(LensUniforms, optics)},
        {"glass", offsetof(LensUniforms, glass)},       {"rim", offsetof(LensUniforms, rim)},
        {"metrics", offsetof(LensUniforms, metrics)},   {"shape", offsetof(LensUniforms, shape)},
        {"containment", offsetof(LensUniforms, containment)},
        {"band0Colour", offsetof(LensUniforms, bands)}, {"band1Shape", offsetof(LensUniforms, bands) + 48 + 16},
        {"band3Motion", offsetof(LensUniforms, bands) + 3 * 48 + 32},
    };
    for (const char* file : {"lens.vert.qsb", "aurora.frag.qsb", "glass.frag.qsb"}) {
        // Names the shader in each failure, since the same checks run for every file.
        SCOPED_TRACE(file);
        QFile qsb(QStringLiteral(":/quenda/onboarding/shaders/") + QLatin1String(file));
        ASSERT_TRUE(qsb.open(QIODevice::ReadOnly));
        const QShader shader = QShader::fromSerialized(qsb.readAll());
        ASSERT_TRUE(shader.isValid());
        const auto blocks = shader.description().uniformBlocks();
        ASSERT_EQ(blocks.size(), 1);
        std::map<QByteArray, int> offsets;
        for (const auto& member : blocks.front().members) {
            offsets[member.name] = member.offset;
        }
        // Checked first because the lookup below would insert a missing name with offset 0 and
        // hide the mistake.
        ASSERT_TRUE(offsets.contains("frame"));
        // A shader's block may hold other members ahead of the lens's, so offsets are compared
        // relative to its first vector.
        const int start = offsets["frame"];
        // The lens's own block: 336 bytes from its first vector, the shells' records at 144.
        EXPECT_EQ(blocks.front().size - start, 336);
        EXPECT_EQ(offsets["band0Colour"] - start, 144);
        for (const auto& [name, offset] : ours) {
            ASSERT_TRUE(offsets.contains(name)) << name.constData();
            EXPECT_EQ(static_cast<std::size_t>(offsets[name] - start), offset) << name.constData();
        }
    }
}

TEST(PresenterLensRenderer, AnEmptyDrawableRendersNothing)
{
    PresenterLensRenderer renderer;
    // No drawable size has been set yet, so the frame is dropped and not counted.
    renderer.render({{1, 1, 1, 1}, 0.5, {}, 0, 2});
    EXPECT_EQ(renderer.frames(), 0);
    renderer.setDrawableSize({122, 122});
    // The scale of 0 goes through the same rule as above and arrives in the block as 1.
    renderer.render({{1, 0, 0, 0}, 0.5, {}, 0, 0});
    EXPECT_EQ(renderer.frames(), 1);
    EXPECT_EQ(renderer.block().frame, (LensVector{122, 122, 0.5f, 0.86f}));
    EXPECT_EQ(renderer.block().metrics.x, 1.0f);
    // Nine vectors and four bands of three make 21, which at 16 bytes each are the 336 bytes the
    // shaders expect.
    ASSERT_EQ(renderer.uniforms().size(), 21);
}
