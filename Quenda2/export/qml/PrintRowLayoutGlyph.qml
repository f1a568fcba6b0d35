import QtQuick
import QtQuick.Shapes
import Quenda.UI
import Quenda.Export

// The small drawing of a print's file layout: three staggered strokes for one file per track,
// two strokes merging into one for a single summed file. Width 1.25 × height.
Shape {
    id: glyph

    property bool individual: false
    property color color: Theme.textSecondary
    readonly property real lineWidth: Math.max(glyphHeight / 7, 1.2)
    property real glyphHeight: 9

    implicitWidth: 1.25 * glyphHeight
    implicitHeight: glyphHeight
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true

    readonly property real w: width
    readonly property real h: height

    ShapePath {
        strokeColor: glyph.color
        strokeWidth: glyph.lineWidth
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        miterLimit: 10
        startX: 0; startY: 0.12 * glyph.h
        PathLine { x: (glyph.individual ? 0.62 : 0.48) * glyph.w; y: 0.12 * glyph.h }
        PathLine { x: glyph.individual ? 0.62 * glyph.w : 0.72 * glyph.w; y: glyph.individual ? 0.12 * glyph.h : 0.5 * glyph.h }
        PathMove { x: glyph.individual ? 0.38 * glyph.w : 0; y: 0.5 * glyph.h }
        PathLine { x: glyph.w; y: 0.5 * glyph.h }
        PathMove { x: 0; y: 0.88 * glyph.h }
        PathLine { x: (glyph.individual ? 0.62 : 0.48) * glyph.w; y: 0.88 * glyph.h }
        PathLine { x: glyph.individual ? 0.62 * glyph.w : 0.72 * glyph.w; y: glyph.individual ? 0.88 * glyph.h : 0.5 * glyph.h }
    }
}
