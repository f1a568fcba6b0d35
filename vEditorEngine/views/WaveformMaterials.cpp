/*
 * Packs waveform columns into texture images and ties the card and wave geometry to their
 * precompiled shaders. Each material picks both its type and its shader by one flag, and the two
 * must agree because the scene graph keeps one shader per type. Cards carry their values in the
 * vertices, so their shader needs only matrix and opacity; a wave lane carries its values in a
 * uniform block and its columns in a texture.
 */
#include "WaveformMaterials.h"

#include <QFile>
#include <QSGMaterialShader>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ve {

namespace {

// Infinities are treated like NaN: they become 0 before the mapping and are not held at an end.
// Over −1 … 1 a 0 gives 0.5 * 65535 = 32767.5, rounded to 32768, which reads back as about
// 0.000015 and not as exactly 0.
std::uint16_t fixedPoint(float value, float low, float high)
{
    const float v = std::isfinite(value) ? std::clamp(value, low, high) : std::clamp(0.0F, low, high);
    return static_cast<std::uint16_t>(std::lround((v - low) / (high - low) * 65535.0F));
}

float fromFixedPoint(std::uint16_t value, float low, float high)
{
    return low + static_cast<float>(value) / 65535.0F * (high - low);
}

class CardShader final : public QSGMaterialShader {
public:
    explicit CardShader(bool opaque)
    {
        setShaderFileName(VertexStage, QStringLiteral(":/quenda/waveform/shaders/card.vert.qsb"));
        setShaderFileName(FragmentStage, opaque ? QStringLiteral(":/quenda/waveform/shaders/fill.frag.qsb")
                                                : QStringLiteral(":/quenda/waveform/shaders/card.frag.qsb"));
    }
    bool updateUniformData(RenderState& state, QSGMaterial*, QSGMaterial*) override
    {
        QByteArray* buffer = state.uniformData();
        // The buffer keeps its bytes between calls, so only the part that changed is written: the
        // matrix in bytes 0 to 63, the opacity in bytes 64 to 67.
        if (state.isMatrixDirty()) {
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buffer->data() + 64, &opacity, 4);
        }
        return true;
    }
};

class WaveShader final : public QSGMaterialShader {
public:
    explicit WaveShader(bool readsRMS)
    {
        setShaderFileName(VertexStage, QStringLiteral(":/quenda/waveform/shaders/wave.vert.qsb"));
        setShaderFileName(FragmentStage, readsRMS ? QStringLiteral(":/quenda/waveform/shaders/wave.frag.qsb")
                                                  : QStringLiteral(":/quenda/waveform/shaders/wave-minmax.frag.qsb"));
    }
    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        auto* material = static_cast<WaveformWaveMaterial*>(newMaterial);
        // Matrix and opacity are filled in on a copy, so the material keeps only what the node
        // set. The block is written whole each time, as every lane has its own instance values.
        // The length is held to the buffer's size, which the compiled shader decides.
        WaveformWaveUniforms uniforms = material->uniforms;
        std::memcpy(uniforms.matrix, state.combinedMatrix().constData(), 64);
        uniforms.opacity = state.opacity();
        QByteArray* buffer = state.uniformData();
        std::memcpy(buffer->data(), &uniforms, std::min<qsizetype>(buffer->size(), sizeof uniforms));
        return true;
    }
    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* newMaterial,
                            QSGMaterial*) override
    {
        auto* material = static_cast<WaveformWaveMaterial*>(newMaterial);
        // Committing queues the pending pixel upload in this frame's resource batch; without it
        // the shader would sample a texture whose pixels have not arrived.
        if (binding == 1 && material->texture != nullptr) {
            material->texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
            *texture = material->texture;
        }
    }
};

} // namespace

