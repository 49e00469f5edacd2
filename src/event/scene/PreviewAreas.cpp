/*
 * Builds the two feedback areas as hidden or empty node trees and plays them as tasks that run
 * across frames. A deletion fills its card face or charm window first, then hands that node to one
 * shared task that dims the stage, holds the item, shrinks it to nothing and restores it for the
 * next use. The next-battle area makes a fresh icon from a registered template for each call, lets
 * the icon play itself and then gives it back. Nodes can be destroyed while a task is suspended,
 * so handles stand in for references across the waits.
 */
#include "event/scene/PreviewAreas.h"

#include "engine/anim/ClipSet.h"
#include "engine/assets/Stowage.h"
#include "engine/assets/Template.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "master/records/Buff.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/ClipStateFade.h"
#include "ui/common/TemplateLayout.h"
#include "ui/panels/ClipPlayerExtensions.h"
#include "ui/panels/ImageExtensions.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Event {

using Sound::SystemSE;
using UI::TemplateLayout::Place;

DeleteArea& DeleteArea::Build(Engine::SceneNode& parent) {
    // The component sits on this outer node, which stays active; showing and hiding switches the
    // Root child below it.
    auto& node = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("DeleteArea", &parent));
    auto& area = node.AddComponent<DeleteArea>();
    auto& root = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Root", &node));
    // Black at 55 percent opacity dims the stage behind the item without covering it.
    root.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0, 0, 0, 0.55f));
    area.m_root = &root;
    // The faces centre themselves on their node.
    auto& cardHolder = Place(Engine::SceneNode::CreateUi("DeleteCard", &root), {0.0f, 60.0f}, {0.0f, 0.0f});
    cardHolder.GetTransform().SetLocalScale({1.6f, 1.6f, 1.0f});
    area.m_cardHolder = &cardHolder;
    area.m_card = &UI::FaceTemplates::BuildCardFace(Engine::SceneNode::CreateUi("Face", &cardHolder));
    auto& charmHolder = Place(Engine::SceneNode::CreateUi("DeleteCharm", &root), {0.0f, 60.0f}, {0.0f, 0.0f});
    area.m_charmHolder = &charmHolder;
    area.m_charm = &UI::FaceTemplates::BuildCharmInformationWindow(Engine::SceneNode::CreateUi("Window", &charmHolder));
    // Both holders stand at the same place under Root, so each starts hidden and is shown by its
    // own task alone; otherwise a card deletion would also show the charm window.
    cardHolder.SetActive(false);
    charmHolder.SetActive(false);
    root.SetActive(false);
    return area;
}

