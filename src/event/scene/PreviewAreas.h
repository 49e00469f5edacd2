#pragma once
// The event scene's feedback for the deck commands: the deletion area shows the card or charm an event
// took away and erases it; the next-battle area shows one icon per status effect queued for the next
// battle, each leaving by itself. Neither changes the run: the commands have done that first.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "event/scenario/EventContext.h"
#include "ui/faces/CharmAndSpecialCardWindows.h"
#include "ui/faces/CommonCardUIImage.h"

namespace Zelt::App::Event {

class DeleteArea final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_eraseSE = "se_sys_CardErase";
    // How long the item shows before it is erased, and the erasing itself (scaled seconds).
    static constexpr float k_showSec = 0.6f;
    static constexpr float k_deleteSec = 0.5f;

    static DeleteArea& Build(Engine::SceneNode& parent);
    Engine::Task<> DeleteCardTask(const EventCardPtr& card);
    Engine::Task<> DeleteCharmTask(const EventCharmPtr& charm);

    Engine::SceneNode* Root() const { return m_root.Get(); }
    UI::CommonCardUIImage* CardFace() const { return m_card.Get(); }
    UI::CharmInformationWindow* CharmWindow() const { return m_charm.Get(); }
    bool IsPlaying() const { return m_playing; }

private:
    Engine::Task<> PlayTask(Engine::SceneNode& item);

    Engine::Handle<Engine::SceneNode> m_root;
    Engine::Handle<Engine::SceneNode> m_cardHolder, m_charmHolder;
    Engine::Handle<UI::CommonCardUIImage> m_card;
    Engine::Handle<UI::CharmInformationWindow> m_charm;
    bool m_playing = false;
};

class NextBattleStatusAffectIconPreviewArea final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_upgradeSE = "se_add_Upgrade";
    static constexpr float k_inSec = 1.2f;

    static NextBattleStatusAffectIconPreviewArea& Build(Engine::SceneNode& parent);
    // One icon: the buff's kind and effect value; removed when its entry has played.
    Engine::Task<> PlayTask(std::shared_ptr<const Mst::Class::Buff> buff);
    int LiveIcons() const { return m_live; }

private:
    int m_live = 0;
};

}  // namespace Zelt::App::Event
