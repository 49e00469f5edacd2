#pragma once
// DrawList: what one frame draws, in order, in target pixels (origin top-left, y down). For each camera in
// Camera::DrawOrder(): its background, a Pass for AfterSky, a Pass for BeforeTransparents, then the world
// renderers it sees (their node's layer in its culling mask, active, enabled, inside its view), projected
// into its viewport and clipped to it, by sorting order, then farther first, ties in creation order. Then
// the canvases by sorting order, each tree in pre-order: images and texture images as textured or coloured
// triangles, texts as glyphs, trails as bands (points in layout units; no camera draws them). Masks and rect clips become clip rectangles; canvas groups fade what they hold;
// a graphic's material multiplies its colour by its main colour. Last, a Pass for AfterUi for every camera
// that drew, in drawing order.
//
// A world renderer draws its slot 0: colour = view colour × material main colour × the slot's block
// "_Color" (when set) × Light::Tint(), then fogged by its distance (RenderSettings); picture = the block's
// "_MainTex", else the material's main texture, else its sprite.

#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderPassEvent.h"
#include "engine/runtime/Math.h"
#include "engine/ui/Graphic.h"

namespace Zelt::Engine {

class Camera;
class SceneNode;
class SpriteCache;
class Texture;

struct DrawVertex {
    Vector2 position;  // target pixels
    Color color;
    Vector2 uv;  // 0..1 from the texture's top-left
};

struct GlyphRun {
    std::string fontPath;
    int pixelSize = 0;
    bool bold = false;
    bool italic = false;
    char32_t codePoint = 0;
    // The glyph bitmap's frame: baseline origin, and the target-pixel vectors of one bitmap pixel to the
    // right and one pixel down.
    Vector2 origin;
    Vector2 right{1.0f, 0.0f};
    Vector2 down{0.0f, 1.0f};
};

struct ClipRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ClipRect&) const = default;
};

// Pass: the point where the passes `camera` enqueued for `passEvent` run on the pixels drawn so far.
enum class DrawKind { Fill, Image, Glyph, Pass };

struct DrawCommand {
    DrawKind kind = DrawKind::Fill;
    const SceneNode* node = nullptr;  // who made it; nullptr for camera backgrounds
    std::vector<DrawVertex> vertices;  // a triangle list (Fill, Image)
    Texture* texture = nullptr;        // Image
    GlyphRun glyph;                    // Glyph
    Color color;                       // Glyph
    std::optional<ClipRect> clip;
    const Camera* camera = nullptr;  // Pass
    RenderPassEvent passEvent = RenderPassEvent::AfterSky;  // Pass
};

// Builds the frame's list for a target of `targetSize` pixels showing RectTransform::ScreenRect().
// Images and texture images whose picture is still loading are left out (the cache starts their loads).
std::vector<DrawCommand> BuildDrawList(SpriteCache& sprites, Vector2 targetSize);

// The fan of a radial fill as a polygon in the rectangle's own space, first point the centre.
// Empty when nothing shows.
std::vector<Vector2> RadialFillPolygon(Rect rect, Ui::FillMethod method, int origin, float amount, bool clockwise);

}  // namespace Zelt::Engine
