#pragma once
// The object templates of the shared faces, built in C++ and registered under their asset keys, and
// the small layout helpers the deck windows share with them.

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/ClipSet.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CharmAndSpecialCardWindows.h"
#include "ui/faces/CommentaryPanel.h"
#include "ui/faces/CommonCardUIImage.h"

namespace Zelt::App::UI::FaceTemplates {

inline constexpr const char* k_cardFaceKey = "UI/Faces/CommonCardUIImage";
inline constexpr const char* k_cardButtonKey = "UI/Faces/CommonCardUISelectableButton";
// The card preview of the keyword banners.
inline constexpr const char* k_statusCardKey = "CommentaryWindow/Status_Card";

inline constexpr const char* k_charmIconKey = "UI/Faces/CommonCharmUIImage";
inline constexpr const char* k_specialCardFaceKey = "UI/Faces/CommonSpecialCardUIImage";
inline constexpr const char* k_summonSpecialCardFaceKey = "UI/Faces/SpecialCardUIImage";
inline constexpr const char* k_commentaryBannerKey = "CommentaryWindow/CommentaryBanner";
inline constexpr const char* k_unitAbilityBannerKey = "CommentaryWindow/UnitAbilityBanner";
inline constexpr const char* k_commentaryPanelKey = "CommentaryWindow/CommentaryPanel";
inline constexpr const char* k_charmInformationWindowKey = "UI/Faces/CharmInformationWindow";
inline constexpr const char* k_specialCardWindowKey = "UI/Faces/SpecialCardWindow";
inline constexpr int k_unitIconCount = 3;
// The special-card backgrounds, by the names the master rows use.
inline constexpr const char* k_backgroundNames[] = {"Default", "Rare", "Legend"};

inline constexpr float k_cardWidth = 240.0f;
inline constexpr float k_cardHeight = 340.0f;
// The colour of a charm's drawn sub abilities in the charm information window, and of the rule above them.
inline constexpr Engine::Color k_subAbilityColor{0.62f, 0.86f, 0.55f, 1.0f};

// Registers every face template (a second call does nothing).
void Register();

// The frame colours by category and rarity; sabotage has one frame for every rarity.
std::vector<CardCategoryChanger::CategorySprite> DefaultFrames();
std::shared_ptr<const Engine::ClipSet> CostClips();

// Builds a card face on root (its rectangle sized to the card).
CommonCardUIImage& BuildCardFace(Engine::SceneNode& root);
// A card face that is also a focusable button (engine button, button component, focus states).
CommonCardUISelectableButton& BuildCardButton(Engine::SceneNode& root);
// The card preview: a holder with a card face as its child.
void BuildStatusCard(Engine::SceneNode& root);

CommonCharmUIImage& BuildCharmIcon(Engine::SceneNode& root);
CommonSpecialCardUIImage& BuildSpecialCardFace(Engine::SceneNode& root, bool summon);
CommentaryBanner& BuildCommentaryBanner(Engine::SceneNode& root);
UnitAbilityBanner& BuildUnitAbilityBanner(Engine::SceneNode& root);
// The panel (two columns, a guide, the open button) and its controller on the same node.
CommentaryPanel& BuildCommentaryPanel(Engine::SceneNode& root);

CharmInformationWindow& BuildCharmInformationWindow(Engine::SceneNode& root);
SpecialCardWindow& BuildSpecialCardWindow(Engine::SceneNode& root);

// For the loading screen: builds a card face under parent and returns the call that shows a card on it
// (it does nothing once the face is gone).
std::function<Engine::Task<>(const std::string& cardID, int level, Engine::CancellationToken ct)> MakeLoadingCardFace(
    Engine::SceneNode& parent);

namespace Layout {
using TemplateLayout::MakeContentText;
using TemplateLayout::MakeText;
using TemplateLayout::MakeVerticalScrollArea;
using TemplateLayout::Place;
using TemplateLayout::Stretch;
std::shared_ptr<const Engine::ClipSet> FocusClips();
}  // namespace Layout

}  // namespace Zelt::App::UI::FaceTemplates
