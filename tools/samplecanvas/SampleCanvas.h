#pragma once
// The sample canvas: texts in English, Japanese, traditional and simplified Chinese, a sprite image, a
// focused button, a radial fill driven by a tween and a badge switched on by a timeline. The tool writes
// it as PNG; the render tests draw the same scene and check its pixels.

#include "engine/runtime/Math.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Tools::SampleCanvas {

using Engine::Color;
using Engine::Rect;

// Screen rectangles (pixels, origin bottom-left) on the 1920 × 1080 layout screen.
inline constexpr Rect kEnglishRect{80.0f, 880.0f, 1100.0f, 110.0f};
inline constexpr Rect kJapaneseRect{80.0f, 740.0f, 1100.0f, 110.0f};
inline constexpr Rect kTraditionalRect{80.0f, 600.0f, 1100.0f, 110.0f};
inline constexpr Rect kSimplifiedRect{80.0f, 460.0f, 1100.0f, 110.0f};
inline constexpr Rect kImageRect{1300.0f, 560.0f, 400.0f, 400.0f};
inline constexpr Rect kButtonRect{1300.0f, 200.0f, 400.0f, 140.0f};
inline constexpr Rect kRingRect{80.0f, 120.0f, 260.0f, 260.0f};
inline constexpr Rect kBadgeRect{1750.0f, 960.0f, 130.0f, 80.0f};

inline constexpr Color kBackground{0.08f, 0.09f, 0.14f, 1.0f};
inline constexpr Color kCheckerA{224.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f, 1.0f};
inline constexpr Color kCheckerB{240.0f / 255.0f, 208.0f / 255.0f, 64.0f / 255.0f, 1.0f};
inline constexpr Color kButtonNormal{0.30f, 0.30f, 0.35f, 1.0f};
inline constexpr Color kButtonSelected{0.20f, 0.60f, 1.00f, 1.0f};
inline constexpr Color kRing{1.0f, 0.55f, 0.10f, 1.0f};
inline constexpr Color kBadge{0.85f, 0.15f, 0.25f, 1.0f};

// The checker sprite's key; 64 × 64 pixels in 8 × 8 cells, kCheckerA in the top-left cell.
inline constexpr const char* kCheckerKey = "Sample/Checker";
// Seconds the ring's fill tween takes from 0 to 1 (linear), and when the badge's clip starts.
inline constexpr float kRingSeconds = 2.0f;
inline constexpr float kBadgeStart = 0.5f;

struct Nodes {
    Engine::Handle<Engine::SceneNode> canvas;
    Engine::Handle<Engine::SceneNode> english;
    Engine::Handle<Engine::SceneNode> japanese;
    Engine::Handle<Engine::SceneNode> traditional;
    Engine::Handle<Engine::SceneNode> simplified;
    Engine::Handle<Engine::SceneNode> image;
    Engine::Handle<Engine::SceneNode> button;
    Engine::Handle<Engine::SceneNode> ring;
    Engine::Handle<Engine::SceneNode> badge;
};

// Builds the canvas in the active scene; needs the UI and animation steps installed. Registers the
// checker sprite's key with Stowage (once per Stowage reset).
Nodes Build();

}  // namespace Zelt::Tools::SampleCanvas
