#pragma once
// The event scene's feedback for the deck commands: the deletion area shows the card or charm an event
// took away and erases it; the next-battle area shows one icon per status effect queued for the next
// battle, each leaving by itself. Neither changes the run: the commands have done that first.

#include <string>

#include "core/text/TextSetter.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "master/records/Buff.h"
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

// One queued buff: its icon and its effect value, shown by the entry state and gone when it ends.
class NextBattleStatusAffectIcon final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_upgradeSE = "se_add_Upgrade";

    // "BuffIcon/{type}.png", the picture the battle shows for the same buff.
    static std::string IconAddress(const Mst::Class::Buff& buff);
    void SetParts(Engine::Ui::Image* icon, Engine::Component* countText, Engine::ClipPlayer* clipPlayer);
    Engine::Task<> PlayTask(std::shared_ptr<const Mst::Class::Buff> buff);

    Engine::Ui::Image* Icon() const { return m_icon.Get(); }
    const std::string& CountText() const { return m_countText.Text(); }

private:
    Engine::Handle<Engine::Ui::Image> m_icon;
    Zelt::UI::TextSetter m_countText;
    Engine::Handle<Engine::ClipPlayer> m_clipPlayer;
    std::string m_inAnimationName = "In";
};

class NextBattleStatusAffectIconPreviewArea final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_iconTemplateKey = "Event/NextBattleStatusAffectIcon";
    // The icon's entry: it fades in, holds long enough to be read, and fades out (scaled seconds).
    static constexpr float k_inSec = 1.8f;
    static constexpr float k_iconSize = 112.0f;

    static NextBattleStatusAffectIconPreviewArea& Build(Engine::SceneNode& parent);
    static void RegisterIconTemplate();
    // One icon for the master buff row; removed when its entry has played.
    Engine::Task<> PlayTask(std::shared_ptr<const Mst::Class::Buff> buff);
    int LiveIcons() const { return m_live; }

private:
    int m_live = 0;
};

}  // namespace Zelt::App::Event
