#include "event/scene/PreviewAreas.h"

#include "engine/task/Waits.h"
#include "engine/ui/Graphic.h"
#include "master/records/Buff.h"
#include "sound_settings/sound/SystemSE.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Event {

using Sound::SystemSE;
using UI::TemplateLayout::Place;

DeleteArea& DeleteArea::Build(Engine::SceneNode& parent) {
    auto& node = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("DeleteArea", &parent));
    auto& area = node.AddComponent<DeleteArea>();
    auto& root = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Root", &node));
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
    cardHolder.SetActive(false);
    charmHolder.SetActive(false);
    root.SetActive(false);
    return area;
}

Engine::Task<> DeleteArea::PlayTask(Engine::SceneNode& item) {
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
    for (int i = 1; i <= k_steps && shown; ++i) {
        const float scale = 1.0f - static_cast<float>(i) / static_cast<float>(k_steps);
        shown->GetTransform().SetLocalScale({scale, scale, 1.0f});
        co_await Engine::Delay(k_deleteSec / static_cast<float>(k_steps));
        if (!self) co_return;
    }
    if (auto* root = m_root.Get()) root->SetActive(false);
    if (shown) {
        shown->SetActive(false);
        shown->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    m_playing = false;
}

Engine::Task<> DeleteArea::DeleteCardTask(const EventCardPtr& card) {
    auto* face = m_card.Get();
    auto* holder = m_cardHolder.Get();
    if (!face || !holder || !card) co_return;
    co_await face->SetupTask(card);
    // The holder keeps the face's scale; the erase shrinks the face itself.
    if (auto* node = m_cardHolder.Get()) node->SetActive(true);
    if (auto* node = m_card.Get()) co_await PlayTask(node->GetNode());
    if (auto* node = m_cardHolder.Get()) node->SetActive(false);
}

Engine::Task<> DeleteArea::DeleteCharmTask(const EventCharmPtr& charm) {
    auto* window = m_charm.Get();
    auto* holder = m_charmHolder.Get();
    if (!window || !holder || !charm) co_return;
    co_await window->SetupTask(charm);
    holder->SetActive(true);
    if (auto* node = m_charm.Get()) co_await PlayTask(node->GetNode());
    if (auto* node = m_charmHolder.Get()) node->SetActive(false);
}

NextBattleStatusAffectIconPreviewArea& NextBattleStatusAffectIconPreviewArea::Build(Engine::SceneNode& parent) {
    // Top left, below the run status.
    auto& node = Place(Engine::SceneNode::CreateUi("NextBattleStatusAffectIconPreviewArea", &parent), {-640.0f, 260.0f},
                       {400.0f, 400.0f});
    return node.AddComponent<NextBattleStatusAffectIconPreviewArea>();
}

Engine::Task<> NextBattleStatusAffectIconPreviewArea::PlayTask(std::shared_ptr<const Mst::Class::Buff> buff) {
    if (!buff) co_return;
    const Engine::Handle<NextBattleStatusAffectIconPreviewArea> self(this);
    // Icons queued together stand one below the other.
    const float y = -90.0f * static_cast<float>(m_live);
    auto& icon = UI::TemplateLayout::MakePanel("NextBattleStatusAffectIcon", GetNode(), {0.0f, y}, {380.0f, 80.0f},
                                               Engine::Color(0.18f, 0.42f, 0.3f, 0.95f));
    auto& text = UI::TemplateLayout::MakeText("Count", icon, {0.0f, 0.0f}, {360.0f, 76.0f}, 34.0f);
    text.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    text.SetText(buff->BuffTypeText().Str() + " " + std::to_string(buff->ParseEffectValue<int>(0)));
    const Engine::Handle<Engine::SceneNode> node(&icon);
    ++m_live;
    SystemSE::Play(k_upgradeSE);
    co_await Engine::Delay(k_inSec);
    if (node) Engine::Destroy(node);
    if (self) --m_live;
}

}  // namespace Zelt::App::Event
