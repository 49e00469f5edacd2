#pragma once
// The banners of the keyword commentary: a keyword banner (a glossary entry, or a preview of one
// card), a unit-ability banner (a special-card combination), the pool they are rented from, and the
// stand-alone combination view.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "master/records/Glossary.h"
#include "master/records/SpecialCardGroup.h"
#include "ui/faces/ICommentableUI.h"

namespace Zelt::App::UI {

enum class CommentaryType : std::int32_t { None = -1, Default = 0, UnitAbility = 1 };

class ICommentaryBanner {
public:
    virtual ~ICommentaryBanner() = default;
    virtual Engine::Transform& BannerTransform() const = 0;
    virtual CommentaryType Type() const = 0;
    virtual void Release() = 0;
};

class CommentaryBannerBase : public Engine::Component, public ICommentaryBanner {
public:
    static constexpr bool kCloneable = false;
    void SetTexts(Engine::Ui::Text* name, Engine::Ui::Text* description,
                  std::vector<Engine::SceneNode*> descriptionActiveChangeObjects);
    void ActiveChangeObjects(bool active);
    Engine::Transform& BannerTransform() const override { return GetTransform(); }
    std::string NameText() const { return m_nameText ? m_nameText->GetText() : std::string(); }
    std::string DescriptionText() const { return m_descriptionText ? m_descriptionText->GetText() : std::string(); }
    bool DescriptionShown() const;
    // The banner's height follows what it shows, this far below its lowest part; its parts hang from
    // its top edge. Without a margin set it keeps the height it was made with.
    void SetFitMargin(float margin) { m_fitMargin = margin; }

protected:
    void OnDestroy() override { Release(); }
    void SetName(std::string text);
    void SetDescription(std::string text);
    // How far below the banner's top edge the part's lower edge stands.
    float DepthOf(const Engine::RectTransform& part) const;
    float NameDepth() const;
    // Gives the description's box its text's wrapped height, and the banner the height its shown parts
    // reach, with the margin.
    void FitHeight();

private:
    float m_fitMargin = -1.0f;
    Engine::Handle<Engine::Ui::Text> m_nameText;
    Engine::Handle<Engine::Ui::Text> m_descriptionText;
    std::vector<Engine::Handle<Engine::SceneNode>> m_descriptionActiveChangeObjects;
};

class CommentaryBanner : public CommentaryBannerBase {
public:
    static constexpr const char* k_statusCardAddress = "CommentaryWindow/Status_Card";
    static constexpr float k_cardGap = 8.0f;  // between the card's name and its preview

    void SetParts(Engine::Ui::Image* iconImage, Engine::SceneNode* titleObject);
    CommentaryType Type() const override { return CommentaryType::Default; }
    Engine::Task<> SetupTask(std::shared_ptr<const Mst::Class::Glossary> glossary, std::string cardId,
                             CommentaryEntry::Transform nameReplaceEvent,
                             CommentaryEntry::Transform descriptionReplaceEvent);
    void Release() override;

    Engine::Ui::Image* IconImage() const { return m_iconImage.Get(); }
    Engine::SceneNode* TitleObject() const { return m_titleObject.Get(); }
    Engine::SceneNode* Card() const { return m_card.Get(); }

private:
    void ReleaseIcon();
    void ReleaseCard();

    Engine::Handle<Engine::Ui::Image> m_iconImage;
    Engine::Handle<Engine::SceneNode> m_titleObject;
    Engine::Handle<Engine::SceneNode> m_card;
};

class UnitIcon : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetImage(Engine::Ui::Image* image) { m_image = image; }
    Engine::Ui::Image* Image() const { return m_image.Get(); }
    void SetActive(bool active) { GetNode().SetActive(active); }

private:
    Engine::Handle<Engine::Ui::Image> m_image;
};

class UnitAbilityBanner : public CommentaryBannerBase {
public:
    void SetIcons(std::vector<UnitIcon*> icons);
    CommentaryType Type() const override { return CommentaryType::UnitAbility; }
    // A combination with more members than the banner has icons shows the first icons only.
    Engine::Task<> SetupTask(std::shared_ptr<const Mst::Class::SpecialCardGroup> specialCardGroup);
    void Release() override;
    std::vector<UnitIcon*> Icons() const;

private:
    std::vector<Engine::Handle<UnitIcon>> m_icons;
};

class CommentaryUnitAbility : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_labelName = "ユニット効果";
    void SetParts(Engine::Ui::Text* label, Engine::Ui::Text* description, std::vector<Engine::Ui::Image*> units);
    Engine::Task<> SetupTask(std::shared_ptr<const Mst::Class::SpecialCardGroup> specialCardGroup,
                             Engine::CancellationToken ct = {});

private:
    Engine::Handle<Engine::Ui::Text> m_label;
    Engine::Handle<Engine::Ui::Text> m_description;
    std::vector<Engine::Handle<Engine::Ui::Image>> m_units;
};

class ICommentaryBannerPool {
public:
    virtual ~ICommentaryBannerPool() = default;
    virtual void SetRoot(Engine::RectTransform* root) = 0;
    virtual Engine::RectTransform* GetRoot() const = 0;
};

// Returned banners stay inactive and are handed out again before new ones are made.
template <class T>
class CommentaryBannerPool : public ICommentaryBannerPool {
public:
    CommentaryBannerPool(std::string templateKey, Engine::RectTransform* root)
        : m_templateKey(std::move(templateKey)), m_root(root) {}

    void SetRoot(Engine::RectTransform* root) override { m_root = root; }
    Engine::RectTransform* GetRoot() const override { return m_root.Get(); }

    Engine::Task<T*> RentAsync();
    void Return(T* banner);
    // Releases every pooled banner's instance.
    void Clear();
    int PooledCount() const { return static_cast<int>(m_pooled.size()); }

private:
    std::string m_templateKey;
    Engine::Handle<Engine::RectTransform> m_root;
    std::vector<Engine::Handle<T>> m_pooled;
};

}  // namespace Zelt::App::UI
