#pragma once
// The charm information window (name, main and sub ability texts, picture) and the modal window that
// lists special cards as faces with a cancel and an optional submit button.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "master/records/Charm.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"

namespace Zelt::App::UI {

class CharmInformationWindow : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    enum class CharmRarity : std::int32_t { C = 1, UC = 2, R = 3, SR = 4, L = 5 };
    struct Parts {
        Engine::Ui::Text* charmName = nullptr;
        Engine::Ui::Text* mainAbilityText = nullptr;
        Engine::Ui::Text* subAbilityText = nullptr;
        Engine::Ui::Image* charmIcon = nullptr;
        Engine::Ui::ScrollRect* scrollView = nullptr;
        Engine::RectTransform* commentaryTarget = nullptr;
        Engine::SceneNode* baseCharmUI = nullptr;
        // Drawn between the main ability and the sub abilities, only while there are sub abilities.
        Engine::SceneNode* subAbilityRule = nullptr;
        // When set, the texts are stacked after each fill and the window's height follows them, up to
        // the height it was built with (beyond that the text area scrolls); its top edge stays put.
        bool fitToContent = false;
    };
    void SetParts(const Parts& parts);

    Engine::Task<> SetupTask(CharmDataPtr charmData);
    Engine::Task<> SetupTask(CharmDataPtr charmData, std::shared_ptr<const Mst::Class::Charm> mstCharm);
    Engine::Task<> SetupIconTask(std::shared_ptr<const Mst::Class::Charm> mstCharm);
    void Scroll(float value);
    bool BaseCharmActive() const;
    void SetBaseCharmActive(bool value);
    Engine::RectTransform* CommentaryRectTransform() const { return m_commentaryTarget.Get(); }
    static std::string GetRarityText(int rarity);

    std::string NameText() const { return m_charmName ? m_charmName->GetText() : std::string(); }
    std::string MainText() const { return m_mainAbilityText ? m_mainAbilityText->GetText() : std::string(); }
    std::string SubText() const { return m_subAbilityText ? m_subAbilityText->GetText() : std::string(); }

protected:
    void Awake() override { ClearOnce(); }

    static constexpr float k_textGap = 14.0f;
    static constexpr float k_minTextAreaHeight = 60.0f;

private:
    void ClearOnce();
    void LayOutTexts();

    Engine::Handle<Engine::Ui::Text> m_charmName;
    Engine::Handle<Engine::Ui::Text> m_mainAbilityText;
    Engine::Handle<Engine::Ui::Text> m_subAbilityText;
    Engine::Handle<Engine::Ui::Image> m_charmIcon;
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollView;
    Engine::Handle<Engine::RectTransform> m_commentaryTarget;
    Engine::Handle<Engine::SceneNode> m_baseCharmUI;
    Engine::Handle<Engine::SceneNode> m_subAbilityRule;
    bool m_fitToContent = false;
    // The window's and the text area's heights as built: the most they grow to.
    float m_fullHeight = 0.0f;
    float m_fullTextAreaHeight = 0.0f;
    std::string m_subAbilitiesTextBuilder;
    bool m_initialized = false;
};

class SpecialCardWindow : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "SpecialCardWindow";
    struct Parts {
        SelectableUIGroup* selectableUIGroup = nullptr;
        Engine::RectTransform* specialCardRoot = nullptr;
        std::string faceTemplateKey;
        SelectableButton* submitButton = nullptr;
        SelectableButton* cancelButton = nullptr;
        Engine::SceneNode* messageValidText = nullptr;
        Engine::SceneNode* messageEmptyText = nullptr;
    };
    void SetParts(const Parts& parts);

    Engine::Task<> OpenTask(std::vector<SpecialCardDataPtr> specialCardDatas, bool isSubmitButtonActive);
    // 0: cancel, 1: submit.
    Engine::Task<int> WaitCloseTask(Engine::CancellationToken ct = {});
    Engine::Task<> CloseTask();
    std::vector<CommonSpecialCardUIImage*> Faces() const;

protected:
    void Awake() override { GetNode().SetActive(false); }

private:
    Engine::Task<> CreateFaceTask(SpecialCardDataPtr card);

    Engine::Handle<SelectableUIGroup> m_selectableUIGroup;
    Engine::Handle<Engine::RectTransform> m_specialCardRoot;
    std::string m_faceTemplateKey;
    Engine::Handle<SelectableButton> m_submitButton;
    Engine::Handle<SelectableButton> m_cancelButton;
    Engine::Handle<Engine::SceneNode> m_messageValidText;
    Engine::Handle<Engine::SceneNode> m_messageEmptyText;
};

}  // namespace Zelt::App::UI
