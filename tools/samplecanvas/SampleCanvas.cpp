/*
 * Builds a fixed UI scene out of plain colours, one generated sprite and literal strings, and
 * returns handles to its main nodes. Build first makes sure the checker sprite is registered, then
 * hangs everything under one canvas node through Place (fixed pixel rectangle), Fill (stretch over
 * the parent) and AddText. The moving parts are only set up here: the ring's tween and the badge's
 * timeline advance as frames run afterwards, so the picture depends on how many frames pass before
 * it is taken.
 */
#include "samplecanvas/SampleCanvas.h"

#include <cstdint>
#include <vector>

#include "engine/anim/ClipDirector.h"
#include "engine/anim/Timeline.h"
#include "engine/anim/Tween.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Zelt::Tools::SampleCanvas {

using namespace Engine;

namespace {

// Latin text: the CJK fallback font has no Latin glyphs.
constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::uint32_t Pack(Color c) {
    // Adding 0.5 before the cast rounds to the nearest step instead of cutting off. Channels must
    // lie in 0..1, as nothing clamps them and a larger value would spill into the next byte.
    // kCheckerA gives 224, 64, 64, 255, packed as 0xE04040FF with red in the top byte.
    const auto ch = [](float v) { return static_cast<std::uint32_t>(v * 255.0f + 0.5f); };
    return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | ch(c.a);
}

void RegisterChecker() {
    RenderAssets::EnsureRegistered();
    // Makes repeated Build calls harmless to the key: the builder is registered only while Locate
    // finds no sprite under it.
    if (Stowage::Locate<Sprite>(kCheckerKey)) return;
    Stowage::RegisterBuilder<Sprite>(kCheckerKey, [] {
        std::vector<std::uint32_t> pixels(64 * 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Integer division turns a pixel into a cell number, and the parity of the two
                // cell numbers picks the colour. Pixel (0,0) gives 0 + 0, even, so kCheckerA;
                // pixel (8,0) gives 1 + 0, odd, so kCheckerB; pixel (8,8) gives 2 and is kCheckerA
                // again.
                pixels[static_cast<std::size_t>(y * 64 + x)] = Pack(((x / 8 + y / 8) % 2 == 0) ? kCheckerA : kCheckerB);
            }
        }
        return Sprite::FromPixels(64, 64, pixels);
    });
}

// A child laid out at a fixed screen rectangle of the full-screen canvas.
SceneNode& Place(const char* name, SceneNode& parent, Rect rect) {
    SceneNode& node = SceneNode::CreateUi(name, &parent);
    RectTransform& rt = *node.GetRectTransform();
    // With both anchors and the pivot on the parent's lower-left corner, the anchored position is
    // the rectangle's own lower-left corner and the size delta is its full size. Any other anchor
    // or pivot would make the k...Rect constants mean something else.
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({0.0f, 0.0f});
    rt.SetPivot({0.0f, 0.0f});
    rt.SetAnchoredPosition({rect.x, rect.y});
    rt.SetSizeDelta({rect.width, rect.height});
    return node;
}

SceneNode& Fill(const char* name, SceneNode& parent) {
    SceneNode& node = SceneNode::CreateUi(name, &parent);
    RectTransform& rt = *node.GetRectTransform();
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({1.0f, 1.0f});
    // The anchors already span the parent, so the size delta is only what is added to the parent's
    // size; zero makes the node match it exactly.
    rt.SetSizeDelta({0.0f, 0.0f});
    return node;
}

Ui::Text& AddText(SceneNode& node, const std::string& text, std::shared_ptr<Ui::FontAsset> font, Color color,
                  float size, Ui::TextAnchor alignment = Ui::TextAnchor::MiddleLeft) {
    auto& t = node.AddComponent<Ui::Text>();
    // A null font is not passed on; the text then keeps the font the component came with.
    if (font) t.SetFont(std::move(font));
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlignment(alignment);
    t.SetText(text);
    return t;
}

}  // namespace

