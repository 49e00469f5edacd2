/*
 * Runs a scene in which the player's character plays a timed opening, a crystal ball is consulted
 * and a reward is taken before the run moves on. OnStartScene builds the view and starts two
 * flows: StartTask loads the pictures, cards and voices and then plays the partner's timeline,
 * while RunTask handles one published action at a time from the buttons or the cancel input. The
 * timelines are clocks: passing their skip line releases the waiting tasks, and Update turns their
 * progress into light. Tasks can outlast the scene, so they hold a handle to it and test that
 * after a wait before they touch members.
 */
#include "run/divination/DivinationProc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "core/text/TextTable.h"
#include "core/timeline/ClipDirectorExtensions.h"
#include "core/timeline/TimelineMarkers.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Waits.h"
#include "engine/task/WhenAll.h"
#include "engine/ui/Canvas.h"
#include "master/records/Character.h"
#include "master/records/Costume.h"
#include "master/records/MstMemoryManager.h"
#include "run/map/RunRoute.h"
#include "run/reward/RewardCommon.h"
#include "run/reward/panel/PanelWidgets.h"
#include "run/reward/panel/RewardGetPanel.h"
#include "run/session/RunSession.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SoundMarkers.h"
#include "sound_settings/sound/SystemBGM.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/faces/FaceTemplates.h"
#include "ui/panels/CharacterViews.h"

