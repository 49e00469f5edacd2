/*
 * Turns the live scene into a flat list of draw commands in target pixels, in the order they are
 * to be drawn. Cameras come first, with their backgrounds, pass markers and depth-sorted world
 * renderers and trails; then the canvases by sorting order, with the backdrop passes slotted in
 * before the first order of 0 or more; then the passes after the UI. The steps append to one
 * shared list, and the camera step also records which cameras drew, which the later pass steps
 * read. Pictures come from loaded textures or the sprite cache, and an item whose named picture is
 * not available is left out.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedRenderer.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/SpriteView.h"
#include "engine/render/Texture.h"
#include "engine/render/Trail.h"
#include "engine/scene/Find.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextureImage.h"

namespace Zelt::Engine {

using Ui::Canvas;
using Ui::FillMethod;

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Where the ray from c at angle (degrees) leaves the rectangle.
Vector2 RayExit(Rect r, Vector2 c, float degrees) {
    const float dx = std::cos(degrees * kDegToRad), dy = std::sin(degrees * kDegToRad);
    // The nearest side ahead of the ray wins. In a 100 by 50 rectangle, from its centre (50, 25)
    // at 45 degrees, the right side is about 70.7 away and the top about 35.4, so the exit is (75,
    // 50).
    float t = INFINITY;
    // Directions within 1e-6 of parallel to a side skip it, which avoids dividing by almost zero.
    if (dx > 1e-6f) t = std::min(t, (r.XMax() - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.x - c.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.YMax() - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.y - c.y) / dy);
    // Without a finite distance the result is the starting point itself.
    if (!std::isfinite(t)) t = 0.0f;
    return {c.x + dx * t, c.y + dy * t};
}

// fmod keeps the sign of its input, so negative angles need one more turn: -90 becomes 270.
float Wrap360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

// The two sizes that carry layout coordinates (y up) to target pixels (y down).
struct Frame {
    Vector2 target;  // target size
    Vector2 screen;  // layout screen size
};

// Scales each axis on its own and flips y; z is dropped. With a 1000 by 500 screen on a 2000 by
// 1000 target, (100, 400) becomes (200, 200).
Vector2 ToTarget(const Frame& f, Vector3 world) {
    const float sx = f.target.x / f.screen.x, sy = f.target.y / f.screen.y;
    return {world.x * sx, (f.screen.y - world.y) * sy};
}

std::optional<ClipRect> ToClip(const Frame& f, Rect screenRect) {
    // The y flip makes the rectangle's top-left the smaller corner in target pixels, so YMax goes
    // with x here and y with XMax below.
    const Vector2 a = ToTarget(f, {screenRect.x, screenRect.YMax(), 0.0f});
    const Vector2 b = ToTarget(f, {screenRect.XMax(), screenRect.y, 0.0f});
    // Rounded outward, so a pixel that is partly covered stays inside: an edge pair of 10.4 and
    // 20.2 gives 10 to 21, a width of 11.
    const int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
    const int x1 = static_cast<int>(std::ceil(b.x)), y1 = static_cast<int>(std::ceil(b.y));
    return ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// No value means unlimited, not empty, so the other operand is returned unchanged. Rectangles that
// do not meet give a size of 0, which Empty recognises; 0..10 and 20..30 give x 20 and width 0.
std::optional<ClipRect> Intersect(const std::optional<ClipRect>& a, const std::optional<ClipRect>& b) {
    if (!a) return b;
    if (!b) return a;
    const int x0 = std::max(a->x, b->x), y0 = std::max(a->y, b->y);
    const int x1 = std::min(a->x + a->width, b->x + b->width), y1 = std::min(a->y + a->height, b->y + b->height);
    return ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool Empty(const std::optional<ClipRect>& clip) { return clip && (clip->width <= 0 || clip->height <= 0); }

// Collects the commands for one list. Cameras has to run before Canvases and AfterUi, because they
// emit passes for the cameras it stored in m_drawn; Take comes last, as it moves the list out.
class Builder {
public:
    Builder(SpriteCache& sprites, Frame frame) : m_sprites(sprites), m_frame(frame) {}

    // Each camera in drawing order: its background, its AfterSky and BeforeTransparents passes, then the
    // world renderers it sees. A camera whose viewport is empty draws nothing and runs no passes.
    void Cameras() {
        // Read once and shared by the world items of this list, whichever camera shows them.
        const Color tint = Light::Tint();
        for (Camera* camera : Camera::DrawOrder()) {
            const Rect v = camera->ViewportRect();
            const float x0 = Math::Clamp01(v.x) * m_frame.target.x;
            const float x1 = Math::Clamp01(v.x + v.width) * m_frame.target.x;
            // Viewport y runs up and target y runs down, so the top edge comes from y + height. A
            // viewport of y 0 and height 0.5 on a 600 pixel target covers 300 to 600.
            const float y0 = (1.0f - Math::Clamp01(v.y + v.height)) * m_frame.target.y;
            const float y1 = (1.0f - Math::Clamp01(v.y)) * m_frame.target.y;
            if (!(x1 > x0) || !(y1 > y0)) continue;
            // Recorded even when the camera clears nothing, since its later passes still have to
            // run.
            m_drawn.push_back(camera);
            if (camera->ClearFlags() != CameraClearFlags::Nothing) {
                DrawCommand cmd;
                cmd.kind = DrawKind::Fill;
                Color c = camera->BackgroundColor();
                const Material* sky = RenderSettings::Skybox().get();
                // Without a sky material, a Skybox camera falls back to its background colour.
                if (camera->ClearFlags() == CameraClearFlags::Skybox && sky) {
                    c = sky->MainColor();
                    bool set = false;
                    Texture* picture = MainPictureOf(*sky, set);
                    // A sky whose picture is missing or still loading stays a plain fill in the
                    // material's colour.
                    if (picture) {
                        cmd.kind = DrawKind::Image;
                        cmd.texture = picture;
                    }
                }
                // The picture is stretched over the whole viewport; its v is 0 at the top edge,
                // matching target pixels.
                Quad(cmd, {Vector2{x0, y1}, Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x1, y1}}, c,
                     {Vector2{0, 1}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}});
                m_list.push_back(std::move(cmd));
            }
            Pass(*camera, RenderPassEvent::AfterSky);
            Pass(*camera, RenderPassEvent::BeforeTransparents);
            // The clip is rounded outward to whole pixels, while the projection below keeps the
            // exact fractional viewport.
            const int cx0 = static_cast<int>(std::floor(x0)), cy0 = static_cast<int>(std::floor(y0));
            const ClipRect clip{cx0, cy0, static_cast<int>(std::ceil(x1)) - cx0, static_cast<int>(std::ceil(y1)) - cy0};
            World(*camera, Rect::MinMaxRect(x0, y0, x1, y1), clip, tint);
        }
    }

    // Between the backdrop canvases and the rest: the AfterBackdrop passes of every camera that drew.
    void BackdropPasses() {
        for (const Camera* camera : m_drawn) Pass(*camera, RenderPassEvent::AfterBackdrop);
    }

    // After the canvases: the AfterUi passes of every camera that drew, in drawing order.
    void AfterUi() {
        for (const Camera* camera : m_drawn) Pass(*camera, RenderPassEvent::AfterUi);
    }

    void Canvases() {
        std::vector<Canvas*> roots;
        Canvas::CopyLive(roots);
        // A canvas that does not sort as a root is dropped here because Walk reaches it as an
        // ordinary node of the canvas above it.
        std::erase_if(roots, [](const Canvas* canvas) { return !canvas->Enabled() || !canvas->IsRootForSorting(); });
        // Stable, so canvases of equal order keep the sequence in which CopyLive gave them.
        std::stable_sort(roots.begin(), roots.end(),
                         [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
        bool backdropDone = false;
        for (Canvas* canvas : roots) {
            // Orders -1, 0 and 5 put the backdrop passes between the first and the second canvas.
            if (!backdropDone && canvas->SortingOrder() >= 0) {
                backdropDone = true;
                BackdropPasses();
            }
            // A nested canvas with its own sorting still sits inside the clips above it.
            std::optional<ClipRect> clip;
            // Starts at the parent because Walk adds the canvas node's own clips.
            for (const SceneNode* n = canvas->GetNode().Parent(); n; n = n->Parent()) clip = Intersect(clip, ClipsOf(*n));
            Walk(canvas->GetNode(), &canvas->GetNode(), clip);
        }
        // With no canvas at order 0 or above, the passes still run once, after the last canvas.
        if (!backdropDone) BackdropPasses();
    }

    std::vector<DrawCommand> Take() { return std::move(m_list); }

private:
    // The intersection of the node's enabled rectangle clips in target pixels, or no value when it
    // has none. The rectangle belongs to the node, so a node without a RectTransform cannot clip.
    std::optional<ClipRect> ClipsOf(const SceneNode& node) {
        std::optional<ClipRect> clip;
        for (Ui::RectClip* rc : node.GetComponents<Ui::RectClip>()) {
            if (!rc->Enabled() || !node.GetRectTransform()) continue;
            clip = Intersect(clip, ToClip(m_frame, Ui::RectMath::ScreenRect(*node.GetRectTransform())));
        }
        return clip;
    }

    // Draws a node's graphics, then its trail, then its children in order, so children cover their
    // parent. The clip is passed by value: narrowing it for one subtree leaves the siblings' clip
    // alone.
    void Walk(const SceneNode& node, const SceneNode* root, std::optional<ClipRect> clip) {
        if (!node.ActiveInHierarchy()) return;
        if (&node != root) {
            // A nested canvas that sorts by itself has its own turn in Canvases; going into it
            // here would draw it twice. The root is exempt, or it would stop its own walk.
            if (Canvas* nested = node.GetComponent<Canvas>(); nested && nested->Enabled() && nested->IsRootForSorting()) return;
        }
        clip = Intersect(clip, ClipsOf(node));
        // An empty clip ends the whole subtree, since clips can only shrink further down.
        if (Empty(clip)) return;
        const Ui::Mask* mask = node.GetComponent<Ui::Mask>();
        const bool hideGraphic = mask && mask->Enabled() && !mask->ShowMaskGraphic();
        // This hides the graphics of the mask's own node; its children are still walked.
        if (!hideGraphic) {
            for (Ui::Graphic* graphic : node.GetComponents<Ui::Graphic>()) {
                if (!graphic->Enabled()) continue;
                if (auto* image = dynamic_cast<Ui::Image*>(graphic)) DrawImage(*image, clip);
                if (auto* text = dynamic_cast<Ui::Text*>(graphic)) DrawText(*text, clip);
                if (auto* raw = dynamic_cast<Ui::TextureImage*>(graphic)) DrawTextureImage(*raw, clip);
            }
        }
        if (Trail* trail = node.GetComponent<Trail>(); trail && trail->Enabled() && InOverlayCanvas(node)) {
            DrawCanvasTrail(*trail, clip);
        }
        for (Transform* child : node.GetTransform().Children()) Walk(child->GetNode(), root, clip);
    }

    // Appends a marker without vertices; its place in the list tells when the camera's passes for
    // the event run. The camera is held by plain pointer, so it has to outlive the use of the
    // list.
    void Pass(const Camera& camera, RenderPassEvent event) {
        DrawCommand cmd;
        cmd.kind = DrawKind::Pass;
        cmd.camera = &camera;
        cmd.passEvent = event;
        m_list.push_back(std::move(cmd));
    }

    // A texture property: its loaded texture, else its key through the cache. `set` tells whether the
    // property names a picture at all (a key still loading is set but gives nullptr).
    Texture* PictureOf(const MaterialPropertySet& props, int id, bool& set) {
        if (auto texture = props.GetTexture(id)) {
            set = true;
            return texture.get();
        }
        const std::string key = props.TextureKey(id);
        set = !key.empty();
        return set ? m_sprites.Find(key) : nullptr;
    }

    // The material's main texture ("_MainTex", else "_BaseMap"), as PictureOf.
    Texture* MainPictureOf(const Material& material, bool& set) {
        Texture* picture = PictureOf(material, Material::MainTexId(), set);
        // The fallback depends on whether a picture is named, not on whether it is loaded: a
        // "_MainTex" key still loading gives nullptr here and does not let "_BaseMap" show in the
        // meantime.
        return set ? picture : PictureOf(material, Material::BaseMapId(), set);
    }

    // A viewport point (0..1 from the bottom-left) in target pixels of the viewport `pixels`.
    static Vector2 ViewportToPixels(Rect pixels, Vector3 vp) {
        // With pixels starting at (0, 300) and sized 800 by 300, the point (0.5, 0.25) lands at
        // (400, 525).
        return {pixels.x + vp.x * pixels.width, pixels.YMax() - vp.y * pixels.height};
    }

    // A finished command with its sort keys, held back until the camera's renderers and trails
    // have been gathered.
    struct WorldItem {
        int order = 0;
        float distance = 0.0f;
        DrawCommand cmd;
    };

    // Gathers what the camera sees, sorts it and appends it. Renderers and trails share one list
    // so that they can be interleaved by order and distance.
    void World(const Camera& camera, Rect pixels, const ClipRect& clip, Color tint) {
        const auto shown = [mask = static_cast<unsigned>(camera.CullingMask())](const Component& c) {
            const int layer = c.GetNode().Layer();
            // The layer is tested before the shift, because shifting by a negative count or by 32
            // or more is undefined. The unsigned mask lets bit 31 be tested like the others.
            return c.Enabled() && layer >= 0 && layer <= 31 && ((mask >> layer) & 1u) != 0;
        };
        std::vector<WorldItem> items;
        for (RenderComponent* renderer : FindAll<RenderComponent>()) {
            if (!shown(*renderer)) continue;
            if (auto item = WorldCommand(camera, *renderer, pixels, clip, tint)) items.push_back(std::move(*item));
        }
        for (Trail* trail : FindAll<Trail>()) {
            // Trails under an overlay canvas are drawn by Walk instead, so a trail takes one route
            // or the other.
            if (!shown(*trail) || InOverlayCanvas(trail->GetNode())) continue;
            if (auto item = TrailCommand(camera, *trail, pixels, clip, tint)) items.push_back(std::move(*item));
        }
        // Lower sorting order first, then the farthest first, so nearer items are blended over
        // farther ones. Stable, so full ties keep the order in which they were gathered.
        std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.distance > b.distance;
        });
        for (WorldItem& item : items) m_list.push_back(std::move(item.cmd));
    }

    // Keeps the parts of the triangles at or below the world height `cut` (uv interpolated along the cut
    // edges); positions and uv become one entry per kept corner.
    static void CutAbove(float cut, std::vector<Vector3>& world, Mesh& mesh) {
        // Position and uv travel together, so a cut edge interpolates both by the same share.
        struct Corner {
            Vector3 p;
            Vector2 uv;
        };
        std::vector<Vector3> keptWorld;
        Mesh kept;
        auto emit = [&](const Corner& c) {
            keptWorld.push_back(c.p);
            kept.uv.push_back(c.uv);
            // Corners are not shared between the output triangles, so the indices simply count up
            // and match the entries of the new position and uv lists.
            kept.triangles.push_back(static_cast<int>(kept.triangles.size()));
        };
        for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            std::array<Corner, 3> tri;
            bool valid = true;
            for (std::size_t k = 0; k < 3; ++k) {
                const int index = mesh.triangles[t + k];
                // A triangle with an index outside the positions is dropped as a whole.
                if (index < 0 || static_cast<std::size_t>(index) >= world.size()) {
                    valid = false;
                    break;
                }
                const auto i = static_cast<std::size_t>(index);
                tri[k] = {world[i], i < mesh.uv.size() ? mesh.uv[i] : Vector2{0.0f, 0.0f}};
            }
            if (!valid) continue;
            // Clips the triangle against the cut by walking its three edges. Corners at heights 0,
            // 0 and 2 with a cut at 1 keep two corners and gain two midpoints, so four points come
            // out and make two triangles.
            std::vector<Corner> poly;
            for (std::size_t k = 0; k < 3; ++k) {
                const Corner& a = tri[k];
                const Corner& b = tri[(k + 1) % 3];
                const bool aIn = a.p.y <= cut, bIn = b.p.y <= cut;
                if (aIn) poly.push_back(a);
                // The ends lie on different sides here, so their heights differ and the division
                // below cannot be by zero.
                if (aIn != bIn) {
                    const float f = (cut - a.p.y) / (b.p.y - a.p.y);
                    poly.push_back({a.p + (b.p - a.p) * f, a.uv + (b.uv - a.uv) * f});
                }
            }
            // Splits the polygon into a fan from its first point. With fewer than three points
            // nothing is emitted, which is how a triangle wholly above the cut disappears.
            for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
                emit(poly[0]);
                emit(poly[k]);
                emit(poly[k + 1]);
            }
        }
        world = std::move(keptWorld);
        // The new mesh carries uv and triangles but no vertices; from here on the positions are
        // those in `world`.
        mesh = std::move(kept);
    }

    // Builds one renderer's command by choosing its picture, building its mesh, working out its
    // colour, cutting and projecting it. Nothing is returned when it is behind the camera, lacks a
    // picture, is fully transparent, is cut away or lies outside the view.
    std::optional<WorldItem> WorldCommand(const Camera& camera, RenderComponent& renderer, Rect pixels,
                                          const ClipRect& clip, Color tint) {
        const SceneNode& node = renderer.GetNode();
        const Vector3 centre = node.GetTransform().Position();
        // The depth of the node's origin stands for the whole renderer, both for fog and for
        // sorting.
        const float distance = camera.WorldToViewportPoint(centre).z;
        if (distance < 0.0f) return std::nullopt;  // behind the camera
        const auto& materials = renderer.SharedMaterials();
        // One command is made per renderer, from its first material and the block of slot 0.
        const Material* material = materials.empty() ? nullptr : materials.front().get();
        const PropertyBlock* block = renderer.EffectiveBlock(0);
        // The picture: the block's main texture, else the material's, else the sprite.
        Texture* picture = nullptr;
        bool set = false;
        if (block) picture = PictureOf(*block, Material::MainTexId(), set);
        // A picture named by the block ends the search even while it loads, so the material's
        // picture does not flash up in its place.
        if (!set && material) {
            picture = MainPictureOf(*material, set);
        }
        // A sprite still loading (or failed) keeps the renderer undrawn: it also gives the size.
        Texture* sprite = nullptr;
        if (!renderer.PictureKey().empty()) {
            sprite = m_sprites.Find(renderer.PictureKey());
            if (!sprite) return std::nullopt;
        }
        if (!set) picture = sprite;
        if (!picture) return std::nullopt;
        Color color = Color::White();
        Mesh mesh;
        bool flipX = false, flipY = false;
        if (auto* view = dynamic_cast<SpriteView*>(&renderer)) {
            // Sized by the sprite when it has one, else by the picture drawn.
            const Texture* sizing = sprite ? sprite : picture;
            // Half the size in local units, as the quad is centred on the node: 100 pixels at 50
            // per unit give 1, a quad 2 units wide.
            const float hx = static_cast<float>(sizing->Width()) / view->PixelsPerUnit() * 0.5f;
            const float hy = static_cast<float>(sizing->Height()) / view->PixelsPerUnit() * 0.5f;
            mesh.vertices = {{-hx, -hy, 0.0f}, {-hx, hy, 0.0f}, {hx, hy, 0.0f}, {hx, -hy, 0.0f}};
            mesh.uv = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
            mesh.triangles = {0, 1, 2, 0, 2, 3};
            color = view->GetColor();
            flipX = view->FlipX();
            flipY = view->FlipY();
        } else if (auto* skinned = dynamic_cast<SkinnedRenderer*>(&renderer)) {
            skinned->BakeMesh(mesh);
        } else {
            // Other kinds of renderer have no mesh to draw here.
            return std::nullopt;
        }
        if (material) color = color * material->MainColor();
        // The block's colour multiplies the material's rather than replacing it.
        if (block && block->HasColor(Material::ColorId())) color = color * block->GetColor(Material::ColorId());
        // The aura shader fades with its strength.
        if (material && material->GetShader() && material->GetShader()->Name() == Shader::kOutlineAura) {
            // A static local, so the name is looked up once.
            static const int amountId = Shader::PropertyToID("_Amount");
            float amount = 1.0f;
            // Unlike the colour, the block's amount replaces the material's; with neither set the
            // strength is 1.
            if (block && block->HasFloat(amountId)) {
                amount = block->GetFloat(amountId);
            } else if (material->HasFloat(amountId)) {
                amount = material->GetFloat(amountId);
            }
            color.a *= std::clamp(amount, 0.0f, 1.0f);
        }
        // The light tints red, green and blue but leaves alpha alone, so light does not change
        // transparency.
        color = RenderSettings::ApplyFog(Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a), distance);
        // Tested after fog and strength have been applied; the negated form also drops a NaN
        // alpha.
        if (!(color.a > 0.0f)) return std::nullopt;
        // World positions; a height mask keeps what lies below its cut.
        std::vector<Vector3> world;
        world.reserve(mesh.vertices.size());
        for (const Vector3& local : mesh.vertices) world.push_back(node.GetTransform().TransformPoint(local));
        if (material && material->IsKeywordEnabled("_MASK_THRESHOLD")) {
            static const int rangeId = Shader::PropertyToID("_MaskHeightRange");
            static const int thresholdId = Shader::PropertyToID("_MaskThreshold");
            // The range and the threshold are looked up separately, so a block may override one
            // and leave the other to the material. With no range in either, the mesh stays whole.
            const bool blockRange = block && block->HasVector(rangeId);
            if (blockRange || material->HasVector(rangeId)) {
                const float top = blockRange ? block->GetVector(rangeId).x : material->GetVector(rangeId).x;
                const float threshold = block && block->HasFloat(thresholdId) ? block->GetFloat(thresholdId)
                                                                              : material->GetFloat(thresholdId);
                // Only the range's x is used, as the top in world height: a top of 3 and a
                // threshold of 0.5 keep what lies at or below 2.5.
                CutAbove(top - threshold, world, mesh);
                if (mesh.triangles.empty()) return std::nullopt;
            }
        }
        // Project through the camera; skip what lies wholly outside its view.
        std::vector<Vector2> points;
        // Each flag stays true while the points so far lie beyond that one side. A quad with
        // corners at x -1 and 2 clears both left and right, so it is kept although no corner is in
        // view.
        bool left = true, right = true, below = true, above = true;
        for (const Vector3& position : world) {
            const Vector3 vp = camera.WorldToViewportPoint(position);
            left = left && vp.x < 0.0f;
            right = right && vp.x > 1.0f;
            below = below && vp.y < 0.0f;
            above = above && vp.y > 1.0f;
            points.push_back(ViewportToPixels(pixels, vp));
        }
        if (points.empty() || left || right || below || above) return std::nullopt;
        WorldItem item;
        item.order = renderer.SortingOrder();
        item.distance = distance;
        item.cmd.kind = DrawKind::Image;
        item.cmd.node = &node;
        item.cmd.texture = picture;
        item.cmd.clip = clip;
        // Indices are expanded into a plain run of triangle corners, since draw commands carry no
        // index list.
        for (int index : mesh.triangles) {
            if (index < 0 || static_cast<std::size_t>(index) >= points.size()) continue;
            const auto i = static_cast<std::size_t>(index);
            Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{0.0f, 0.0f};
            // Flipping mirrors the uv and leaves the positions alone: u 0.25 becomes 0.75, and the
            // quad stays where it was.
            if (flipX) uv.x = 1.0f - uv.x;
            if (flipY) uv.y = 1.0f - uv.y;
            // Mesh uv runs from the bottom-left, draw uv from the top-left.
            item.cmd.vertices.push_back({points[i], color, {uv.x, 1.0f - uv.y}});
        }
        return item;
    }

    // A band of the trail's widths (scaled to pixels) around its polyline in target pixels, coloured along
    // its gradient (0 at the newest point) through `shade`. Widths are measured across the line on screen.
    template <class Shade>
    static void TrailBand(const Trail& trail, const std::vector<Vector2>& points, float pixelsPerUnit, Shade&& shade,
                          DrawCommand& cmd) {
        // The callers make sure of at least two points; the division by count - 1 below relies on
        // it.
        const std::size_t count = points.size();
        std::vector<DrawVertex> edge;  // left, right per point
        for (std::size_t at = 0; at < count; ++at) {
            // The direction runs from the previous point to the next, which smooths the joints; at
            // the ends the missing neighbour is the point itself.
            const Vector2 prev = points[at == 0 ? 0 : at - 1];
            const Vector2 next = points[std::min(at + 1, count - 1)];
            Vector2 dir = next - prev;
            const float length = dir.Magnitude();
            // Neighbours that coincide have no direction, so a horizontal one is used instead of
            // dividing by zero.
            dir = length > 0.0f ? dir / length : Vector2{1.0f, 0.0f};
            const Vector2 normal{-dir.y, dir.x};
            // Points are stored oldest first, so the share is counted from the back: three points
            // get 1, 0.5 and 0.
            const float t = static_cast<float>(count - 1 - at) / static_cast<float>(count - 1);
            // Half the width goes to either side of the line. Widths from 2 to 0 at share 0.5,
            // with 60 pixels per unit, give 30.
            const float half = Math::Lerp(trail.StartWidth(), trail.EndWidth(), t) * pixelsPerUnit * 0.5f;
            const Color c = shade(trail.ColorGradient().Evaluate(t), at);
            edge.push_back({points[at] + normal * half, c, {}});
            edge.push_back({points[at] - normal * half, c, {}});
        }
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const DrawVertex& a = edge[2 * i];
            const DrawVertex& b = edge[2 * i + 1];
            const DrawVertex& c = edge[2 * i + 2];
            const DrawVertex& d = edge[2 * i + 3];
            // Two triangles per segment that share the diagonal b to c; neighbouring segments
            // reuse the same edge points, so the band has no gaps.
            cmd.vertices.insert(cmd.vertices.end(), {a, b, c, b, d, c});
        }
    }

    // A trail seen by a camera: it faces the camera, with light tint and fog by distance.
    std::optional<WorldItem> TrailCommand(const Camera& camera, const Trail& trail, Rect pixels, const ClipRect& clip,
                                          Color tint) {
        const int count = trail.PositionCount();
        if (count < 2) return std::nullopt;
        // The visible height is twice the orthographic size: a size of 5 in a 600 pixel viewport
        // gives 60 pixels per unit.
        const float pixelsPerUnit = pixels.height / (2.0f * camera.OrthographicSize());
        std::vector<Vector2> points;
        std::vector<float> distances;
        for (int i = 0; i < count; ++i) {
            const Vector3 vp = camera.WorldToViewportPoint(trail.GetPosition(i));
            points.push_back(ViewportToPixels(pixels, vp));
            distances.push_back(vp.z);
        }
        // The newest point is the last one; its depth decides the sorting and whether the trail is
        // behind the camera. The sorting order stays at WorldItem's default of 0.
        const float newest = distances.back();
        if (newest < 0.0f) return std::nullopt;  // behind the camera
        WorldItem item;
        item.distance = newest;
        item.cmd.kind = DrawKind::Fill;
        item.cmd.node = &trail.GetNode();
        item.cmd.clip = clip;
        // Fog is taken at each point's own distance, so a long trail can fade along its length.
        TrailBand(trail, points, pixelsPerUnit, [&](Color c, std::size_t at) {
            return RenderSettings::ApplyFog(Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a), distances[at]);
        }, item.cmd);
        return item;
    }

    // Under an overlay canvas, a trail's points are positions of canvas nodes: layout units on screen, mapped
    // like the canvas graphics; widths are layout units. Canvas groups fade it; no light or fog.
    void DrawCanvasTrail(const Trail& trail, const std::optional<ClipRect>& clip) {
        const int count = trail.PositionCount();
        if (count < 2) return;
        // The group alpha is worked out once and multiplied into the gradient's alpha at every
        // point.
        const float alpha = Ui::CanvasGroup::EffectiveAlpha(trail.GetNode());
        if (!(alpha > 0.0f)) return;
        std::vector<Vector2> points;
        for (int i = 0; i < count; ++i) points.push_back(ToTarget(m_frame, trail.GetPosition(i)));
        DrawCommand cmd;
        cmd.kind = DrawKind::Fill;
        cmd.node = &trail.GetNode();
        cmd.clip = clip;
        // Widths take the vertical scale, while the points are scaled on each axis by ToTarget.
        TrailBand(trail, points, m_frame.target.y / m_frame.screen.y, [alpha](Color c, std::size_t) {
            c.a *= alpha;
            return c;
        }, cmd);
        m_list.push_back(std::move(cmd));
    }

    // The topmost enabled canvas at or above the node draws in screen space.
    static bool InOverlayCanvas(const SceneNode& node) {
        const Canvas* top = nullptr;
        for (const SceneNode* n = &node; n; n = n->Parent()) {
            // Overwritten on the way up, so the canvas nearest the root decides and the modes of
            // nested ones do not count.
            if (const Canvas* canvas = n->GetComponent<Canvas>(); canvas && canvas->Enabled()) top = canvas;
        }
        return top && top->Mode() == Ui::RenderMode::Overlay;
    }

    // White leaves a colour unchanged when multiplied, so a graphic without a material keeps its
    // own.
    static Color MaterialTint(const Ui::Graphic& graphic) {
        return graphic.Material() ? graphic.Material()->MainColor() : Color::White();
    }

    // Appends the two triangles that share the diagonal from corner 0 to corner 2; positions and
    // uv must follow the same corner order.
    void Quad(DrawCommand& cmd, const std::array<Vector2, 4>& p, Color c, const std::array<Vector2, 4>& uv) {
        // Corners bottom-left, top-left, top-right, bottom-right.
        for (int i : {0, 1, 2, 0, 2, 3}) cmd.vertices.push_back({p[static_cast<std::size_t>(i)], c, uv[static_cast<std::size_t>(i)]});
    }

    void DrawImage(const Ui::Image& image, const std::optional<ClipRect>& clip) {
        const Color color = image.DrawColor() * MaterialTint(image);
        if (!(color.a > 0.0f)) return;
        Texture* texture = nullptr;
        if (!image.Sprite().empty()) {
            texture = m_sprites.Find(image.Sprite());
            // A named sprite that is not available draws nothing, whereas an image that names none
            // goes on as a plain fill.
            if (!texture) return;
        }
        const RectTransform& rt = image.GetRectTransform();
        Rect full = rt.Rect();
        if (texture && image.PreserveAspect() && full.width > 0.0f && full.height > 0.0f) {
            const float aspect = static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
            // The longer side is shrunk and centred. A square texture in a 200 by 100 rectangle
            // has aspect 1 against 2, so the width becomes 100, moved in by 50.
            if (full.width / full.height > aspect) {
                const float w = full.height * aspect;
                full = Rect(full.x + (full.width - w) * 0.5f, full.y, w, full.height);
            } else {
                const float h = full.width / aspect;
                full = Rect(full.x, full.y + (full.height - h) * 0.5f, full.width, h);
            }
        }
        std::vector<Vector2> polygon;  // a fan from its first point, in local space
        const bool radial = image.Type() == Ui::ImageType::Filled && image.GetFillMethod() != FillMethod::Horizontal &&
                            image.GetFillMethod() != FillMethod::Vertical;
        if (radial) {
            polygon = RadialFillPolygon(full, image.GetFillMethod(), image.FillOrigin(), image.FillAmount(), image.FillClockwise());
        } else {
            Rect r = full;
            if (image.Type() == Ui::ImageType::Filled) {
                // FilledRect is measured against the unfitted rectangle, so it is turned into
                // shares first. A fill of 0 to 50 out of 200 is 0.25; on a fitted span of 50 to
                // 150 that gives 50 to 75.
                const Rect filled = image.FilledRect();
                const Rect base = rt.Rect();
                // The fill's share of the (possibly aspect-fitted) rectangle.
                const float fx0 = base.width > 0.0f ? (filled.x - base.x) / base.width : 0.0f;
                const float fx1 = base.width > 0.0f ? (filled.XMax() - base.x) / base.width : 1.0f;
                const float fy0 = base.height > 0.0f ? (filled.y - base.y) / base.height : 0.0f;
                const float fy1 = base.height > 0.0f ? (filled.YMax() - base.y) / base.height : 1.0f;
                r = Rect::MinMaxRect(full.x + full.width * fx0, full.y + full.height * fy0, full.x + full.width * fx1,
                                     full.y + full.height * fy1);
            }
            if (!(r.width > 0.0f) || !(r.height > 0.0f)) return;
            polygon = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
        }
        // An empty radial fill comes back without points and ends here.
        if (polygon.size() < 3) return;
        DrawCommand cmd;
        cmd.kind = texture ? DrawKind::Image : DrawKind::Fill;
        cmd.node = &image.GetNode();
        cmd.texture = texture;
        cmd.clip = clip;
        // The uv is taken relative to the full rectangle, not the filled part, so a partial fill
        // reveals a piece of the picture instead of squeezing it. The transform is applied per
        // vertex, so rotated images work.
        const auto vertex = [&](Vector2 local) {
            const Vector2 uv{full.width > 0.0f ? (local.x - full.x) / full.width : 0.0f,
                             full.height > 0.0f ? 1.0f - (local.y - full.y) / full.height : 0.0f};
            return DrawVertex{ToTarget(m_frame, rt.TransformPoint({local.x, local.y, 0.0f})), color, uv};
        };
        for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
            cmd.vertices.push_back(vertex(polygon[0]));
            cmd.vertices.push_back(vertex(polygon[i]));
            cmd.vertices.push_back(vertex(polygon[i + 1]));
        }
        m_list.push_back(std::move(cmd));
    }

    // The rectangle with the uv rectangle stretched over it; the part whose uv falls outside the texture
    // draws nothing (SDL refuses texture coordinates outside 0..1).
    void DrawTextureImage(const Ui::TextureImage& image, const std::optional<ClipRect>& clip) {
        const Color color = image.DrawColor() * MaterialTint(image);
        if (!(color.a > 0.0f) || image.Texture().empty()) return;
        Texture* texture = m_sprites.Find(image.Texture());
        if (!texture) return;
        const RectTransform& rt = image.GetRectTransform();
        const Rect r = rt.Rect();
        if (!(r.width > 0.0f) || !(r.height > 0.0f)) return;
        const Rect uv = image.UvRect();
        // The share [t0, t1] of one side whose coordinate start + t·size lies in 0..1.
        const auto inside = [](float start, float size, float& t0, float& t1) {
            // With no extent the coordinate is the same along the whole side, so the side is
            // either wholly in or wholly out.
            if (size == 0.0f) {
                t0 = 0.0f;
                t1 = (start >= 0.0f && start <= 1.0f) ? 1.0f : 0.0f;
                return;
            }
            // Solves start + t * size for 0 and 1. Start 0 and size 2 give 0 and 0.5, so the
            // picture fills the first half. A negative size swaps the two, hence the min and max.
            const float a = (0.0f - start) / size, b = (1.0f - start) / size;
            t0 = std::max(0.0f, std::min(a, b));
            t1 = std::min(1.0f, std::max(a, b));
        };
        float tx0 = 0.0f, tx1 = 0.0f, ty0 = 0.0f, ty1 = 0.0f;
        inside(uv.x, uv.width, tx0, tx1);
        inside(uv.y, uv.height, ty0, ty1);
        // Nothing of the texture falls inside on at least one axis.
        if (!(tx1 > tx0) || !(ty1 > ty0)) return;
        DrawCommand cmd;
        cmd.kind = DrawKind::Image;
        cmd.node = &image.GetNode();
        cmd.texture = texture;
        cmd.clip = clip;
        std::array<Vector2, 4> p{};
        std::array<Vector2, 4> t{};
        // Corners in the order Quad expects, as shares of the rectangle.
        const Vector2 share[4] = {{tx0, ty0}, {tx0, ty1}, {tx1, ty1}, {tx1, ty0}};
        for (std::size_t i = 0; i < 4; ++i) {
            const Vector2 s = share[i];
            p[i] = ToTarget(m_frame, rt.TransformPoint({r.x + r.width * s.x, r.y + r.height * s.y, 0.0f}));
            // Texture rows run from the top.
            t[i] = {Math::Clamp01(uv.x + uv.width * s.x), Math::Clamp01(1.0f - (uv.y + uv.height * s.y))};
        }
        Quad(cmd, p, color, t);
        m_list.push_back(std::move(cmd));
    }

    // Emits one command per visible glyph, with the bitmap's origin and axes in target pixels, so
    // scaled and rotated text follows its transform.
    void DrawText(const Ui::Text& text, std::optional<ClipRect> clip) {
        const auto& font = text.Font();
        if (!font || text.GetText().empty()) return;
        const float groupAlpha = CanvasGroup_EffectiveAlpha(text);
        if (!(groupAlpha > 0.0f)) return;
        const RectTransform& rt = text.GetRectTransform();
        // Masking narrows this call's own copy of the clip to the text's rectangle.
        if (text.Overflow() == Ui::TextOverflow::Masking) clip = Intersect(clip, ToClip(m_frame, Ui::RectMath::ScreenRect(rt)));
        if (Empty(clip)) return;
        const std::string path = font->IsFixed() ? std::string(Ui::FontAsset::kDefaultFontPath) : font->Path();
        const Color materialTint = MaterialTint(text);
        const auto& layout = text.GetLayout();
        // Glyph quads refer to characters by index. The map points into the layout's own list, so
        // that list must not change while the loop runs; of equal indices the first is kept.
        std::map<int, const Ui::TextCharInfo*> byIndex;
        for (const auto& c : layout.characters) byIndex.emplace(c.index, &c);
        for (const Ui::GlyphQuad& q : text.BuildGlyphs()) {
            if (q.codePoint == U' ' || q.codePoint == U'\t' || q.codePoint == U'\u3000') continue;
            auto it = byIndex.find(q.charIndex);
            if (it == byIndex.end()) continue;
            const Ui::TextCharInfo& c = *it->second;
            // The first corner's colour serves for the whole glyph.
            Color color = q.colors[0] * materialTint;
            color.a *= groupAlpha;
            if (!(color.a > 0.0f)) continue;
            // Target-pixel frame of the quad; one layout unit along each edge.
            const Vector2 bl = ToTarget(m_frame, rt.TransformPoint({q.corners[0].x, q.corners[0].y, 0.0f}));
            const Vector2 tl = ToTarget(m_frame, rt.TransformPoint({q.corners[1].x, q.corners[1].y, 0.0f}));
            const Vector2 br = ToTarget(m_frame, rt.TransformPoint({q.corners[3].x, q.corners[3].y, 0.0f}));
            const float height = c.ascent + c.descent;
            // Target pixels per layout unit along the glyph's vertical edge. A character without
            // height falls back to straight up, which is negative y in the target.
            const Vector2 up = height > 0.0f ? (tl - bl) * (1.0f / height) : Vector2{0.0f, -1.0f};
            // Without an advance the direction is taken at a right angle to `up`: (0, -1) gives
            // (1, 0).
            const Vector2 along = c.advance > 0.0f ? (br - bl) * (1.0f / c.advance) : Vector2{-up.y, up.x};
            const float scale = std::sqrt(up.x * up.x + up.y * up.y);
            // The bitmap is asked for at its final size on the target, so it need not be
            // stretched: size 20 at scale 1.5 gives 30 pixels.
            const int pixels = static_cast<int>(std::lround(c.size * scale));
            if (pixels <= 0 || scale <= 0.0f) continue;
            DrawCommand cmd;
            cmd.kind = DrawKind::Glyph;
            cmd.node = &text.GetNode();
            cmd.clip = clip;
            cmd.color = color;
            cmd.glyph.fontPath = path;
            cmd.glyph.pixelSize = pixels;
            cmd.glyph.bold = c.bold;
            cmd.glyph.italic = c.italic;
            cmd.glyph.codePoint = q.codePoint;
            // Bitmap pixels map to layout units of size / pixels.
            const float unit = c.size / static_cast<float>(pixels);
            // Going up from the bottom edge by the descent reaches the baseline.
            cmd.glyph.origin = bl + up * c.descent;
            cmd.glyph.right = along * unit;
            // Bitmap rows run downward, hence the minus sign.
            cmd.glyph.down = up * -unit;
            m_list.push_back(std::move(cmd));
        }
    }

    static float CanvasGroup_EffectiveAlpha(const Ui::Graphic& g) { return Ui::CanvasGroup::EffectiveAlpha(g.GetNode()); }

    SpriteCache& m_sprites;
    Frame m_frame;
    std::vector<DrawCommand> m_list;
    std::vector<const Camera*> m_drawn;
};

}  // namespace

// Builds a fan for the covered part of the rectangle: the pivot, the point where the sweep starts,
// the corners it passes, then the point where it ends. A quarter of Radial360 from origin 0,
// clockwise on a unit square, gives (0.5, 0.5), (0.5, 0), (0, 0) and (0, 0.5). Without an amount
// or an area it is empty.
std::vector<Vector2> RadialFillPolygon(Rect r, FillMethod method, int origin, float amount, bool clockwise) {
    amount = Math::Clamp01(amount);
    if (!(amount > 0.0f) || !(r.width > 0.0f) || !(r.height > 0.0f)) return {};
    Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    const float dir = clockwise ? -1.0f : 1.0f;  // y is up: clockwise turns to smaller angles
    float range = 360.0f, start = 0.0f;
    // Edges 0..3: bottom, left, top, right; the inward direction from each.
    static constexpr float kEdgeInward[4] = {90.0f, 0.0f, 270.0f, 180.0f};
    if (method == FillMethod::Radial360) {
        static constexpr float kStart[4] = {270.0f, 180.0f, 90.0f, 0.0f};
        // The mask keeps the index in 0..3 for whatever origin is passed.
        start = kStart[origin & 3];
    } else if (method == FillMethod::Radial180) {
        const Vector2 mids[4] = {{c.x, r.y}, {r.x, c.y}, {c.x, r.YMax()}, {r.XMax(), c.y}};
        c = mids[origin & 3];
        range = 180.0f;
        // The sweep is centred on the inward direction, so it starts half a range before it. From
        // the bottom edge clockwise that is 90 + 90 = 180, pointing left.
        start = kEdgeInward[origin & 3] - dir * range * 0.5f;
    } else if (method == FillMethod::Radial90) {
        // Corners 0..3: bottom-left, top-left, top-right, bottom-right.
        const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
        static constexpr float kDiagonal[4] = {45.0f, 315.0f, 225.0f, 135.0f};
        c = corners[origin & 3];
        range = 90.0f;
        // Bottom-left clockwise starts at 45 + 45 = 90, straight up the left side, and ends at 0
        // along the bottom.
        start = kDiagonal[origin & 3] - dir * range * 0.5f;
    } else {
        return {};
    }
    const float total = range * amount;
    std::vector<std::pair<float, Vector2>> points;  // by progress along the sweep
    points.emplace_back(0.0f, RayExit(r, c, start));
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
    for (const Vector2& k : corners) {
        const float dx = k.x - c.x, dy = k.y - c.y;
        // The pivot itself may be a corner; it has no angle and is already the fan's first point.
        if (std::fabs(dx) < 1e-4f && std::fabs(dy) < 1e-4f) continue;
        const float angle = std::atan2(dy, dx) / kDegToRad;
        // Degrees travelled from the start in the sweep's direction. Clockwise from 270, the
        // corner at -135 gives 405, which wraps to 45.
        const float progress = Wrap360(dir * (angle - start));
        // Corners exactly at the start or the end are left out, as the ray exits already supply
        // those points.
        if (progress > 0.0f && progress < total) points.emplace_back(progress, k);
    }
    // Sorted after the fixed first point, so the outline follows the sweep and the fan's triangles
    // do not overlap.
    std::sort(points.begin() + 1, points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    points.emplace_back(total, RayExit(r, c, start + dir * total));
    std::vector<Vector2> polygon{c};
    for (const auto& [progress, p] : points) polygon.push_back(p);
    return polygon;
}

std::vector<DrawCommand> BuildDrawList(SpriteCache& sprites, Vector2 targetSize) {
    // The layout's screen size may differ from the target's; Frame holds both so that canvas
    // positions can be scaled between them.
    const Rect screen = RectTransform::ScreenRect();
    Builder builder(sprites, Frame{targetSize, {screen.width, screen.height}});
    builder.Cameras();
    builder.Canvases();
    builder.AfterUi();
    return builder.Take();
}

}  // namespace Zelt::Engine