Nodes Build() {
    RegisterChecker();
    std::shared_ptr<Ui::FontAsset> latin = Ui::FontAsset::FromFile(kLatinFont);
    std::shared_ptr<Ui::FontAsset> cjk = Ui::FontAsset::Default();

    Nodes nodes;
    SceneNode& canvasNode = SceneNode::CreateUi("SampleCanvas");
    {
        RectTransform& rt = *canvasNode.GetRectTransform();
        rt.SetAnchorMin({0.0f, 0.0f});
        rt.SetAnchorMax({1.0f, 1.0f});
        rt.SetSizeDelta({0.0f, 0.0f});
    }
    canvasNode.AddComponent<Ui::Canvas>();
    nodes.canvas = &canvasNode;
    Fill("Background", canvasNode).AddComponent<Ui::Image>().SetColor(kBackground);

    SceneNode& english = Place("English", canvasNode, kEnglishRect);
    AddText(english, "English: <color=#7FD4FF>Hello</color>, <b>world</b>!", latin, Color::White(), 64.0f);
    nodes.english = &english;
    SceneNode& japanese = Place("Japanese", canvasNode, kJapaneseRect);
    AddText(japanese, "日本語：こんにちは、世界！", cjk, Color(1.0f, 0.85f, 0.40f), 64.0f);
    nodes.japanese = &japanese;
    SceneNode& traditional = Place("Traditional", canvasNode, kTraditionalRect);
    AddText(traditional, "繁體中文：你好，世界！歡迎光臨", cjk, Color(0.55f, 0.90f, 1.0f), 64.0f);
    nodes.traditional = &traditional;
    SceneNode& simplified = Place("Simplified", canvasNode, kSimplifiedRect);
    AddText(simplified, "简体中文：你好，世界！欢迎光临", cjk, Color(0.60f, 1.0f, 0.60f), 64.0f);
    nodes.simplified = &simplified;

    SceneNode& image = Place("Image", canvasNode, kImageRect);
    image.AddComponent<Ui::Image>().SetSprite(kCheckerKey);
    nodes.image = &image;

    // The button lights up while it holds the selection.
    SceneNode& button = Place("Button", canvasNode, kButtonRect);
    auto& buttonImage = button.AddComponent<Ui::Image>();
    buttonImage.SetColor(kButtonNormal);
    auto& selectable = button.AddComponent<Ui::Button>();
    // The handler ignores the trigger's name and reads the button's current state, so one handler
    // covers both directions of the colour change. It is connected before SetSelected below, so
    // that a trigger fired by that call already finds it.
    selectable.TriggerFired().Connect(
        [&buttonImage, &selectable](const std::string&) {
            buttonImage.SetColor(selectable.State() == Ui::SelectionState::Selected ? kButtonSelected : kButtonNormal);
        },
        button);
    SceneNode& label = Fill("Label", button);
    AddText(label, "OK", latin, Color::White(), 56.0f, Ui::TextAnchor::MiddleCenter);
    Ui::EventSystem::Instance().SetSelected(&button);
    nodes.button = &button;

    // A progress ring filled by a tween.
    SceneNode& ring = Place("Ring", canvasNode, kRingRect);
    auto& ringImage = ring.AddComponent<Ui::Image>();
    ringImage.SetColor(kRing);
    ringImage.SetType(Ui::ImageType::Filled);
    ringImage.SetFillMethod(Ui::FillMethod::Radial360);
    // The tween reads its value through the getter and runs to 1, so the ring has to be emptied
    // first for the fill to cover the whole range. Being linear over kRingSeconds, it stands at
    // one half after 1 second.
    ringImage.SetFillAmount(0.0f);
    Tween::Float(ring, [&ringImage] { return ringImage.FillAmount(); },
                 [&ringImage](float v) { ringImage.SetFillAmount(v); }, 1.0f, kRingSeconds)
        .SetEase(Ease::Linear);
    nodes.ring = &ring;

    // A badge the timeline switches on.
    SceneNode& badge = Place("Badge", canvasNode, kBadgeRect);
    badge.AddComponent<Ui::Image>().SetColor(kBadge);
    AddText(Fill("BadgeText", badge), "NEW", latin, Color::White(), 40.0f, Ui::TextAnchor::MiddleCenter);
    // Keeps the badge hidden until its activation clip begins.
    badge.SetActive(false);
    nodes.badge = &badge;
    // The clip runs from 0.5 to 0.5 + 9.5 = 10 seconds, the end of the timeline, so the badge has
    // no gap after it appears. The start is written out in the JSON and does not follow
    // kBadgeStart; change both together.
    auto timeline = Timeline::FromJson(R"({"duration": 10, "tracks": [
        {"name": "badge", "kind": "activation", "clips": [{"start": 0.5, "duration": 9.5}]}]})");
    auto& director = canvasNode.AddComponent<ClipDirector>();
    director.SetTimeline(timeline);
    // The JSON names no scene node, so the track, the only one in the timeline, gets its target
    // here, before Play.
    director.Bind(*timeline->Tracks().front(), &badge);
    director.Play();
    return nodes;
}

}  // namespace Zelt::Tools::SampleCanvas
