/*
 * Gives the render tests a small scene, a way to draw it and a way to read colours back.
 * RenderTest sets up a 200 × 100 screen and a canvas; a test adds boxes to it, calls Draw, then
 * checks points with At and SameColor. PngImage does the same reading for pictures saved to disk.
 * Points are given from the bottom-left, as in the UI, and turned into rows counted from the top
 * just before a pixel is read.
 */
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteCache.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/testkit/UiNodes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Zelt::Engine::Test {

inline const Color kRed{1, 0, 0, 1};
inline const Color kGreen{0, 1, 0, 1};
inline const Color kBlue{0, 0, 1, 1};
inline const Color kBlack{0, 0, 0, 1};
inline const Color kWhite{1, 1, 1, 1};

// The default tolerance lets a channel be one 8-bit step (1/255) off through rounding, but not
// two.
inline ::testing::AssertionResult SameColor(Color actual, Color expected, float tolerance = 1.5f / 255.0f) {
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << "), want (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ")";
}

// A PNG read back with SDL_image, as RGBA.
class PngImage {
public:
    explicit PngImage(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            // RGBA32 fixes the byte order in memory to R, G, B, A on any machine, which At relies
            // on. If loading or converting fails, m_surface stays null and Loaded() is false;
            // check that first, because the size and pixel getters dereference it.
            m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~PngImage() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    bool Loaded() const { return m_surface != nullptr; }
    int Width() const { return m_surface->w; }
    int Height() const { return m_surface->h; }
    // (x, y) from the top-left.
    Color At(int x, int y) const {
        // Rows are stepped by pitch, which is in bytes and may be larger than width × 4.
        const auto* p = static_cast<const Uint8*>(m_surface->pixels) + static_cast<std::ptrdiff_t>(y) * m_surface->pitch + x * 4;
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }
    // A point of the UI screen (origin bottom-left).
    Color AtScreen(float x, float y) const {
        return At(static_cast<int>(x), Height() - 1 - static_cast<int>(y));
    }

private:
    SDL_Surface* m_surface = nullptr;
};

// A headless app on a small 200 × 100 screen with a full-screen canvas and a software renderer.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() {
        RectTransform::SetScreenSize(200.0f, 100.0f);
        Screen::Reset();
        canvas = &MakeCanvas("Canvas", 0);
    }
    ~RenderTest() override {
        renderer.reset();
        RectTransform::ResetForTests();
        Screen::Reset();
    }

    // The full qualification is needed: inside the class the plain name finds this member, which
    // would call itself.
    static SceneNode& MakeCanvas(const std::string& name, int sortingOrder, SceneNode* parent = nullptr) {
        return Zelt::Engine::Test::MakeCanvas(name, sortingOrder, parent);
    }
    static SceneNode& Box(const std::string& name, SceneNode& parent, Rect r) { return Zelt::Engine::Test::Box(name, parent, r); }

    static Ui::Image& ColorBox(const std::string& name, SceneNode& parent, Rect r, Color color) {
        auto& image = Box(name, parent, r).AddComponent<Ui::Image>();
        image.SetColor(color);
        return image;
    }

    // The renderer is made on the first call and kept, so later drawings in a test see its earlier
    // state. At dereferences it, so Draw must come first.
    SoftwareRenderer& Draw() {
        if (!renderer) renderer = std::make_unique<SoftwareRenderer>(sprites);
        renderer->Draw();
        return *renderer;
    }
    // A point of the UI screen (origin bottom-left) in the last drawing.
    Color At(float x, float y) const {
        // 100 is the screen height set in the constructor: y 75 reads row 24 from the top.
        return renderer->GetPixel(static_cast<int>(x), 100 - 1 - static_cast<int>(y));
    }

    // Declared before sprites, whose initialiser calls it; it is also destroyed after the cache
    // and the renderer.
    TestApp app;
    // The application's own cache, so the frames' prefetching and these drawings share the loads.
    std::shared_ptr<SpriteCache> sprites = app.App().Render().Sprites();
    std::unique_ptr<SoftwareRenderer> renderer;
    SceneNode* canvas = nullptr;
};

}  // namespace Zelt::Engine::Test
