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

class WaveformCardMaterial final : public QSGMaterial {
public:
    WaveformCardMaterial();
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode mode) const override;
    int compare(const QSGMaterial* other) const override;
};

// The vertex layout of the card geometry: six vertices per card.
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

class WaveformWaveMaterial final : public QSGMaterial {
public:
    WaveformWaveMaterial();
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode mode) const override;
    int compare(const QSGMaterial* other) const override;

    WaveformWaveUniforms uniforms;
    // Owned by the material, made at sync and released with the node on the render thread.
    std::unique_ptr<QSGTexture> texture;
};

} // namespace ve
