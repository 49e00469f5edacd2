/*
 * Both windows live the same way: SetParts first, since it gives the template key and the
 * previews' parent, then OpenTask to fill and show, and CloseTask to destroy the previews and
 * hide. An enhancement preview is a component pairing two faces, while the removal window lists
 * card faces directly.
 */
#pragma once
// The enhance and removal previews shown over the deck window: each chosen card at its level and the
// next, or each chosen card once. They only display; the caller confirms and changes the deck.

#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/RectTransform.h"
#include "ui/deck/DeckWindow.h"
#include "ui/faces/CommonCardUIImage.h"

namespace Zelt::App::UI {

class DeckCardEnhancePreview : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    // Levels between the two faces: a card at level 1 is previewed at level 2.
    static constexpr int k_addLevel = 1;
    void SetFaces(CommonCardUIImage* current, CommonCardUIImage* next) {
        m_currentLevelCard = current;
        m_nextLevelCard = next;
    }
    CommonCardUIImage* CurrentLevelCard() const { return m_currentLevelCard.Get(); }
    CommonCardUIImage* NextLevelCard() const { return m_nextLevelCard.Get(); }
    // Needs SetFaces first; without a current face or a card it does nothing. It completes before
    // the cost animation plays.
    Engine::Task<> Initialze(CardDataPtr card);

private:
    Engine::Task<> PlayCostAnimationWhenShown(int cost);

    // The handles do not keep the faces alive; they read as null once a face is destroyed.
    Engine::Handle<CommonCardUIImage> m_currentLevelCard;
    Engine::Handle<CommonCardUIImage> m_nextLevelCard;
};

class DeckCardEnhanceWindow : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(Engine::RectTransform* content, std::string previewTemplateKey) {
        m_content = content;
        m_previewTemplateKey = std::move(previewTemplateKey);
    }
    // Completes when the window is shown, not when it is closed.
    Engine::Task<> OpenTask(std::vector<CardDataPtr> cards);
    // Does not list the preview: OpenTask does that, and CloseTask destroys only listed ones.
    Engine::Task<DeckCardEnhancePreview*> CreatePreviewTask(CardDataPtr card);
    Engine::Task<> CloseTask();
    std::vector<DeckCardEnhancePreview*> PreviewList() const;

private:
    Engine::Handle<Engine::RectTransform> m_content;
    std::string m_previewTemplateKey;
    std::vector<Engine::Handle<DeckCardEnhancePreview>> m_previewList;
};

class DeckCardRemoveWindow : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(Engine::RectTransform* content, std::string previewTemplateKey) {
        m_content = content;
        m_previewTemplateKey = std::move(previewTemplateKey);
    }
    Engine::Task<> OpenTask(std::vector<DeckCardUI*> cardButtons);
    Engine::Task<CommonCardUIImage*> CreatePreviewTask(DeckCardUI* button);
    Engine::Task<> CloseTask();
    std::vector<CommonCardUIImage*> PreviewList() const;

private:
    // When null, previews go under the window's own node and are not scaled to fit.
    Engine::Handle<Engine::RectTransform> m_content;
    std::string m_previewTemplateKey;
    std::vector<Engine::Handle<CommonCardUIImage>> m_previewList;
};

}  // namespace Zelt::App::UI