namespace Zelt::App::Divination {

using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

namespace {

// The order carries meaning: PartnerTimelineType turns index i into the enum value i + 2, so
// "tirwen" becomes 2 and "elsade" becomes 10. Moving a name, or inserting one before the end,
// gives the later names other timeline types.
constexpr const char* k_partnerNames[] = {"tirwen", "tovik", "garnis", "pernel", "veyla", "quessa", "sefta", "ulbe", "elsade"};
// The deck row along the bottom, large enough to tell the cards apart; the card under the pointer shows
// at a size its text can be read at, standing on the row's bottom edge so that it rises no higher than
// the band under the partner, the crystal and its button.
constexpr float k_cardScale = 0.6f;
constexpr float k_cardRowY = -410.0f;
constexpr float k_cardRowWidth = 1700.0f;
// The distance between neighbouring card centres: one scaled card width and a gap of 12.
// CreateCardViewsTask narrows it when the deck is too long for the row.
constexpr float k_cardPitch = UI::FaceTemplates::k_cardWidth * k_cardScale + 12.0f;
constexpr float k_previewScale = 1.3f;
// Both rectangles are placed by their centres. With card height H the row's bottom edge is 0.3 H
// below k_cardRowY; the preview's centre is 0.35 H above it and its half height is 0.65 H, which
// ends at the same 0.3 H below. A change of either scale keeps the edges together.
constexpr float k_previewY = k_cardRowY + UI::FaceTemplates::k_cardHeight * (k_previewScale - k_cardScale) * 0.5f;
// The furthest the preview's centre may go to either side: its outer edge then stays 20 short of
// 960 from the middle.
constexpr float k_previewMaxX = 960.0f - UI::FaceTemplates::k_cardWidth * k_previewScale * 0.5f - 20.0f;
constexpr Engine::Color k_backgroundColor{0.07f, 0.05f, 0.12f, 1.0f};

// Makes a timeline of a duration and markers alone. A negative voiceTime means no voice marker;
// the skip marker is added in either case. Readers find the markers by type, not by position in
// the track.
std::shared_ptr<Engine::Timeline> MakeTimeline(double seconds, double skipLine, double voiceTime) {
    auto timeline = Engine::Timeline::FromJson(nlohmann::json{{"duration", seconds}});
    auto& markers = timeline->GetOrCreateMarkerTrack();
    if (voiceTime >= 0.0) {
        auto voice = std::make_shared<Sound::PlayVoiceTimingMarker>();
        voice->SetTime(voiceTime);
        markers.AddMarker(voice);
    }
    auto skip = std::make_shared<Timeline::SimpleMarker>();
    skip->SetTime(skipLine);
    markers.AddMarker(skip);
    return timeline;
}

// The crystal ball and the light around it, drawn here: a picture that says what it is.
constexpr int k_crystalPixels = 256;

// Packs four channels with red in the top byte and alpha in the lowest. Values outside 0 to 1 are
// clamped, so the shading sums in DrawCrystal may overshoot; 0.5 becomes 127.5 and rounds to 0x80.
std::uint32_t Rgba(float r, float g, float b, float a) {
    auto to8 = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return to8(r) << 24 | to8(g) << 16 | to8(b) << 8 | to8(a);
}

// Source-over of (r, g, b, a) onto one 0xRRGGBBAA pixel.
void Blend(std::uint32_t& pixel, float r, float g, float b, float a) {
    // Besides saving work, this keeps the division below defined: with no source alpha on an empty
    // pixel, outA would be 0.
    if (a <= 0.0f) return;
    const float dr = static_cast<float>(pixel >> 24 & 0xff) / 255.0f, dg = static_cast<float>(pixel >> 16 & 0xff) / 255.0f;
    const float db = static_cast<float>(pixel >> 8 & 0xff) / 255.0f, da = static_cast<float>(pixel & 0xff) / 255.0f;
    // The stored colour is not multiplied by its alpha, so the weighted sum is divided by the
    // resulting alpha. Half-opaque white on opaque black gives outA = 0.5 + 1 * 0.5 = 1 and a
    // channel of 0.5 / 1 = 0.5; on an empty pixel the source colour comes through unchanged.
    const float outA = a + da * (1.0f - a);
    auto mix = [&](float s, float d) { return (s * a + d * da * (1.0f - a)) / outA; };
    pixel = Rgba(mix(r, dr), mix(g, dg), mix(b, db), outA);
}

// How far inside an edge a pixel lies, as a coverage from 0 to 1 over one pixel: smooth rims.
float Cover(float inside) { return std::clamp(inside + 0.5f, 0.0f, 1.0f); }

// Paints each pixel from back to front: foot, cup, ball, rim, then the two highlights. The order
// matters, because each layer is blended over the earlier ones and the ball has to cover the top
// of its stand.
std::shared_ptr<Engine::Sprite> DrawCrystal() {
    const int n = k_crystalPixels;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0u);
    // The ball spans rows 18 to 206, above the middle of the picture, which leaves room for the
    // foot down to row 238 and lets the ball overlap the cup centred on row 190.
    const float cx = 128.0f, cy = 112.0f, radius = 94.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            std::uint32_t& p = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)];
            // Samples at the pixel's centre, so shapes around cx = 128 come out symmetrical in a
            // picture 256 wide.
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            // The stand: a golden foot, widening downwards, and the cup the ball rests in.
            if (fy >= 186.0f && fy <= 238.0f) {
                // t runs from 0 at the foot's top to 1 at its bottom, so the half width grows from
                // 52 to 86. The last rows, below 226, take a fixed darker shade as a base.
                const float t = (fy - 186.0f) / 52.0f;
                const float half = 52.0f + 34.0f * t;
                const float shade = fy > 226.0f ? 0.62f : 0.85f - 0.2f * t;
                Blend(p, 0.86f * shade + 0.1f, 0.64f * shade + 0.06f, 0.26f * shade, Cover(half - std::fabs(fx - cx)));
            }
            // The cup is an ellipse with half axes 70 and 16. The limit of 1.05 lets in a thin
            // ring outside the edge so that Cover can fade it: at the limit d is about -0.025,
            // times 16 gives -0.4 pixels and a coverage of about 0.1.
            const float cupX = (fx - cx) / 70.0f, cupY = (fy - 190.0f) / 16.0f;
            if (cupX * cupX + cupY * cupY <= 1.05f) {
                const float d = 1.0f - std::sqrt(cupX * cupX + cupY * cupY);
                Blend(p, 0.62f, 0.44f, 0.16f, Cover(d * 16.0f));
            }
            // The ball: light from the upper left, deep at the rim, clouded inside.
            const float dx = fx - cx, dy = fy - cy;
            const float dist = std::sqrt(dx * dx + dy * dy);
            // The extra pixel leaves room for the soft rim. Coverage is 0.5 at dist = 94 and
            // reaches 0 at 94.5, so nothing is cut off at this limit.
            if (dist <= radius + 1.0f) {
                const float hx = fx - (cx - 34.0f), hy = fy - (cy - 38.0f);
                // Brightness falls off in a straight line from a point up and left of the centre
                // and reaches 0 at 1.65 radii, about 155 pixels away.
                const float light = std::clamp(1.0f - std::sqrt(hx * hx + hy * hy) / (radius * 1.65f), 0.0f, 1.0f);
                // The sixth power keeps the darkening near the edge: halfway out it is 1/64, about
                // 0.016, and at the rim it is 1.
                const float rim = std::pow(std::clamp(dist / radius, 0.0f, 1.0f), 6.0f);
                // The product of the two sines stays within -1 to 1, so mist stays within 0 to 1
                // and varies slowly across the ball.
                const float mist = 0.5f + 0.5f * std::sin(fx * 0.045f + fy * 0.03f) * std::sin(fy * 0.05f - fx * 0.02f);
                const float r = 0.26f + 0.6f * light + 0.08f * mist - 0.18f * rim;
                const float g = 0.22f + 0.58f * light + 0.1f * mist - 0.16f * rim;
                const float b = 0.55f + 0.45f * light + 0.05f * mist - 0.1f * rim;
                Blend(p, r, g, b, 0.96f * Cover(radius - dist));
                // The rim's bright edge and the shine.
                Blend(p, 0.85f, 0.85f, 1.0f, 0.55f * Cover(1.5f - std::fabs(radius - 1.5f - dist)));
                // An elliptical highlight of half axes 24 and 14. Multiplying by 3 before the cap
                // gives it a flat bright middle: it is at full strength while sx * sx + sy * sy is
                // at most 2/3, then fades to nothing at the edge. The smaller spot below right is
                // made the same way at lower strength.
                const float sx = (fx - (cx - 36.0f)) / 24.0f, sy = (fy - (cy - 44.0f)) / 14.0f;
                const float shine = 1.0f - (sx * sx + sy * sy);
                if (shine > 0.0f) Blend(p, 1.0f, 1.0f, 1.0f, 0.85f * std::min(1.0f, shine * 3.0f));
                const float tx = (fx - (cx + 40.0f)) / 9.0f, ty = (fy - (cy + 46.0f)) / 6.0f;
                const float twinkle = 1.0f - (tx * tx + ty * ty);
                if (twinkle > 0.0f) Blend(p, 1.0f, 1.0f, 1.0f, 0.5f * std::min(1.0f, twinkle * 3.0f));
            }
        }
    return Engine::Sprite::FromPixels(n, n, px);
}

// A soft round light, white: the image's colour tints it.
std::shared_ptr<Engine::Sprite> DrawGlow() {
    const int n = k_crystalPixels;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0u);
    const float c = static_cast<float>(n) * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
            // t is 1 at the centre and 0 from the inscribed circle outwards, so the corners are
            // clear. The alpha t * t * (3 - 2t) is flat at both ends, which leaves no visible ring
            // at the border or peak in the middle; halfway out, t = 0.5 gives 0.5.
            const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / c, 0.0f, 1.0f);
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)] = Rgba(1, 1, 1, t * t * (3.0f - 2.0f * t));
        }
    return Engine::Sprite::FromPixels(n, n, px);
}

// Must run before BuildView sets the sprites by these names. An asset already found under a name
// is kept, so entering the scene again registers nothing new.
void EnsureCrystalPictures() {
    if (!Engine::Stowage::Locate<Engine::Asset>(DivinationProc::k_crystalSprite))
        Engine::Stowage::RegisterBuilder<Engine::Sprite>(DivinationProc::k_crystalSprite, [] { return DrawCrystal(); });
    if (!Engine::Stowage::Locate<Engine::Asset>(DivinationProc::k_crystalGlowSprite))
        Engine::Stowage::RegisterBuilder<Engine::Sprite>(DivinationProc::k_crystalGlowSprite, [] { return DrawGlow(); });
}

