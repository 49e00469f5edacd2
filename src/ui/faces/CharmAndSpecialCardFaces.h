/*
 * Declares components that receive their UI parts through setters and are then filled by an
 * awaited SetupTask. A face keeps both the save record and the master record it was filled from,
 * and the getters hand these out. The button forwards to the face on its own node, the face drives
 * its backgrounds, and the summonable face brings in its summon display when the card becomes
 * active. Parts are handles to objects owned elsewhere, so their getters can return null.
 */
#pragma once
// The charm icon (picture, trigger counter, use animation) and the special-card face (name, summon and
// passive texts, picture, background, keywords), with its summoned form and its focusable button.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "master/records/CardAbility.h"
#include "master/records/Charm.h"
#include "master/records/SpecialCard.h"
#include "save/records/CharmData.h"
#include "ui/faces/FaceSupport.h"
#include "ui/focus/CommonScrollableUI.h"
#include "ui/faces/ICommentableUI.h"
#include "ui/focus/SelectableButton.h"

namespace Zelt::App::UI {

using CharmDataPtr = std::shared_ptr<Save::Parameter::CharmData>;
using SpecialCardDataPtr = std::shared_ptr<Save::Parameter::SpecialCardData>;

// SetParts has to come before SetupTask, which works on the handles it fills. The icon can be set
// up again for another charm without new parts.
class CommonCharmUIImage : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(Engine::Ui::Image* image, Engine::Ui::Text* countText, Engine::ClipPlayer* clipPlayer,
                  std::string useAnimationName = "Use");
    Engine::Task<> SetupTask(CharmDataPtr charmData, bool isEnabledRaycastTarget);
    Engine::Task<> PlayUseAnime();

    // A reference to the member, so a later SetupTask changes what a kept reference sees; copy the
    // pointer to hold on to one record.
    const std::shared_ptr<const Mst::Class::Charm>& MstCharm() const { return m_mstCharm; }
    const CharmDataPtr& CharmData() const { return m_charmData; }
    Engine::Ui::Image* Picture() const { return m_image.Get(); }
    Engine::Ui::Text* CountText() const { return m_countText.Get(); }

protected:
    // The use callback captures a raw this, so the subscriptions must end with the component.
    void OnDestroy() override { m_disposable.reset(); }

private:
    Engine::Handle<Engine::Ui::Image> m_image;
    Engine::Handle<Engine::Ui::Text> m_countText;
    Engine::Handle<Engine::ClipPlayer> m_clipPlayer;
    // State looked up in the clip player; the same default as in SetParts.
    std::string m_useAnimationName = "Use";
    std::shared_ptr<const Mst::Class::Charm> m_mstCharm;
    CharmDataPtr m_charmData;
    // The use and counter subscriptions of the charm shown; made again for each new charm.
    std::unique_ptr<Engine::CompositeDisposable> m_disposable;
};

// Shows one background out of a list, chosen by node name, and remembers it so that the next
// choice can hide it.
class SpecialCardBackgrounds : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetBackgrounds(std::vector<Engine::SceneNode*> backgrounds);
    std::vector<Engine::SceneNode*> Backgrounds() const;
    // Null before the first choice and once the chosen node is gone.
    Engine::SceneNode* CurrentBackGround() const { return m_current.Get(); }
    void SetActiveBackground(const std::string& id);
    void SetCurrent(Engine::SceneNode* background);
    // Shared by every instance, built from the first instance that needs it.
    static const std::unordered_map<std::string, int>& NameToBackgroundIndexDictionary();
    // The next SetActiveBackground then builds the table again from its own instance's nodes.
    static void ResetNameTableForTests();

private:
    std::vector<Engine::Handle<Engine::SceneNode>> m_backgrounds;
    Engine::Handle<Engine::SceneNode> m_current;
};

// Shows one special card. Call SetParts, await SetupTask, then ActivateIfSetupCompleted to reveal
// the face.
class CommonSpecialCardUIImage : public CommonScrollableUI, public ICommentableUI {
public:
    static constexpr bool kCloneable = false;
    // A text or background part left null is skipped during setup.
    struct Parts {
        Engine::Ui::Text* nameText = nullptr;
        Engine::Ui::Text* summonText = nullptr;
        Engine::Ui::Text* passiveText = nullptr;
        Engine::Ui::Image* rawImage = nullptr;
        SpecialCardBackgrounds* backgrounds = nullptr;
        Engine::RectTransform* animationRoot = nullptr;
    };
    void SetParts(const Parts& parts);

