#pragma once

// The scene graph's side of the GPU renderer: the card material (every card of a frame in one
// geometry) and the wave material (one per lane, its uniform block the lane's instance after the
// scene graph's matrix and opacity), and the packing of a tile's columns into a texture image.

#include <vEditorEngine/waveform/WaveformGPUTypes.h>

#include <QImage>
#include <QSGMaterial>
#include <QSGTexture>

#include <cstdint>
#include <memory>

namespace ve {

// Rows of 4,096 columns, two texel rows each: min and max as 16-bit fixed point over −1 … 1 (high
// byte first), then the RMS over 0 … 1. Values outside are held at the ends; a NaN reads as 0.
inline constexpr int waveformTileRowWidth = 4096;
QImage packWaveformTile(const WaveformColumn* columns, std::int64_t count);
// The inverse, for tests: column i of an image made by packWaveformTile.
WaveformColumn unpackWaveformColumn(const QImage& image, std::int64_t i);

// Whether the shaders were compiled into the program (they are, unless the build lacked qsb).
bool waveformShadersAvailable();

// The cards' rims, blended with the outline's coverage, or (`opaque`) their interiors, which the
// fill covers wholly: the scene graph draws those without blending and skips what lies under them.
class WaveformCardMaterial final : public QSGMaterial {
public:
    explicit WaveformCardMaterial(bool opaque = false);
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode mode) const override;
    int compare(const QSGMaterial* other) const override;
    bool isOpaque() const { return opaque_; }

private:
    bool opaque_;
};

// The vertex layout of the card geometry: six vertices per piece of a card.
struct WaveformCardVertex {
    float x, y;                  // item points
    float localX, localY;        // from the card's top-left
    float halfWidth, halfHeight; // half the card
    float cornerRadius;
    float red, green, blue, alpha; // premultiplied
};

struct WaveformWaveVertex {
    float x, y;
    float cornerX, cornerY;
};

// The wave material's uniform block, byte for byte.
struct WaveformWaveUniforms {
    float matrix[16];
    float opacity = 1;
    float contentsScale = 1;
    Float2 contentOffsetPoints{};
    WaveformWaveInstance instance;
};
static_assert(offsetof(WaveformWaveUniforms, instance) == 80 && sizeof(WaveformWaveUniforms) == 192);

// With `readsRMS` off, the shader built for lanes without a core, which reads no RMS row.
class WaveformWaveMaterial final : public QSGMaterial {
public:
    explicit WaveformWaveMaterial(bool readsRMS = true);
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode mode) const override;
    int compare(const QSGMaterial* other) const override;
    bool readsRMS() const { return readsRMS_; }

    WaveformWaveUniforms uniforms;
    // The node's, made at sync and released with it on the render thread.
    QSGTexture* texture = nullptr;

private:
    bool readsRMS_;
};

} // namespace ve