// The crystal's tint and its light, from clouded before it is consulted to lit after (p from 0 to 1).
Engine::Color CrystalTint(float p) { return {0.55f + 0.45f * p, 0.55f + 0.45f * p, 0.68f + 0.32f * p, 1.0f}; }
Engine::Color CrystalGlowColor(float p) { return {0.78f, 0.7f, 1.0f, 0.9f * p}; }

// Played share of a timeline, from 0 to 1. A missing timeline, a missing director or an empty
// duration gives 0, which leaves the matching light dark and avoids dividing by zero.
float Progress(const DivinationTimeline* timeline) {
    const auto* director = timeline ? timeline->Director() : nullptr;
    if (!director || director->Duration() <= 0.0) return 0.0f;
    return static_cast<float>(std::clamp(director->Time() / director->Duration(), 0.0, 1.0));
}

}  // namespace

// An id that is not in the list gives None. No timeline is built for None, so GetTimeline returns
// null for it and the scene goes straight to the crystal.
DivinationTimelineType PartnerTimelineType(std::string_view characterID) {
    for (std::size_t i = 0; i < std::size(k_partnerNames); ++i)
        if (characterID == k_partnerNames[i]) return static_cast<DivinationTimelineType>(static_cast<int>(i) + 2);
    return DivinationTimelineType::None;
}

// Pads the index to two digits: 3 gives "03", 12 stays "12", and 100 keeps its three digits. The
// naming convention must contain "{n}", or replace would throw on the failed find.
std::string CardObjectName(int index) {
    std::string n = std::to_string(index);
    if (n.size() < 2) n.insert(0, 2 - n.size(), '0');
    std::string name = DivinationProc::k_cardObjectNamingConvention;
    name.replace(name.find("{n}"), 3, n);
    return name;
}

// ---- Timeline ----

DivinationTimeline::DivinationTimeline(DivinationTimelineType type, Engine::ClipDirector& director)
    : m_type(type), m_director(&director) {
    // The marker's time is read once here, so the director must already have its timeline when
    // this object is made. Without a marker, LineTime falls back to the director's duration.
    if (auto marker = ClipDirectorExtensions::FindFirstMarker<Timeline::SimpleMarker>(&director)) m_skipTime = marker->Time();
}

double DivinationTimeline::LineTime() const {
    if (m_skipTime) return *m_skipTime;
    auto* director = m_director.Get();
    return director ? director->Duration() : 0.0;
}

bool DivinationTimeline::IsSkipLineSurpassed() const {
    auto* director = m_director.Get();
    // The comparison is strict and the directors hold at their end, so a skip line has to lie
    // before the duration. One placed exactly at the end would never count as passed, and
    // PlayTimelineTask would go on waiting.
    return director && director->Time() > LineTime();
}

void DivinationTimeline::EndTimeline() {
    // Moving the clock to its end does the whole skip: the skip line counts as passed, the waits
    // on it are released, and Update shows the light at full strength.
    if (auto* director = m_director.Get()) director->SetTime(director->Duration());
}

// ---- Deck row ----

void DivinationCardHover::OnPointerEnter(Engine::Ui::PointerEvent& e) {
    // A row laid out under a resting pointer waits for the pointer to move on it.
    if (m_pointer.Enter(e)) Take();
}

void DivinationCardHover::OnPointerMove(Engine::Ui::PointerEvent&) {
    // Acts just when an earlier enter was held back; once taken, further moves on the card do not
    // start the preview again.
    if (m_pointer.Untaken()) Take();
}

void DivinationCardHover::OnPointerExit(Engine::Ui::PointerEvent&) {
    m_pointer.Exit();
    if (auto* owner = m_owner.Get()) owner->HideCardPreview(GetNode());
}

void DivinationCardHover::Take() {
    m_pointer.Taken();
    if (auto* owner = m_owner.Get()) owner->ShowCardPreview(GetNode());
}

// Puts the enlarged card over the given card of the row. The picture is set up asynchronously, so
// the card is remembered first and compared again afterwards; a slow setup for a card the pointer
// has left stays hidden.
void DivinationProc::ShowCardPreview(Engine::SceneNode& card) {
    auto* preview = m_cardPreview.Get();
    const auto* face = card.GetComponent<UI::CommonCardUIImage>();
    // Not while the reward panel stands over the row.
    const auto* panel = Panel();
    if (!preview || !face || !face->CardData() || (panel && panel->GetNode().ActiveInHierarchy())) return;
    m_previewedCard = &card;
    // Follows the card sideways, but not so far that the enlarged face would run off the screen at
    // either end of the row.
    const float x = std::clamp(card.GetRectTransform()->AnchoredPosition().x, -k_previewMaxX, k_previewMaxX);
    preview->GetNode().GetRectTransform()->SetAnchoredPosition({x, k_previewY});
    // Hidden during the setup, so the face of the card shown before does not appear above the new
    // one.
    preview->GetNode().SetActive(false);
    // Over the buttons too: the pointer on the row leaves them alone meanwhile.
    preview->GetNode().GetTransform().SetAsLastSibling();
    const Engine::Handle<DivinationProc> self(this);
    const Engine::Handle<Engine::SceneNode> shown(&card);
    // Everything the coroutine needs comes in as parameters, which are copied into its frame.
    // Captures would live in the temporary lambda, which is gone once this statement ends while
    // the setup may still be suspended.
    [](Engine::Handle<DivinationProc> proc, Engine::Handle<Engine::SceneNode> wanted, UI::CardDataPtr card) -> Engine::Task<> {
        auto* face = proc ? proc->m_cardPreview.Get() : nullptr;
        if (!face) co_return;
        auto setup = face->SetupTask(std::move(card), proc->DestroyToken());
        co_await setup;
        // Shown only while the pointer still rests on that card.
        if (proc && proc->m_previewedCard.Get() == wanted.Get() && wanted)
            if (auto* live = proc->m_cardPreview.Get()) live->GetNode().SetActive(true);
    }(self, shown, face->CardData()).Forget();
}