QImage packWaveformTile(const WaveformColumn* columns, std::int64_t count)
{
    // Rounded up, with at least one row, so a count of 0 still gives a valid 1 × 2 image. 5,000
    // columns need (5000 + 4095) / 4096 = 2 rows, an image of 4096 × 4, where the last column,
    // 4999, sits at x 903, y 2.
    const std::int64_t rows = (std::max<std::int64_t>(count, 1) + waveformTileRowWidth - 1) / waveformTileRowWidth;
    const int width = static_cast<int>(std::clamp<std::int64_t>(count, 1, waveformTileRowWidth));
    // Marked premultiplied so that the scene graph uploads the bytes as they are.
    QImage image(width, static_cast<int>(rows * 2), QImage::Format_RGBA8888_Premultiplied);
    // Clears the texels after the last column and the two spare bytes of each RMS texel, which the
    // loop leaves alone.
    image.fill(Qt::transparent);
    for (std::int64_t i = 0; i < count; ++i) {
        const int x = static_cast<int>(i % waveformTileRowWidth);
        const int y = static_cast<int>(i / waveformTileRowWidth) * 2;
        const std::uint16_t min = fixedPoint(columns[i].min, -1, 1);
        const std::uint16_t max = fixedPoint(columns[i].max, -1, 1);
        const std::uint16_t rms = fixedPoint(columns[i].rms, 0, 1);
        uchar* extremes = image.scanLine(y) + x * 4;
        extremes[0] = static_cast<uchar>(min >> 8);
        extremes[1] = static_cast<uchar>(min & 0xFF);
        extremes[2] = static_cast<uchar>(max >> 8);
        extremes[3] = static_cast<uchar>(max & 0xFF);
        uchar* square = image.scanLine(y + 1) + x * 4;
        square[0] = static_cast<uchar>(rms >> 8);
        square[1] = static_cast<uchar>(rms & 0xFF);
    }
    return image;
}

// The index must be below the count that was packed, as nothing here checks it. Values within
// range come back within half a step: about 1/65535 for min and max, half that for the RMS.
WaveformColumn unpackWaveformColumn(const QImage& image, std::int64_t i)
{
    const int x = static_cast<int>(i % waveformTileRowWidth);
    const int y = static_cast<int>(i / waveformTileRowWidth) * 2;
    const uchar* extremes = image.constScanLine(y) + x * 4;
    const uchar* square = image.constScanLine(y + 1) + x * 4;
    return {fromFixedPoint(static_cast<std::uint16_t>(extremes[0] << 8 | extremes[1]), -1, 1),
            fromFixedPoint(static_cast<std::uint16_t>(extremes[2] << 8 | extremes[3]), -1, 1),
            fromFixedPoint(static_cast<std::uint16_t>(square[0] << 8 | square[1]), 0, 1)};
}

bool waveformShadersAvailable()
{
    // The names have to match the files that the two shader classes load above.
    for (const char* name : {"card.vert", "card.frag", "fill.frag", "wave.vert", "wave.frag", "wave-minmax.frag"}) {
        if (!QFile::exists(QStringLiteral(":/quenda/waveform/shaders/%1.qsb").arg(QLatin1String(name)))) {
            return false;
        }
    }
    return true;
}

WaveformCardMaterial::WaveformCardMaterial(bool opaque) : opaque_(opaque)
{
    // RequiresFullMatrix keeps the renderer from moving the vertices on the CPU to merge them with
    // other geometry.
    setFlag(Blending, !opaque);
    setFlag(RequiresFullMatrix);
}

QSGMaterialType* WaveformCardMaterial::type() const
{
    // Only the addresses count: the scene graph tells materials apart by this pointer, so the
    // objects are static and there is one per shader.
    static QSGMaterialType rim;
    static QSGMaterialType interior;
    return opaque_ ? &interior : &rim;
}

QSGMaterialShader* WaveformCardMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new CardShader(opaque_);
}

int WaveformCardMaterial::compare(const QSGMaterial* other) const
{
    return this == other ? 0 : (this < other ? -1 : 1);
}

WaveformWaveMaterial::WaveformWaveMaterial(bool readsRMS) : readsRMS_(readsRMS)
{
    // Every lane is drawn as it stands: positions, corners and the tile belong to this material.
    setFlag(Blending);
    setFlag(RequiresFullMatrix);
}

QSGMaterialType* WaveformWaveMaterial::type() const
{
    static QSGMaterialType withRMS;
    static QSGMaterialType minMax;
    return readsRMS_ ? &withRMS : &minMax;
}

QSGMaterialShader* WaveformWaveMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new WaveShader(readsRMS_);
}

int WaveformWaveMaterial::compare(const QSGMaterial* other) const
{
    // Only a material compared with itself is equal. Were two lanes to compare equal, the renderer
    // could draw one with the uniforms and texture of the other.
    return this == other ? 0 : (this < other ? -1 : 1);
}

} // namespace ve