// Shared by cards and charms. The item is the face or window itself, not its holder, because the
// scale is overwritten here and a holder may carry a scale of its own.
Engine::Task<> DeleteArea::PlayTask(Engine::SceneNode& item) {
    // Taken before the first wait: afterwards the area or the item may be gone, and only the
    // handles can tell.
    const Engine::Handle<DeleteArea> self(this);
    const Engine::Handle<Engine::SceneNode> shown(&item);
    m_playing = true;
    item.SetActive(true);
    if (auto* root = m_root.Get()) root->SetActive(true);
    co_await Engine::Delay(k_showSec);
    if (!self) co_return;
    SystemSE::Play(k_eraseSE);
    // Erasing: the item shrinks away.
    constexpr int k_steps = 10;
    // Ten steps of 0.05 seconds fill the 0.5 seconds: the scale is 0.9 after the first step, 0.5
    // after the fifth and 0 after the tenth. The loop ends early if the item is destroyed.
    for (int i = 1; i <= k_steps && shown; ++i) {
        const float scale = 1.0f - static_cast<float>(i) / static_cast<float>(k_steps);
        shown->GetTransform().SetLocalScale({scale, scale, 1.0f});
        co_await Engine::Delay(k_deleteSec / static_cast<float>(k_steps));
        if (!self) co_return;
    }
    // Root goes dark before the scale is restored, so the item does not flash up again at full
    // size.
    if (auto* root = m_root.Get()) root->SetActive(false);
    if (shown) {
        shown->SetActive(false);
        // The same face or window serves the next deletion, which would otherwise start at scale
        // 0.
        shown->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    m_playing = false;
}

Engine::Task<> DeleteArea::DeleteCardTask(const EventCardPtr& card) {
    auto* face = m_card.Get();
    auto* holder = m_cardHolder.Get();
    if (!face || !holder || !card) co_return;
    // The face is filled while its holder is still hidden, so the card of an earlier deletion is
    // not seen changing.
    co_await face->SetupTask(card);
    // The holder keeps the face's scale; the erase shrinks the face itself.
    if (auto* node = m_cardHolder.Get()) node->SetActive(true);
    if (auto* node = m_card.Get()) co_await PlayTask(node->GetNode());
    if (auto* node = m_cardHolder.Get()) node->SetActive(false);
}

// Same sequence as for a card, but the charm's holder is not enlarged, so the window shows at its
// own size. A null charm plays nothing.
Engine::Task<> DeleteArea::DeleteCharmTask(const EventCharmPtr& charm) {
    auto* window = m_charm.Get();
    auto* holder = m_charmHolder.Get();
    if (!window || !holder || !charm) co_return;
    co_await window->SetupTask(charm);
    holder->SetActive(true);
    if (auto* node = m_charm.Get()) co_await PlayTask(node->GetNode());
    if (auto* node = m_charmHolder.Get()) node->SetActive(false);
}

std::string NextBattleStatusAffectIcon::IconAddress(const Mst::Class::Buff& buff) {
    return Mst::Class::Buff::IconAddress(buff.Type());
}

void NextBattleStatusAffectIcon::SetParts(Engine::Ui::Image* icon, Engine::Component* countText,
                                          Engine::ClipPlayer* clipPlayer) {
    m_icon = icon;
    m_countText.SetTarget(countText);
    m_clipPlayer = clipPlayer;
}

// Sets the number, waits for the picture, then starts sound and entry together, so the icon does
// not fade in without its sprite. The task ends with the entry state, which tells the preview area
// that the icon can go.
Engine::Task<> NextBattleStatusAffectIcon::PlayTask(std::shared_ptr<const Mst::Class::Buff> buff) {
    if (!buff) co_return;
    const Engine::Handle<NextBattleStatusAffectIcon> self(this);
    // The number shown is the buff's first effect value, read as an integer.
    m_countText.Set(buff->ParseEffectValue<int>(0));
    if (auto* icon = m_icon.Get()) {
        auto load = UI::ImageExtensions::LoadSpriteTask(*icon, IconAddress(*buff));
        co_await load;
    }
    if (!self) co_return;
    SystemSE::Play(k_upgradeSE);
    if (auto* player = m_clipPlayer.Get()) {
        auto in = ClipPlayerExtensions::PlayTask(*player, m_inAnimationName);
        co_await in;
    }
}

// Can be called before every use: a key that is already known is left as it is.
void NextBattleStatusAffectIconPreviewArea::RegisterIconTemplate() {
    if (Engine::Stowage::Locate<Engine::Template>(k_iconTemplateKey)) return;
    Engine::Stowage::RegisterTemplate(k_iconTemplateKey, [](Engine::SceneNode& root) {
        constexpr float size = k_iconSize;
        if (auto* rt = root.GetRectTransform()) rt->SetSizeDelta({size, size});
        auto& view = root.AddComponent<NextBattleStatusAffectIcon>();
        auto& icon = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Icon", &root)).AddComponent<Engine::Ui::Image>();
        // Keeps the picture from catching pointer input meant for what lies beneath it.
        icon.SetRaycastTarget(false);
        // The value at the icon's lower right on a dark plate, as the battle's icons carry theirs.
        auto& plate = UI::TemplateLayout::MakePanel("Count", root, {size * 0.3f, -size * 0.3f}, {size * 0.62f, size * 0.5f},
                                                    Engine::Color(0.08f, 0.08f, 0.12f, 0.85f));
        auto& count = UI::TemplateLayout::MakeText("Text", plate, {0.0f, 0.0f}, {size * 0.62f, size * 0.5f}, 40.0f);
        count.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
        // Idle has length 0 and is the default, so nothing runs until In is asked for. The state
        // name must match the icon's m_inAnimationName; the length is written from k_inSec, as
        // 1.800000.
        const std::string clips = R"({"default": "Idle", "states": [{"name": "Idle", "length": 0}, {"name": "In", "length": )" +
                                  std::to_string(k_inSec) + "}]}";
        auto& player = root.AddComponent<Engine::ClipPlayer>(Engine::ClipSet::FromJson(std::string_view(clips)));
        // Opacity climbs from 0 to 1 at key 0.12, holds until 0.82 and is back at 0 at the last
        // key, so removing the icon afterwards causes no visible jump.
        UI::ClipStateFade::AddTo(root, player, 0.0f).Map("In", {{0.0f, 0.0f}, {0.12f, 1.0f}, {0.82f, 1.0f}, {1.0f, 0.0f}});
        view.SetParts(&icon, &count, &player);
    });
}

NextBattleStatusAffectIconPreviewArea& NextBattleStatusAffectIconPreviewArea::Build(Engine::SceneNode& parent) {
    // Top centre, between the figures standing left and right and above the text box; icons queued
    // together stand in one row.
    auto& node = Place(Engine::SceneNode::CreateUi("NextBattleStatusAffectIconPreviewArea", &parent), {0.0f, 250.0f},
                       {900.0f, k_iconSize});
    auto& row = node.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    row.SetChildAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    row.SetSpacing(36.0f);
    // The row only positions the icons: they keep their 112 units and stay together in the middle.
    // Six take 6 * 112 + 5 * 36 = 852 of the 900 units; a seventh would reach 1000.
    row.SetControlChildSize(false, false);
    row.SetForceExpand(false, false);
    return node.AddComponent<NextBattleStatusAffectIconPreviewArea>();
}

Engine::Task<> NextBattleStatusAffectIconPreviewArea::PlayTask(std::shared_ptr<const Mst::Class::Buff> buff) {
    if (!buff) co_return;
    const Engine::Handle<NextBattleStatusAffectIconPreviewArea> self(this);
    RegisterIconTemplate();
    // Counted before the instantiation, so LiveIcons includes icons still being made. Calls may
    // overlap, as each works on its own node.
    ++m_live;
    Engine::Handle<Engine::SceneNode> node;
    try {
        auto make = Engine::Stowage::InstantiateAsync(k_iconTemplateKey, &GetNode());
        node = co_await make;
    } catch (const std::exception& e) {
        // A failed instantiation leaves the node handle empty; the code below then skips the icon
        // but still lowers the count.
        Engine::Log::Exception(e);
    }
    if (node) {
        if (auto* icon = node->GetComponent<NextBattleStatusAffectIcon>()) {
            auto play = icon->PlayTask(std::move(buff));
            co_await play;
        }
        // Checked again because the node may have gone during the entry. An instance that Stowage
        // does not take back is destroyed directly.
        if (node && !Engine::Stowage::ReleaseInstance(*node)) Engine::Destroy(node);
    }
    if (self) --m_live;
}

}  // namespace Zelt::App::Event