void DivinationProc::HideCardPreview(const Engine::SceneNode& card) {
    // When the pointer moves between overlapping cards, the exit of the old one can come after the
    // enter of the new one. Such a late exit is ignored, so it does not hide the new card's
    // preview.
    if (m_previewedCard.Get() != &card) return;
    // Clearing this also stops a setup still under way from showing its face when it completes.
    m_previewedCard = nullptr;
    if (auto* preview = m_cardPreview.Get()) preview->GetNode().SetActive(false);
}

// ---- Scene ----

DivinationTimeline* DivinationProc::GetTimeline(DivinationTimelineType type) {
    // Callers keep the returned pointer across waits, so m_timelines must not change after
    // BuildView has filled it.
    for (auto& timeline : m_timelines)
        if (timeline.Type() == type) return &timeline;
    return nullptr;
}

Reward::RewardGetPanel* DivinationProc::Panel() const {
    // Looked up through the handle at each call, so callers get null once the panel's node is gone
    // and can test again after a wait.
    auto* node = m_panelNode.Get();
    return node ? node->GetComponent<Reward::RewardGetPanel>() : nullptr;
}

// Both buttons get the same place and size, because they take turns: each starts hidden and
// ShowButton brings it up when its step is reached. m_canvas must be set before this is called.
DivinationSelectableButtonView& DivinationProc::MakeButton(const std::string& name, DivinationSelectableUIType type,
                                                          const std::string& textKey) {
    auto made = Reward::Widgets::MakeButton<DivinationSelectableButtonView>(name, *m_canvas, {0.0f, -5.0f}, {560.0f, 90.0f},
                                                                           Engine::Color(0.42f, 0.3f, 0.62f, 1.0f), 44.0f);
    made.text->SetText(Reward::Widgets::UiText(textKey));
    made.button->m_selectableUIType = type;
    made.button->GetNode().SetActive(false);
    return *made.button;
}

// Builds the whole screen in code. Siblings made later are drawn over earlier ones, so the order
// of creation is also the order of layers. The timelines come last and need m_partnerType, which
// OnStartScene sets beforehand.
void DivinationProc::BuildView() {
    auto& canvas = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("DivinationCanvas", &GetNode()));
    canvas.AddComponent<Engine::Ui::Canvas>();
    canvas.AddComponent<Engine::Ui::Image>().SetColor(k_backgroundColor);
    m_canvas = &canvas;

    auto& title = UI::TemplateLayout::MakeText("Title", canvas, {0.0f, 460.0f}, {1600.0f, 90.0f}, 60.0f);
    title.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    title.SetText(Reward::Widgets::UiText("UI_DIVINATION_TITLE"));

    // The partner stands on the left in a soft light that the partner's animation brings up.
    auto& partner = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Partner", &canvas), {-560.0f, 185.0f}, {460.0f, 480.0f});
    auto& glow = partner.AddComponent<Engine::Ui::Image>();
    glow.SetColor(Engine::Color(0.55f, 0.45f, 0.8f, 0.0f));
    glow.SetRaycastTarget(false);
    m_partnerGlow = &glow;
    auto& characterRoot = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Character", &partner), {0.0f, 30.0f}, {380.0f, 380.0f});
    characterRoot.AddComponent<Common::Character::SimpleCharacterView>();
    m_characterRoot = &characterRoot;
    auto& name = UI::TemplateLayout::MakeText("PartnerName", partner, {0.0f, -200.0f}, {440.0f, 60.0f}, 40.0f);
    name.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    // Without a map, the character table or a matching row, the name text is left as it was made.
    if (const auto& map = Save::UserData::Instance().Map().Data(); map && Mst::MstMemoryManager::Character()) {
        if (auto row = Mst::MstMemoryManager::Character()->FindByID(Mst::MstString::Borrow(map->PlayableCharacterID())))
            name.SetText(row->Name().Str());
    }

    // The crystal ball in the middle, clouded until it is consulted; then it clears and a light rises
    // around it, and stays.
    EnsureCrystalPictures();
    // Made before the crystal so that it lies behind it. At 400 across against the ball's 240, the
    // light shows around the ball.
    auto& light = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("CrystalGlow", &canvas), {0.0f, 255.0f}, {400.0f, 400.0f});
    auto& glowImage = light.AddComponent<Engine::Ui::Image>();
    glowImage.SetSprite(k_crystalGlowSprite);
    glowImage.SetColor(CrystalGlowColor(0.0f));
    glowImage.SetRaycastTarget(false);
    m_crystalGlow = &glowImage;
    auto& crystal = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Crystal", &canvas), {0.0f, 240.0f}, {240.0f, 240.0f});
    auto& crystalImage = crystal.AddComponent<Engine::Ui::Image>();
    crystalImage.SetSprite(k_crystalSprite);
    crystalImage.SetColor(CrystalTint(0.0f));
    crystalImage.SetRaycastTarget(false);
    m_crystal = &crystalImage;
    auto& fortune = UI::TemplateLayout::MakeText("Fortune", canvas, {0.0f, 75.0f}, {900.0f, 60.0f}, 36.0f);
    fortune.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    fortune.SetText(Reward::Widgets::UiText("UI_DIVINATION_FORTUNE"));
    // Comes up in PlayCrystalTimelineTask, once the crystal's timeline has passed its skip line.
    fortune.GetNode().SetActive(false);
    m_fortune = &fortune;

    m_specialCardRoot = &UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("SpecialCardRoot", &canvas), {600.0f, 200.0f},
                                                   {300.0f, 420.0f});
    m_cardRoot = &UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("CardRoot", &canvas), {0.0f, k_cardRowY},
                                            {k_cardRowWidth, UI::FaceTemplates::k_cardHeight * k_cardScale});
    // The enlarged card takes no pointer: the row under it keeps the hover.
    auto& preview = Engine::SceneNode::CreateUi("CardPreview", &canvas);
    // The face is built before its node is placed, because the build sets a size of its own that
    // Place then overrides.
    m_cardPreview = &UI::FaceTemplates::BuildCardFace(preview);
    UI::TemplateLayout::Place(preview, {0.0f, k_previewY}, {UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight});
    preview.GetTransform().SetLocalScale({k_previewScale, k_previewScale, 1.0f});
    // Inactive graphics are included, so a part of the face that is switched on later by the setup
    // takes no pointer either.
    for (auto* graphic : preview.GetComponentsInChildren<Engine::Ui::Graphic>(Engine::IncludeInactive::Yes)) graphic->SetRaycastTarget(false);
    preview.SetActive(false);

    m_group = &canvas.AddComponent<UI::SelectableUIGroup>();
    m_divinationButton = &MakeButton("DivinationButton", DivinationSelectableUIType::Divination, "UI_DIVINATION_BUTTON");
    m_nextButton = &MakeButton("NextButton", DivinationSelectableUIType::Next, "UI_REWARD_NEXT");
    // The group takes both buttons by pointer, so they must exist by now, hidden or not.
    m_group->Initialize({m_divinationButton.Get(), m_nextButton.Get()});
    for (auto* button : {m_divinationButton.Get(), m_nextButton.Get()}) {
        const Engine::Handle<DivinationSelectableButtonView> handle(button);
        // The action is read from the button at the moment of the press. The handler only
        // publishes it; RunTask does the work, so a press never runs scene logic inside the UI
        // event.
        m_buttonSubscriptions.push_back(button->OnSubmit().Subscribe([this, handle](UI::SelectableUIBase*) {
            if (auto* live = handle.Get()) Publish(live->m_selectableUIType);
        }));
    }

    auto addTimeline = [this](const std::string& nodeName, DivinationTimelineType type, double seconds, double skip, double voice) {
        auto& node = Engine::SceneNode::Create(nodeName, &GetNode());
        auto& director = node.AddComponent<Engine::ClipDirector>();
        // Holding at the end keeps Progress at 1, so the lights stay lit after the timeline has
        // finished.
        director.SetWrapMode(Engine::DirectorWrapMode::Hold);
        director.SetTimeline(MakeTimeline(seconds, skip, voice));
        m_timelines.emplace_back(type, director);
    };
    // The crystal has no voice, hence the negative time. Without a known partner, this is the one
    // timeline of the scene.
    addTimeline("CrystalTimeline", DivinationTimelineType::Crystal, k_crystalSeconds, k_crystalSkipLine, -1.0);
    if (m_partnerType != DivinationTimelineType::None)
        addTimeline("PartnerTimeline", m_partnerType, k_partnerSeconds, k_partnerSkipLine, k_partnerVoiceTime);
}

