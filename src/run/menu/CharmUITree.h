#pragma once
// The charm row of the run status display: one icon per charm of the run, the charm obtained or used last
// first; a charm no longer equipped keeps a hidden icon. A label counts the equipped charms beyond what
// the row shows.

#include <string>
#include <vector>

#include "engine/rx/ReactiveProperty.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/Text.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"

namespace Zelt::App::DungeonMenu {

// The over-count label's text for count equipped charms; empty when the row shows them all.
std::string CharmOverCountText(int count, int displayMax);

class CharmUITree final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr int k_defaultDisplayMax = 18;

    struct Parts {
        std::string iconTemplateKey;
        Engine::RectTransform* content = nullptr;
        Engine::Ui::Text* overCountText = nullptr;
        int displayMax = k_defaultDisplayMax;
    };
    void SetParts(const Parts& parts);

    Engine::Task<> SetupTask();
    // One move of the display order; an index outside the icon list changes nothing.
    void MoveIcon(int oldIndex, int newIndex);
    void UpdateDisplayCount(int count);

    const std::vector<Engine::Handle<UI::CommonCharmUIImage>>& Icons() const { return m_charmIconList; }
    int DisplayCount() const { return m_displayCountRP.Value(); }
    bool OverCountShown() const;
    std::string OverCountText() const { return m_overCountText ? m_overCountText->GetText() : std::string(); }

protected:
    void Start() override { SetupTask().Forget(); }

private:
    Engine::Task<UI::CommonCharmUIImage*> CreateCharmIconTask(UI::CharmDataPtr data);
    Engine::Task<> CreateAndAddCharmIconTask(UI::CharmDataPtr data);
    void EquippedCharmIcon(Engine::SceneNode& icon, bool equipped);

    std::string m_iconTemplateKey;
    Engine::Handle<Engine::RectTransform> m_content;
    Engine::Handle<Engine::Ui::Text> m_overCountText;
    int m_displayMax = k_defaultDisplayMax;
    std::vector<Engine::Handle<UI::CommonCharmUIImage>> m_charmIconList;
    Engine::ReactiveProperty<int> m_displayCountRP{0};
};

}  // namespace Zelt::App::DungeonMenu