    Engine::RectTransform* CommentableRectTransform() const override { return m_animationRoot.Get(); }
    // Points at the member, so it is never null and lives as long as the face; a card without
    // keywords gives an empty list.
    const CommentaryEntryList* CommentableGlossaryIDs() const override { return &m_glossaryIDs; }
    // Virtual because the button calls it through the base type, and a summonable face must still
    // run its own version.
    virtual Engine::Task<> SetupTask(SpecialCardDataPtr specialCardData, Engine::CancellationToken ct = {});
    virtual void SetGlossaryIDs(const Save::Parameter::SpecialCardData& specialCardData);
    // Only ever shows the node; before setup has finished it leaves the node as it is.
    void ActivateIfSetupCompleted();
    void SetBackgroundTask(const std::string& background);

    const std::shared_ptr<const Mst::Class::SpecialCard>& MstSpecialCard() const { return m_mstSpecialCard; }
    const SpecialCardDataPtr& SpecialCardData() const { return m_specialCardData; }
    bool IsSetupCompleted() const { return m_isSetupCompleted; }
    std::string NameText() const { return m_nameText ? m_nameText->GetText() : std::string(); }
    Engine::Ui::Image* RawImage() const { return m_rawImage.Get(); }

private:
    Engine::Handle<Engine::Ui::Text> m_nameText;
    Engine::Handle<Engine::Ui::Text> m_summonText;
    Engine::Handle<Engine::Ui::Text> m_passiveText;
    Engine::Handle<Engine::Ui::Image> m_rawImage;
    Engine::Handle<SpecialCardBackgrounds> m_backgrounds;
    Engine::Handle<Engine::RectTransform> m_animationRoot;
    // Null when the card's id has no master record, even though the face still shows its texts.
    std::shared_ptr<const Mst::Class::SpecialCard> m_mstSpecialCard;
    SpecialCardDataPtr m_specialCardData;
    CommentaryEntryList m_glossaryIDs;
    bool m_isSetupCompleted = false;
};

// Shows how many turns a summoned card has left and follows the card's counter.
class SpecialCardSummonUI : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_turnsLeftKey = "UI_BATTLE_LABEL_TURNS_LEFT";
    static constexpr const char* k_table = "UI_TextTable";
    void SetTurnText(Engine::Ui::Text* text) { m_turnText = text; }
    void Setup(const SpecialCardDataPtr& specialCardData);
    std::string TurnText() const { return m_turnText ? m_turnText->GetText() : std::string(); }

private:
    void Show(int turns);

    Engine::Handle<Engine::Ui::Text> m_turnText;
    // Kept as a member so that the turn counter is followed beyond the Setup call.
    Engine::Subscription m_turns;
};

// Adds a summoned state to the common face. Within one setup the state goes one way: IsSummon
// turns true when the card becomes active and is reset only by the next SetupTask, not when the
// card turns inactive again.
class SpecialCardUIImage : public CommonSpecialCardUIImage {
public:
    void SetSummonParts(SpecialCardSummonUI* summonUI, Engine::SceneNode* buttonGuide) {
        m_summonUI = summonUI;
        m_buttonGuid = buttonGuide;
    }
    Engine::Task<> SetupTask(SpecialCardDataPtr specialCardData, Engine::CancellationToken ct = {}) override;
    void SetButtonGuide(bool isShow);
    bool IsSummon() const { return m_isSummon; }
    SpecialCardSummonUI* SummonUI() const { return m_summonUI.Get(); }
    Engine::SceneNode* ButtonGuide() const { return m_buttonGuid.Get(); }

protected:
    void Update() override;

private:
    void SwitchSummonOn();

    Engine::Handle<SpecialCardSummonUI> m_summonUI;
    Engine::Handle<Engine::SceneNode> m_buttonGuid;
    bool m_isSummon = false;
    // True only after a setup that found the card inactive; Update does nothing otherwise.
    bool m_watching = false;
    // The reading from the previous Update, used to notice the change to active.
    bool m_wasActive = false;
};

// A focusable button whose card lives in the face component on the same node; both SetupTask
// overloads end in that face's setup.
class CommonSpecialCardUISelectableButton : public SelectableButton {
public:
    static constexpr bool kCloneable = false;
    CommonSpecialCardUIImage* CachedImage() const;
    Engine::Task<> SetupTask(std::string specialCardID, Engine::CancellationToken ct = {});
    Engine::Task<> SetupTask(SpecialCardDataPtr specialCardData, Engine::CancellationToken ct = {});
    // Returned by value, unlike in the face, so that it can be null when there is no face.
    SpecialCardDataPtr SpecialCardData() const;
    std::shared_ptr<const Mst::Class::SpecialCard> MstSpecialCard() const;
    std::vector<std::shared_ptr<const Mst::Class::CardAbility>> MstCardAbilities() const;

private:
    // Mutable so that the const getters can fill it on first use.
    mutable Engine::Handle<CommonSpecialCardUIImage> m_image;
};

}  // namespace Zelt::App::UI