void DivinationProc::Update() {
    // The lights keep no animation state of their own: their colours are worked out anew from the
    // clocks, so a skipped timeline shows its final light on the next update. Without a partner
    // timeline the alpha stays 0.
    if (auto* glow = m_partnerGlow.Get()) glow->SetColor(Engine::Color(0.55f, 0.45f, 0.8f, 0.6f * Progress(GetTimeline(m_partnerType))));
    const float p = Progress(GetTimeline(DivinationTimelineType::Crystal));
    if (auto* crystal = m_crystal.Get()) crystal->SetColor(CrystalTint(p));
    if (auto* glow = m_crystalGlow.Get()) glow->SetColor(CrystalGlowColor(p));
}

void DivinationProc::Publish(DivinationSelectableUIType type) {
    // A press while an action is handled is lost.
    if (m_handling || !m_published.empty()) return;
    m_published.push_back(type);
}

void DivinationProc::ShowButton(DivinationSelectableButtonView* button) {
    if (!button) return;
    button->GetNode().SetActive(true);
    button->Selected(false);
}

// Connects the action map to the button group and to Publish. It uses m_group, so BuildView must
// have run. Without an input system or the map it returns early, and the button subscriptions made
// in BuildView stay in place.
void DivinationProc::BindInput() {
    auto* input = InputManagement::InputSystemManager::TryInstance();
    if (!input) return;
    std::optional<InputManagement::InputActionGroup> actions;
    if (!input->TrySwitchCurrentActionMap(k_actionMapName, actions) || !actions) {
        Engine::Log::Warning("Divinationのアクションマップが定義されていません");
        return;
    }
    if (auto* action = actions->Select())
        m_select.emplace(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*action, *m_group));
    // Input callbacks may fire after the scene is gone, so they hold a handle and look the scene
    // up when called.
    const Engine::Handle<DivinationProc> self(this);
    if (auto* action = actions->Submit())
        m_inputs.push_back(InputManagement::InputActionExtensions::OnStarted(*action, [self] {
            if (auto* live = self.Get(); live && live->m_group) live->m_group->Submit();
        }));
    if (auto* action = actions->Cancel())
        m_inputs.push_back(InputManagement::InputActionExtensions::OnStarted(*action, [self] {
            // Cancel goes through the same queue as the buttons, so it is dropped while an action
            // is being handled; the crystal's timeline therefore cannot be skipped.
            if (auto* live = self.Get()) live->Publish(DivinationSelectableUIType::Skip);
        }));
}

