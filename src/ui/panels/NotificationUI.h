#pragma once
// NotificationUI: the persistent toast. A character icon and a text slide in with a sound, stay for the
// display time and slide out; a newer toast cuts the one on screen short.

#include <optional>
#include <string>

#include "core/util/SingletonActorDontDestroy.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/assets/AssetHandle.h"
#include "engine/assets/Asset.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/runtime/MathVector.h"

namespace Zelt::App::UI {

class NotificationUI : public ZeltKit::SingletonActorDontDestroy<NotificationUI> {
public:
    static constexpr const char* k_show = "Show";
    static constexpr const char* k_hide = "Hide";
    // The template: a canvas with the toast's icon and text.
    static constexpr const char* k_templateKey = "UI/NotificationUI";
    static void RegisterTemplate();

    void SetParts(Engine::ClipPlayer* clipPlayer, Engine::Ui::Image* icon, Engine::Ui::Text* text);
    bool HasParts() const { return m_clipPlayer && m_text; }

    // The toast on screen whatever scene is loaded: the registered one when it has its parts, else one
    // made from the template (a bare fallback goes first). An empty icon address shows the text alone.
    static Engine::Task<> ShowTask(std::string characterIconAddress, std::string text, float displayTime,
                                   std::string seID);

    // Ends when this toast has slid out; cancelled when a newer toast or the object's end cuts it short.
    Engine::Task<> ExecuteTask(std::string characterIconAddress, std::string text, float displayTime,
                               std::string seID);
    bool IsShowing() const { return m_isShow; }
    // Cuts the toast on screen short and slides it out; a toast asked for meanwhile shows as usual.
    void Dismiss();

    // Where the toast's plate stands (anchored in the reference canvas, from the centre): a screen whose
    // top edge holds things the toast must not cover moves it while the screen is up, and puts it back
    // with no value. Taken by each toast as it comes in.
    static constexpr Engine::Vector2 k_defaultPosition{0, 420};
    // Wide enough for a commission's name and its rewards in each language (two lines at most), narrow
    // enough to fit the battle's top band between the gold and the saving mark.
    static constexpr Engine::Vector2 k_plateSize{1060, 140};
    static void SetPlacement(std::optional<Engine::Vector2> anchoredPosition);
    static Engine::Vector2 Placement();

protected:
    void AwakeChild() override {}
    void OnDestroyChild() override { ReleaseIcon(); }

private:
    Engine::Task<> ShowSequence(std::string address, std::string text, float displayTime, std::string seID,
                                Engine::CancellationToken token);
    Engine::Task<> HideStep(Engine::CancellationToken token);
    void ReleaseIcon();
    // The template's plate fades in and out with the toast (a toast built without one shows as it is).
    void SetShown(bool shown);

    Engine::Handle<Engine::ClipPlayer> m_clipPlayer;
    Engine::Handle<Engine::Ui::Image> m_icon;
    Engine::Handle<Engine::Ui::Text> m_text;
    std::optional<Engine::CancellationTokenSource> m_tokenSource;
    std::optional<Engine::AssetHandle<Engine::Asset>> m_iconHandle;
    bool m_isShow = false;
};

}  // namespace Zelt::App::UI
