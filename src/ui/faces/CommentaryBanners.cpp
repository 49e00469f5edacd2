/*
 * Fills keyword and unit-ability banners with texts, pictures or a card preview, fits their height
 * to what they show, and keeps used banners for renting again. A setup switches the description's
 * objects before it fits the height, because fitting measures active parts. Returning a banner to
 * its pool just deactivates it, so it keeps its picture or card until a later setup or its
 * destruction. Nodes are held through handles and read again after an await, since they can be
 * destroyed while a load runs.
 */
#include "ui/faces/CommentaryBanners.h"

#include <algorithm>

#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/ui/Layout.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/faces/FaceSupport.h"

namespace Zelt::App::UI {

using namespace Engine;
using Faces::FaceImages::LoadPictureTask;
using Faces::FaceImages::ReleasePicture;

namespace {
// An unset transform passes the text through. A set one also runs on empty text, so an entry
// without a glossary row can still supply its own words.
std::string Apply(const CommentaryEntry::Transform& transform, const std::string& text) {
    return transform ? transform(text) : text;
}
}  // namespace

// ---- CommentaryBannerBase ----

void CommentaryBannerBase::SetTexts(Ui::Text* name, Ui::Text* description, std::vector<SceneNode*> objects) {
    m_nameText = name;
    m_descriptionText = description;
    m_descriptionActiveChangeObjects.clear();
    for (SceneNode* node : objects) m_descriptionActiveChangeObjects.emplace_back(node);
}

void CommentaryBannerBase::ActiveChangeObjects(bool active) {
    for (const auto& node : m_descriptionActiveChangeObjects)
        if (SceneNode* n = node.Get()) n->SetActive(active);
}

// Also true when no objects are registered or the registered ones are gone. ActiveSelf reads a
// node's own switch, so a description can count as shown while the banner itself is inactive.
bool CommentaryBannerBase::DescriptionShown() const {
    for (const auto& node : m_descriptionActiveChangeObjects)
        if (SceneNode* n = node.Get(); n && !n->ActiveSelf()) return false;
    return true;
}

// The part must be a direct child, as its local position is taken to be in the banner's space.
// With the banner's top edge at 0, a part at local y -30 whose rect starts at -20 ends at -50, a
// depth of 50.
float CommentaryBannerBase::DepthOf(const RectTransform& part) const {
    const RectTransform* root = GetNode().GetRectTransform();
    if (!root) return 0.0f;
    const Rect r = part.Rect();
    return root->Rect().YMax() - (part.LocalPosition().y + r.y);
}

// Gives 0 when the name is gone or nested inside another part, because DepthOf needs a direct
// child.
float CommentaryBannerBase::NameDepth() const {
    Ui::Text* name = m_nameText.Get();
    const RectTransform* rect = name ? name->GetNode().GetRectTransform() : nullptr;
    return rect && rect->Parent() == &GetTransform() ? DepthOf(*rect) : 0.0f;
}

// Does nothing while the margin is negative, its initial value. The description's box is resized
// first and the banner measured second, so the measurement includes the new box.
void CommentaryBannerBase::FitHeight() {
    RectTransform* root = GetNode().GetRectTransform();
    if (m_fitMargin < 0.0f || !root) return;
    if (Ui::Text* text = m_descriptionText.Get(); text && DescriptionShown()) {
        // The text fills its box but for fixed insets, so the box grows by what the text lacks.
        RectTransform& textRect = *text->GetNode().GetRectTransform();
        // A text directly under the banner is its own box; otherwise its parent is resized.
        RectTransform* box = textRect.Parent() == &GetTransform() ? &textRect
                                                                  : dynamic_cast<RectTransform*>(textRect.Parent());
        if (box) {
            // The difference may be negative, so a shorter text shrinks the box again. A text
            // needing 90 in a rect 60 high turns a height delta of 80 into 110.
            const float grow = text->PreferredHeight() - textRect.Rect().height;
            const Vector2 size = box->SizeDelta();
            box->SetSizeDelta({size.x, size.y + grow});
        }
    }
    float lowest = 0.0f;
    for (int i = 0; i < GetTransform().ChildCount(); ++i) {
        auto* part = dynamic_cast<RectTransform*>(&GetTransform().GetChild(i));
        // Inactive parts take no room, so whatever is to be hidden must be switched off before
        // this runs.
        if (part && part->GetNode().ActiveSelf()) lowest = std::max(lowest, DepthOf(*part));
    }
    const float height = lowest + m_fitMargin;
    const Vector2 size = root->SizeDelta();
    if (size.y != height) root->SetSizeDelta({size.x, height});
    if (auto* element = GetNode().GetComponent<Ui::LayoutElement>())
        element->SetPreferredSize({element->PreferredWidth(), height});
}

void CommentaryBannerBase::SetName(std::string text) {
    if (Ui::Text* t = m_nameText.Get()) t->SetText(std::move(text));
}

void CommentaryBannerBase::SetDescription(std::string text) {
    if (Ui::Text* t = m_descriptionText.Get()) t->SetText(std::move(text));
}

// ---- CommentaryBanner ----

void CommentaryBanner::SetParts(Ui::Image* iconImage, SceneNode* titleObject) {
    m_iconImage = iconImage;
    m_titleObject = titleObject;
    // A new banner shows no icon (done here: the banner may wake only after its first setup).
    if (iconImage) {
        iconImage->SetSprite("");
        iconImage->GetNode().SetActive(false);
    }
}

void CommentaryBanner::ReleaseIcon() {
    Ui::Image* icon = m_iconImage.Get();
    // An empty sprite name means there is no picture to release.
    if (!icon || icon->Sprite().empty()) return;
    ReleasePicture(*icon);
    icon->GetNode().SetActive(false);
}

void CommentaryBanner::ReleaseCard() {
    if (SceneNode* card = m_card.Get()) {
        // A card that Stowage does not take back is destroyed directly.
        if (!Stowage::ReleaseInstance(*card)) Destroy(*card);
    }
    m_card = nullptr;
}

void CommentaryBanner::Release() {
    ReleaseIcon();
    ReleaseCard();
}

// The glossary step runs even for a card entry; a non-empty cardId then replaces icon and
// description with a preview. The name set in the first step stays visible while the card loads
// and gives way to the card's own name at the end.
Task<> CommentaryBanner::SetupTask(std::shared_ptr<const Mst::Class::Glossary> glossary, std::string cardId,
                                   CommentaryEntry::Transform nameReplaceEvent,
                                   CommentaryEntry::Transform descriptionReplaceEvent) {
    if (!glossary) {
        Release();
        SetName(Apply(nameReplaceEvent, ""));
        const std::string text = Apply(descriptionReplaceEvent, "");
        SetDescription(text);
        ActiveChangeObjects(!text.empty());
    } else {
        ReleaseCard();
        // A pooled banner that last previewed a card still has its title switched off.
        if (SceneNode* title = m_titleObject.Get()) title->SetActive(true);
        const std::string icon = glossary->Icon().Str();
        if (icon.empty()) {
            ReleaseIcon();
        } else if (Ui::Image* image = m_iconImage.Get()) {
            co_await LoadPictureTask(image, icon);
            if (Ui::Image* shown = m_iconImage.Get()) shown->GetNode().SetActive(true);
        }
        SetName(Apply(nameReplaceEvent, glossary->Name().Str()));
        const std::string text = Apply(descriptionReplaceEvent, glossary->Text().Str());
        SetDescription(text);
        ActiveChangeObjects(!text.empty());
    }
    if (cardId.empty()) {
        FitHeight();
        co_return;
    }

    if (SceneNode* title = m_titleObject.Get()) title->SetActive(false);
    ReleaseIcon();
    ReleaseCard();
    SetDescription("");
    ActiveChangeObjects(false);
    Handle<SceneNode> card = co_await Stowage::InstantiateAsync(k_statusCardAddress, &GetNode());
    m_card = card;
    SceneNode* instance = card.Get();
    if (!instance) co_return;
    // The preview hangs under the card's name, and the banner grows to hold it.
    if (RectTransform* rect = instance->GetRectTransform()) {
        rect->SetAnchorMin({0.5f, 1.0f});
        rect->SetAnchorMax({0.5f, 1.0f});
        rect->SetPivot({0.5f, 1.0f});
        // Anchor and pivot both sit at the top centre, so a negative y moves the preview down: a
        // name ending 40 below the banner's top puts it at -48.
        rect->SetAnchoredPosition({0.0f, -(NameDepth() + k_cardGap)});
    }
    // Fitted before the face is filled, so the banner already has its room while the face's setup
    // runs.
    FitHeight();
    auto* face = instance->GetComponentInChildren<CommonCardUIImage>(IncludeInactive::Yes);
    if (!face) {
        Log::Error(std::string("CommentaryBanner: the card preview carries no card face: ") + k_statusCardAddress);
        co_return;
    }
    Handle<CommonCardUIImage> faceHandle(face);
    co_await face->SetupTask(cardId, 1);
    // Without card data the name taken from the entry stays.
    if (faceHandle && faceHandle->CardData()) SetName(faceHandle->CardData()->GetName());
}

// ---- UnitAbilityBanner ----

void UnitAbilityBanner::SetIcons(std::vector<UnitIcon*> icons) {
    // The entries must not be null: each is switched off at once and stays hidden until a setup
    // shows it.
    m_icons.clear();
    for (UnitIcon* icon : icons) {
        m_icons.emplace_back(icon);
        icon->SetActive(false);
    }
}

std::vector<UnitIcon*> UnitAbilityBanner::Icons() const {
    std::vector<UnitIcon*> icons;
    for (const auto& icon : m_icons)
        if (UnitIcon* i = icon.Get()) icons.push_back(i);
    return icons;
}

void UnitAbilityBanner::Release() {
    for (UnitIcon* icon : Icons()) {
        if (Ui::Image* image = icon->Image()) ReleasePicture(*image);
        icon->SetActive(false);
    }
}

Task<> UnitAbilityBanner::SetupTask(std::shared_ptr<const Mst::Class::SpecialCardGroup> group) {
    Release();
    if (!group) co_return;
    SetName(group->CommentaryLabel().Str());
    SetDescription(group->CombinationAbilityText().Str());
    const auto addresses = group->CombinationIconAddress();
    const auto icons = Icons();
    // Five addresses on a banner with three icons load three pictures; two addresses leave the
    // third icon hidden by Release.
    const std::size_t shown = std::min(addresses.size(), icons.size());
    std::vector<Handle<UnitIcon>> handles(icons.begin(), icons.end());
    for (std::size_t i = 0; i < shown; ++i) {
        if (UnitIcon* icon = handles[i].Get(); icon && icon->Image())
            co_await LoadPictureTask(icon->Image(), addresses[i].Str());
    }
    // Switched on after the last load, so the icons appear together rather than one by one.
    for (std::size_t i = 0; i < shown; ++i)
        if (UnitIcon* icon = handles[i].Get()) icon->SetActive(true);
    ActiveChangeObjects(true);
    FitHeight();
}

// ---- CommentaryUnitAbility ----

void CommentaryUnitAbility::SetParts(Ui::Text* label, Ui::Text* description, std::vector<Ui::Image*> units) {
    m_label = label;
    m_description = description;
    m_units.clear();
    for (Ui::Image* unit : units) m_units.emplace_back(unit);
}

// A null group, or one without icon addresses, leaves the view as it was. Nothing here switches an
// image off, so images past the number of addresses keep the state they had.
Task<> CommentaryUnitAbility::SetupTask(std::shared_ptr<const Mst::Class::SpecialCardGroup> group,
                                        CancellationToken ct) {
    if (!group) co_return;
    const auto addresses = group->CombinationIconAddress();
    if (addresses.empty()) co_return;
    if (Ui::Text* label = m_label.Get()) label->SetText(k_labelName);
    if (Ui::Text* description = m_description.Get()) description->SetText(group->CombinationAbilityText().Str());
    for (std::size_t i = 0; i < addresses.size() && i < m_units.size(); ++i)
        co_await LoadPictureTask(m_units[i], addresses[i].Str(), ct);
    for (std::size_t i = 0; i < addresses.size() && i < m_units.size(); ++i)
        if (Ui::Image* unit = m_units[i].Get()) unit->GetNode().SetActive(true);
    if (Ui::Text* label = m_label.Get()) label->GetNode().SetActive(true);
    if (Ui::Text* description = m_description.Get()) description->GetNode().SetActive(true);
}

// ---- CommentaryBannerPool ----

template <class T>
Task<T*> CommentaryBannerPool<T>::RentAsync() {
    // Takes the most recently returned banner and drops entries whose banner was destroyed while
    // pooled. The result is null when no instance can be made or the template lacks the component,
    // so callers must check it.
    while (!m_pooled.empty()) {
        Handle<T> banner = m_pooled.back();
        m_pooled.pop_back();
        T* live = banner.Get();
        if (!live) continue;
        // A reused banner may still hang under another column from its last use.
        if (RectTransform* root = m_root.Get()) live->GetTransform().SetParent(root, false);
        live->GetNode().SetActive(true);
        co_return live;
    }
    RectTransform* root = m_root.Get();
    Handle<SceneNode> node = co_await Stowage::InstantiateAsync(m_templateKey, root ? &root->GetNode() : nullptr);
    SceneNode* instance = node.Get();
    if (!instance) co_return nullptr;
    T* banner = instance->GetComponent<T>();
    if (!banner) Log::Error("CommentaryBannerPool: the template carries no banner: " + m_templateKey);
    co_return banner;
}

template <class T>
void CommentaryBannerPool<T>::Return(T* banner) {
    // The banner stays under its current parent. Return it once per rent: a second return would
    // pool it twice and hand it to two users.
    if (!banner) return;
    banner->GetNode().SetActive(false);
    m_pooled.emplace_back(banner);
}

template <class T>
void CommentaryBannerPool<T>::Clear() {
    // Reaches pooled banners alone, so rented ones have to be returned first to be released here.
    for (const auto& banner : m_pooled) {
        if (T* live = banner.Get()) {
            if (!Stowage::ReleaseInstance(live->GetNode())) Destroy(live->GetNode());
        }
    }
    m_pooled.clear();
}

// The member templates are defined in this source file, so a pool for another banner type needs
// its own instantiation here to link.
template class CommentaryBannerPool<CommentaryBanner>;
template class CommentaryBannerPool<UnitAbilityBanner>;

}  // namespace Zelt::App::UI