Engine::Task<> DivinationProc::OnStartScene() {
    // Arguments of another type, or none, give null here, and then the animation is not skipped.
    m_args = std::dynamic_pointer_cast<SceneManagement::DivinationArgs>(GetArgs());
    m_isAnimationSkip = m_args && m_args->IsAnimationSkip;
    const auto& map = Save::UserData::Instance().Map().Data();
    m_partnerType = map ? PartnerTimelineType(map->PlayableCharacterID()) : DivinationTimelineType::None;
    if (m_partnerType == DivinationTimelineType::None)
        Engine::Log::Warning("DivinationProc: no divination for the character " + (map ? map->PlayableCharacterID() : std::string()) +
                             "; the crystal is offered at once");
    BuildView();
    const Engine::Handle<DivinationProc> self(this);
    // Wraps a task that nobody awaits. Cancellation is a normal end when the scene closes and
    // passes silently; other exceptions are logged here because no caller could receive them.
    auto guard = [](Engine::Task<> task) -> Engine::Task<> {
        try {
            co_await task;
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            Engine::Log::Exception(e);
        }
    };
    [](Engine::Handle<DivinationProc> proc) -> Engine::Task<> {
        // Bound only once the scene change has finished.
        if (auto* manager = SceneTransitionManager::TryInstance()) co_await manager->WaitInputStartTask();
        if (proc) proc->BindInput();
    }(self).Forget();
    // The action loop runs beside the loading, so it is already waiting when the partner's
    // timeline starts and the first skip can arrive.
    guard(RunTask()).Forget();
    auto start = StartTask();
    // Waits for the loading, not for all of StartTask, which may go on with the frame delay and
    // the wipe of a skipped animation. self is tested first because m_isInitialized can be read
    // only while the scene exists.
    co_await Engine::WaitUntil([&] { return !self || m_isInitialized || start.IsDone(); });
    // Being done without having initialised means that the start failed or stopped early. Awaiting
    // it here passes its exception to the caller; after a good start the rest runs on detached.
    if (self && !m_isInitialized) co_await start;
    if (self) guard(std::move(start)).Forget();
}

