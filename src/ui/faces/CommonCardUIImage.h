#pragma once
// The card face: name, cost with its cost-state animation, the text at the card's level (with the live
// attack value of cards that grow during a run), the frame by category and rarity, the picture, and the
// card's keywords as commentary entries. Also the frame picker and the focusable button carrying a face.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Handle.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "master/records/Card.h"
#include "master/records/CardAbility.h"
#include "save/records/CardData.h"
#include "ui/faces/FaceSupport.h"
#include "ui/focus/CommonScrollableUI.h"
#include "ui/faces/ICommentableUI.h"
#include "ui/focus/SelectableButton.h"

namespace Zelt::App::UI {

using CardDataPtr = std::shared_ptr<Save::Parameter::CardData>;

namespace CardCostAnimationNames {
inline constexpr const char* k_default = "Default";
inline constexpr const char* k_insufficiency = "insufficiency";
inline constexpr const char* k_debuff = "debuff";
inline constexpr const char* k_upgrade = "upgrade";
inline constexpr const char* k_sabotage = "sabotage";
bool Contains(std::string_view name);
}  // namespace CardCostAnimationNames

class CardCategoryChanger : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    // One frame of the table; the colour tints the frame image, the sprite may be empty (a plain frame).
    struct CategorySprite {
        int category = 0;  // Card.CardCategory
        int rarity = 1;
        std::string sprite;
        Engine::Color color = Engine::Color::White();
        int Category() const { return category; }
        int Rarity() const { return rarity; }
        const std::string& Sprite() const { return sprite; }
    };

    void SetCategorySprites(std::vector<CategorySprite> sprites) { m_categorySprites = std::move(sprites); }
    // The first entry of the category (and, but for sabotage, the rarity); none leaves the frame without
    // a sprite, and hidden.
    void ChangeCategorySprite(int cardCategory, int rarity);
    Engine::Ui::Image* CachedImage() const;

private:
    std::vector<CategorySprite> m_categorySprites;
    mutable Engine::Handle<Engine::Ui::Image> m_image;
};

class CommonCardUIImage : public CommonScrollableUI, public ICommentableUI {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_excludeCommentaryID = "Exclude_commentary";

    struct Parts {
        Engine::ClipPlayer* costAnimation = nullptr;
        Engine::Ui::Text* nameText = nullptr;
        Engine::Ui::Text* descriptionText = nullptr;
        Engine::Ui::Image* rawImage = nullptr;
        Engine::Ui::Text* costText = nullptr;
        CardCategoryChanger* cardCategoryChanger = nullptr;
        Engine::RectTransform* animationRoot = nullptr;
    };
    void SetParts(const Parts& parts);

    // A new record at level max(level, 1) (capped by the record), then the full setup as built from an ID.
    Engine::Task<> SetupTask(std::string cardID, int level, Engine::CancellationToken ct = {});
    Engine::Task<> SetupTask(CardDataPtr cardData, Engine::CancellationToken ct = {}, bool isCreteFromCardID = false);
    void SetupUI(const CardDataPtr& cardData, bool isCreteFromCardID);
    void ChangeCostText(int cost);
    void ChangeCostTextForAnimation(int cost);
    void PlayCostAnimation(int cost);
    void ChangeDescriptionText(std::string description);
    void SetActiveCost(bool isActive);
    void CopyTo(CommonCardUIImage& otherImage);
    void SetColor(Engine::Color color);

    const CardDataPtr& CardData() const { return m_cardData; }
    const std::shared_ptr<const Mst::Class::Card>& MstCard() const { return m_mstCard; }
    int Cost() const { return m_cost; }
    int Level() const { return m_level; }
    int MaxLevel() const { return m_maxLevel; }

    Engine::RectTransform* CommentableRectTransform() const override { return m_animationRoot.Get(); }
    const CommentaryEntryList* CommentableGlossaryIDs() const override { return &m_glossaryIDs; }

    // For tests and views reading the shown texts.
    std::string NameText() const;
    std::string DescriptionText() const;
    std::string CostText() const;
    bool IsCostShown() const;
    Engine::Ui::Image* RawImage() const { return m_rawImage.Get(); }

protected:
    // Follows the live use counter of the run-dependent ability (once per frame).
    void Update() override;
    void OnDestroy() override;

private:
    bool TrySetupDuringDungeonText(const std::string& abilityID);
    void RenderDuringDungeonText();
    void PlayState(const char* state);
    void SetName(const std::string& name);

    Engine::Handle<Engine::ClipPlayer> m_costAnimation;
    Engine::Handle<Engine::Ui::Text> m_nameText;
    // The name's size as built; a name too long for its box is shown smaller.
    float m_nameFontSize = 0.0f;
    Engine::Handle<Engine::Ui::Text> m_descriptionText;
    Engine::Handle<Engine::Ui::Image> m_rawImage;
    Engine::Handle<Engine::Ui::Text> m_costText;
    Engine::Handle<CardCategoryChanger> m_cardCategoryChanger;
    Engine::Handle<Engine::RectTransform> m_animationRoot;

    // The run-text watch: the ability whose use count drives the description.
    struct DuringDungeon {
        int abilityType = 0;
        int condition = 0;
        int base = 0;
        int step = 0;
        std::string textTemplate;
        int lastCount = -1;
    };
    std::optional<DuringDungeon> m_duringDungeon;

    CardDataPtr m_cardData;
    std::shared_ptr<const Mst::Class::Card> m_mstCard;
    int m_cost = 0;
    int m_level = 0;
    int m_maxLevel = 0;
    CommentaryEntryList m_glossaryIDs;
};

class CommonCardUISelectableButton : public SelectableButtonHover {
public:
    static constexpr bool kCloneable = false;

    CommonCardUIImage* CachedImage() const;
    Engine::Task<> SetupTask(std::string cardID, int level, bool hoverEnabled, Engine::CancellationToken ct = {});
    Engine::Task<> SetupTask(CardDataPtr cardData, Engine::CancellationToken ct = {});

    CardDataPtr CardData() const;
    std::shared_ptr<const Mst::Class::Card> MstCard() const;
    int Cost() const;
    int Level() const;
    int MaxLevel() const;
    std::vector<std::shared_ptr<const Mst::Class::CardAbility>> MstCardAbilities() const;

private:
    mutable Engine::Handle<CommonCardUIImage> m_image;
};

}  // namespace Zelt::App::UI