// Fills the deck row and the special card's place from the saved deck, and returns when the faces
// are set up. It adds to whatever the roots already hold; RefreshCardViewsTask removes the older
// faces.
Engine::Task<> DivinationProc::CreateCardViewsTask() {
    const Engine::Handle<DivinationProc> self(this);
    const auto& deck = Save::UserData::Instance().Deck().Data();
    if (!deck) co_return;
    std::vector<Engine::Task<>> setups;
    const int count = deck->CardDataList().Count();
    // Uses the normal pitch while the row has room and squeezes the cards together otherwise. If
    // k_cardPitch were 200, 8 cards would keep 200, since 1500 / 7 is about 214, while 11 cards
    // would get 1500 / 10 = 150 and overlap. The inner max avoids dividing by zero for a single
    // card.
    const float pitch = count > 0 ? std::min(k_cardPitch, (k_cardRowWidth - k_cardPitch) / static_cast<float>(std::max(1, count - 1))) : 0.0f;
    // Offsets are centred on the row: with 3 cards they are -1, 0 and 1 pitches. A null card is
    // skipped, but its place stays empty, because i still counts it.
    for (int i = 0; i < count; ++i) {
        const auto& card = deck->CardDataList()[i];
        if (!card) continue;
        auto& node = Engine::SceneNode::CreateUi(CardObjectName(i), m_cardRoot.Get());
        auto& face = UI::FaceTemplates::BuildCardFace(node);
        // Placed after the build, which sizes the face's own rectangle.
        UI::TemplateLayout::Place(node, {(static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * pitch, 0.0f},
                                  {UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight});
        node.GetTransform().SetLocalScale({k_cardScale, k_cardScale, 1.0f});
        // The face's picture takes no pointer: a clear hit area over the whole card does.
        node.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
        node.AddComponent<DivinationCardHover>().SetOwner(this);
        // The setups are collected and awaited together at the end, so one slow face does not hold
        // up the start of the others.
        setups.push_back(face.SetupTask(card->CardID(), card->Level(), DestroyToken()));
    }
    // Shows the first special card and no more; an empty list or a null first entry leaves the
    // place empty.
    if (const auto& specials = deck->SpecialCardList(); specials.Count() > 0 && specials[0]) {
        auto& node = Engine::SceneNode::CreateUi("CommonSpecialCardUIImage", m_specialCardRoot.Get());
        UI::TemplateLayout::Place(node, {0.0f, 0.0f}, {UI::FaceTemplates::k_cardWidth, UI::FaceTemplates::k_cardHeight});
        auto& face = UI::FaceTemplates::BuildSpecialCardFace(node, false);
        setups.push_back(face.SetupTask(specials[0], DestroyToken()));
    }
    auto all = Engine::WhenAll(std::move(setups));
    co_await all;
    (void)self;
}

Engine::Task<> DivinationProc::RefreshCardViewsTask() {
    const Engine::Handle<DivinationProc> self(this);
    // The faces on show stay until the new row has loaded, so the row never stands empty.
    std::vector<Engine::Handle<Engine::SceneNode>> shown;
    // The old faces are listed before the new ones are made under the same roots; listed
    // afterwards, the new row would be destroyed along with the old.
    for (auto* root : {m_cardRoot.Get(), m_specialCardRoot.Get()}) {
        if (!root) continue;
        for (int i = 0; i < root->GetTransform().ChildCount(); ++i) shown.emplace_back(&root->GetTransform().GetChild(i).GetNode());
    }
    auto create = CreateCardViewsTask();
    co_await create;
    // If the scene has gone during the load, nothing is left to tidy up here.
    if (!self) co_return;
    for (const auto& node : shown) Engine::Destroy(node);
}

// Loads the model, the cards and the voices together, then starts the music and the partner's
// timeline and reports the scene as initialised. The order keeps the animation from starting
// before its pictures are there.
Engine::Task<> DivinationProc::StartTask() {
    const Engine::Handle<DivinationProc> self(this);
    const auto& map = Save::UserData::Instance().Map().Data();
    std::vector<Engine::Task<>> loads;
    std::shared_ptr<const Mst::Class::Costume> costume;
    // The costume stays null without a map or a costume table. A missing costume, or one with an
    // empty prefab name, skips the model and the rest loads as usual.
    if (map && Mst::MstMemoryManager::Costume())
        costume = Mst::MstMemoryManager::Costume()->FindByID(Mst::MstString::Borrow(map->CostumeID()));
    if (costume && !costume->Prefab().Str().empty()) {
        auto* view = m_characterRoot->GetComponent<Common::Character::SimpleCharacterView>();
        // The name is passed by value, so the coroutine owns its copy and does not depend on the
        // costume record during the load.
        loads.push_back([](Common::Character::SimpleCharacterView* v, std::string address) -> Engine::Task<> {
            // A model that cannot be made leaves the partner's light alone on the screen.
            try {
                co_await v->SetupTask(address, {0.0f, 0.0f, 0.0f});
            } catch (const std::exception& e) {
                Engine::Log::Warning(std::string("DivinationProc: the partner's model is not shown: ") + e.what());
            }
        }(view, costume->Prefab().Str()));
    }
    loads.push_back(CreateCardViewsTask());
    if (auto* voices = Sound::VoiceManager::TryInstance(); voices && map)
        loads.push_back(voices->AddSystemVoiceDynamicSoundGroupCreatorTask(GetNode(), {map->PlayableCharacterID()}));
    auto all = Engine::WhenAll(std::move(loads));
    co_await all;
    if (!self) co_return;
    Sound::SystemBGM::DungeonBgmPlay();
    // Started without waiting: the timeline runs for seconds, and awaiting it here would hold back
    // m_isInitialized and with it the start of the scene.
    [](Engine::Handle<DivinationProc> proc) -> Engine::Task<> {
        try {
            if (proc) co_await proc->PlayDivinationTimelineTask();
        } catch (const Engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            Engine::Log::Exception(e);
        }
    }(self).Forget();
    m_isInitialized = true;
    if (m_isAnimationSkip) {
        // Gives the timeline a few frames to begin. PlayTimelineTask sets the time to 0 when it
        // starts, so a skip made ahead of it would be undone.
        co_await Engine::DelayFrame(k_skipDelayFrames, DestroyToken());
        if (!self) co_return;
        auto skip = SkipTask(m_partnerType);
        co_await skip;
    }
}

// The scene's action loop. It sleeps until something is published, carries that out to its end,
// and leaves the scene when RunViewEventTask returns true.
Engine::Task<> DivinationProc::RunTask() {
    const Engine::Handle<DivinationProc> self(this);
    while (self) {
        co_await Engine::WaitUntil([&] { return !self || !m_published.empty(); }, DestroyToken());
        if (!self) co_return;
        const auto type = m_published.front();
        // The queue is emptied and m_handling is set before the first wait of the handler, so
        // Publish refuses presses for the whole time the action runs.
        m_published.clear();
        m_handling = true;
        auto handle = RunViewEventTask(type);
        const bool stop = co_await handle;
        if (!self) co_return;
        ++m_handledActions;
        m_handling = false;
        if (stop) break;
    }
    // The loop ends by a stop or by the scene's disappearance; just the first may change the
    // scene.
    if (!self) co_return;
    // The map clears the resume point again, so a run resumed after this goes on from the map.
    if (auto* manager = SceneTransitionManager::TryInstance())
        manager->ChangeSceneWithWipe(Run::RunSession::Game().LeaveDivination().sceneName,
                                     SceneTransitionManager::k_defaultWipeAddress);
}

// Carries out one action and returns true when the scene should be left, which Next alone does.
// The conditions are tested here and not when publishing, so an action that comes at the wrong
// moment ends without effect.
Engine::Task<bool> DivinationProc::RunViewEventTask(DivinationSelectableUIType type) {
    switch (type) {
        case DivinationSelectableUIType::Next:
            Sound::SystemSE::Play(Sound::SystemSE::k_decision);
            // Switches the buttons off for the rest of the scene, as the change to the next one is
            // about to begin.
            m_group->DisableUIs();
            co_return true;
        case DivinationSelectableUIType::Skip: {
            auto* partner = GetTimeline(m_partnerType);
            // Skips just the partner's animation. Past its skip line there is nothing left to cut
            // short, so no wipe is played.
            if (partner && !partner->IsSkipLineSurpassed()) {
                auto skip = SkipTask(m_partnerType);
                co_await skip;
            }
            co_return false;
        }
        case DivinationSelectableUIType::Divination: {
            auto* crystal = GetTimeline(DivinationTimelineType::Crystal);
            auto* partner = GetTimeline(m_partnerType);
            // A scene without a partner timeline counts as done, so the crystal can be used at
            // once.
            const bool partnerDone = !partner || partner->IsSkipLineSurpassed();
            // The crystal plays a single time: once its skip line is passed, this condition stays
            // false and no second reward can be asked for.
            if (crystal && !crystal->IsSkipLineSurpassed() && partnerDone) {
                Sound::SystemSE::Play(Sound::SystemSE::k_decision);
                auto play = PlayCrystalTimelineTask();
                co_await play;
            }
            co_return false;
        }
        case DivinationSelectableUIType::None: break;
    }
    co_return false;
}

// Plays from the start and returns at the skip line, not at the end. The timeline runs on behind
// the next step, so a button can appear while the light is still growing.
Engine::Task<> DivinationProc::PlayTimelineTask(DivinationTimelineType type) {
    auto* timeline = GetTimeline(type);
    if (!timeline || !timeline->Director()) co_return;
    timeline->Director()->SetTime(0.0);
    timeline->Director()->Play();
    co_await Engine::WaitUntil([timeline] { return timeline->IsSkipLineSurpassed(); }, DestroyToken());
}

// Ends a timeline under cover of a wipe, so the jump to its last state is not seen. Without a wipe
// manager the jump is made directly.
Engine::Task<> DivinationProc::SkipTask(DivinationTimelineType type) {
    auto* timeline = GetTimeline(type);
    if (!timeline || timeline->IsSkipLineSurpassed()) co_return;
    if (!Wipe::WipeManager::TryInstance()) {
        timeline->EndTimeline();
        co_return;
    }
    Wipe::WipeManager::WipeInOutScope scope(k_wipeAssetAddress);
    // The wipe has to be opened again whether or not the covering succeeded, and co_await is not
    // allowed inside a catch block. The exception is therefore kept, the uncovering awaited
    // outside, and the exception thrown again afterwards.
    std::exception_ptr failure;
    try {
        auto covered = scope.WaitInTask();
        co_await covered;
        // Looked up again after the wait, in the covered moment, before the screen is opened.
        if (auto* live = GetTimeline(type)) live->EndTimeline();
    } catch (...) {
        failure = std::current_exception();
    }
    auto uncover = scope.DisposeAsync();
    co_await uncover;
    if (failure) std::rethrow_exception(failure);
}

Engine::Task<> DivinationProc::PlayDivinationTimelineTask() {
    const Engine::Handle<DivinationProc> self(this);
    if (auto* partner = GetTimeline(m_partnerType)) {
        const auto* director = partner->Director();
        auto marker = ClipDirectorExtensions::FindFirstMarker<Sound::PlayVoiceTimingMarker>(director);
        // Without a voice marker the voice falls to the end of the timeline.
        const double voiceTime = marker ? marker->Time() : director->Duration();
        // A partner timeline exists only if OnStartScene found a map, which is why its data is
        // read here without a test. The id is copied for the voice task, which runs on its own.
        const std::string tag = Save::UserData::Instance().Map().Data()->PlayableCharacterID();
        [](Engine::Handle<DivinationProc> proc, double at, std::string character) -> Engine::Task<> {
            co_await Engine::WaitUntil([&] {
                auto* timeline = proc ? proc->GetTimeline(proc->m_partnerType) : nullptr;
                // Also true once the scene or its timeline is gone, so the wait cannot hang. A
                // skip moves the time to the end and so meets the condition too: the voice is then
                // requested right after the jump.
                return !timeline || !timeline->Director() || timeline->Director()->Time() >= at;
            });
            if (!proc) co_return;
            proc->m_voiceRequested = true;
            Sound::SystemVoice::PlayForMaster(k_voiceGroupID, character, Mst::Tables::VoiceFormulaValue{});
        }(self, voiceTime, tag).Forget();
        auto play = PlayTimelineTask(m_partnerType);
        co_await play;
    }
    if (!self) co_return;
    // Reached at the partner's skip line, or at once when there is no partner timeline.
    ShowButton(m_divinationButton.Get());
}

// The consultation from start to finish: the button goes first, the light rises, the fortune text
// appears, the reward is granted, and then the way on is offered. It is awaited by RunTask, so
// other actions are refused until Next is shown.
Engine::Task<> DivinationProc::PlayCrystalTimelineTask() {
    const Engine::Handle<DivinationProc> self(this);
    m_divinationButton->GetNode().SetActive(false);
    auto play = PlayTimelineTask(DivinationTimelineType::Crystal);
    co_await play;
    if (!self) co_return;
    m_fortune->GetNode().SetActive(true);
    auto grant = GrantRewardTask();
    co_await grant;
    if (!self) co_return;
    ShowButton(m_nextButton.Get());
}

Engine::Task<> DivinationProc::GrantRewardTask() {
    const Engine::Handle<DivinationProc> self(this);
    // Null means there is nothing to grant; the caller then shows the Next button without opening
    // a panel.
    Run::RewardNode* rewards = Run::RunSession::Game().EnterDivination(m_args);
    if (!rewards) co_return;
    // The enlarged card was brought to the front earlier and the panel is about to cover the row.
    // ShowCardPreview refuses new previews while the panel is active.
    if (auto* previewed = m_previewedCard.Get()) HideCardPreview(*previewed);
    auto& node = Engine::SceneNode::CreateUi("RewardGetPanel", m_canvas.Get());
    m_panelNode = &node;
    auto& panel = Reward::RewardGetPanel::BuildForSession(node, *rewards);
    // The scene stays out of sight behind the panel: the partner's light and the deck row reached past
    // the panel's plate even under its veil.
    node.AddComponent<Engine::Ui::Image>().SetColor(k_backgroundColor);
    panel.SetTitle(Reward::RewardGetPanel::k_rewardGetPanelTitleDivination);
    // The panel is fetched anew for each step, because its node or the whole scene may have gone
    // during the wait before.
    if (auto* live = Panel()) {
        auto open = live->OpenTask();
        co_await open;
    }
    if (auto* live = Panel()) {
        auto wait = live->WaitNextButtonSubmitTask(DestroyToken());
        co_await wait;
    }
    if (!self) co_return;
    // Granted once: the resume point keeps the arguments without their pack, saved with what was taken.
    m_args->SetDrawnRewardPack(nullptr);
    SceneManagement::SceneArgumentUtility::SaveSceneTransitionData(SceneName::k_Divination, m_args);
    // Comes after the resume point has been written, so the taken reward and the emptied arguments
    // go into the same save.
    Save::UserData::Instance().Save();
    // A card or special card taken joins the deck row before the panel uncovers it.
    auto refresh = RefreshCardViewsTask();
    co_await refresh;
    if (!self) co_return;
    if (auto* live = Panel()) {
        auto close = live->CloseTask();
        co_await close;
    }
}

// Registers the function that builds the scene's nodes, unless the key is already taken, so
// calling it again changes nothing.
void RegisterDivinationScene() {
    const std::string key = SceneTransitionManager::GetStowageKey(SceneName::k_Divination);
    if (Engine::Stowage::Locate(key, "Scene")) return;
    Engine::Scenes::Register(key, SceneName::k_Divination, [](Engine::Scene&) {
        auto& root = Engine::SceneNode::Create("DivinationProc");
        // The camera is there when the scene loads, for the camera stack.
        auto& camera = Engine::SceneNode::Create("Main Camera", &root);
        camera.AddComponent<Engine::Camera>();
        camera.AddComponent<SceneManagement::OsseryAdditionalCameraStackData>(
            SceneManagement::OsseryAdditionalCameraStackData::CameraType::Base, 0, true);
        root.AddComponent<DivinationProc>();
    });
}

}  // namespace Zelt::App::Divination
