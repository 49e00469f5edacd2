#pragma once
// The shop scene: the rack of the drawn stock with its views, the rack's input loop, the shopkeeper's
// reactions, and the way back to the map.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenes/PlatformModelLoader.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneBase.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Signal.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/ui/Text.h"
#include "master/records/ShopChara.h"
#include "run/nodes/shop/rack/ShopRack.h"
#include "run/session/RunNodes.h"
#include "ui/common/KeyGuideText.h"
#include "ui/faces/CharmAndSpecialCardFaces.h"
#include "ui/faces/CharmAndSpecialCardWindows.h"
#include "ui/faces/CommentaryPanel.h"
#include "ui/faces/CommonCardUIImage.h"
#include "ui/faces/ICommentableUI.h"
#include "ui/focus/SelectableButton.h"
#include "ui/focus/SelectableUIGroup.h"
#include "ui/panels/CharacterViews.h"

namespace Zelt::App::Run::Shop {

// What the shop needs of the in-run menu: its pause counter and its card-removal dialog. Unset parts
// go to the live in-run menu; without one the pauses do nothing and the removal uses the UI
// framework's deck window.
struct ShopMenuHooks {
    std::function<void()> inputStop;
    std::function<void()> inputStart;
    std::function<Engine::Task<bool>(int count)> cardRemoval;
};

// A rack button whose product's keywords the commentary panel explains beside the detail window.
// Takes the focus under the pointer, as the leave button does.
class ShopProductButton : public UI::SelectableButtonHover, public UI::ICommentableUI {
public:
    static constexpr bool kCloneable = false;
    Engine::RectTransform* CommentableRectTransform() const override { return m_anchor.Get(); }
    const UI::CommentaryEntryList* CommentableGlossaryIDs() const override { return &m_entries; }
    void SetCommentary(Engine::RectTransform* anchor, const std::vector<std::string>& glossaryIDs);
    void ClearCommentary() { m_entries.Clear(); }

private:
    Engine::Handle<Engine::RectTransform> m_anchor;
    UI::CommentaryEntryList m_entries;
};

// One product button of the rack: face, price, sale badge and sold-out mark.
struct ProductButtonView {
    Engine::Handle<Engine::SceneNode> root;
    ShopProductButton* button = nullptr;
    Engine::Handle<Engine::SceneNode> content;  // the face's parent
    Engine::Handle<Engine::SceneNode> saleBadge;
    Engine::Handle<Engine::SceneNode> soldOut;
    Engine::Handle<Engine::Ui::Text> price;
    // Under the price; goes with it when the product is sold.
    Engine::Handle<Engine::SceneNode> pricePlate;
};

// The rack's drawn side: it polls the rack once per frame and shows what changed.
class ShopRackView : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_actionMapName = "ShopRackPanel";
    // Price colours; the layout may change them.
    Engine::Color normalColor{1, 1, 1, 1};
    Engine::Color notAvailableForPurchaseColor{1, 0, 0, 1};
    Engine::Color discountPriceColor{0.35f, 0.6f, 1, 1};

    // Builds the widgets under this node for a rack of `slotCount` product buttons.
    void Build(int slotCount);
    Engine::Task<> SetupFacesTask(ShopRack& rack);

    UI::SelectableUIGroup* Group() const { return m_group.Get(); }
    UI::SelectableButton* CloseButton() const { return m_close.Get(); }
    UI::SelectableButton* RemovalButton() const { return m_removal.button; }
    UI::SelectableButton* UpgradeSwitch() const { return m_upgradeSwitch.Get(); }
    UI::CommentaryPanel* Commentary() const { return m_commentary.Get(); }
    // Toggles the commentary unless the leave button is current or the product has no keywords.
    void ControlCommentaryPanel(UI::SelectableUIBase* current, RackProduct* shown);
    UI::SelectableButton* ProductButton(int slot) const { return m_products.at(static_cast<std::size_t>(slot)).button; }
    // The rack product of a widget; null for the close button or another widget.
    RackProduct* ProductOf(UI::SelectableUIBase* widget) const;
    const ProductButtonView& ProductView(int slot) const { return m_products.at(static_cast<std::size_t>(slot)); }
    const ProductButtonView& RemovalView() const { return m_removal; }
    Engine::Ui::Text* CaptionText() const { return m_caption.Get(); }
    Engine::Ui::Text* ShopkeeperText() const { return m_shopkeeper.Get(); }
    // The board behind the product grid.
    Engine::SceneNode* RackBoard() const { return m_rackBoard.Get(); }
    void Bind(ShopRack* rack) { m_rack = rack; }
    void Refresh();
    // The confirmation window's face of the product, shown while its dialog is open.
    Engine::Task<> ShowConfirmFaceTask(const RackProduct& product);
    void HideConfirmFace();
    Engine::SceneNode* ConfirmWindow() const { return m_confirmWindow.Get(); }
    // Over the rack and the detail while the leave question is open.
    void DimRack(bool on);
    // Over the rack while the purchase or the leave question is open.
    Engine::SceneNode* ConfirmDim() const { return m_confirmDim.Get(); }
    Engine::SceneNode* DetailWindow() const { return m_detailWindow.Get(); }
    UI::CharmInformationWindow* ConfirmCharmWindow() const { return m_confirmCharm.Get(); }
    UI::CommonCardUIImage* ConfirmCardFace() const { return m_confirmCard.Get(); }

protected:
    void Update() override { Refresh(); }

private:
    void RefreshButton(const RackProduct& product, const ProductButtonView& view);
    void RefreshDetail();
    Engine::Color ColorOf(PriceTone tone) const;

    ShopRack* m_rack = nullptr;
    std::vector<ProductButtonView> m_products;
    ProductButtonView m_removal;
    Engine::Handle<UI::SelectableButton> m_close;
    Engine::Handle<UI::SelectableUIGroup> m_group;
    // The detail window.
    Engine::Handle<Engine::SceneNode> m_detailWindow;
    Engine::Handle<Engine::SceneNode> m_cardView;
    Engine::Handle<UI::CommonCardUIImage> m_cardFace;
    Engine::Handle<Engine::Ui::Text> m_caption;
    Engine::Handle<UI::KeyGuideText> m_captionKeys;
    Engine::Handle<Engine::SceneNode> m_upgradeMark;
    Engine::Handle<UI::SelectableButton> m_upgradeSwitch;
    Engine::Handle<Engine::SceneNode> m_charmView;
    Engine::Handle<UI::CharmInformationWindow> m_charmWindow;
    Engine::Handle<Engine::SceneNode> m_removalPanel;
    Engine::Handle<Engine::Ui::Text> m_shopkeeper;
    Engine::Handle<Engine::SceneNode> m_rackBoard;
    Engine::Handle<DungeonPlatform::PlatformModelLoader> m_stage;
    Engine::Handle<Common::Character::SimpleCharacterView> m_keeperModel;
    Engine::Handle<UI::CommentaryPanel> m_commentary;
    Engine::Handle<Engine::SceneNode> m_confirmWindow;
    Engine::Handle<Engine::SceneNode> m_confirmDim;
    Engine::Handle<UI::CommonCardUIImage> m_confirmCard;
    Engine::Handle<UI::CharmInformationWindow> m_confirmCharm;
    int m_shownDetailVersion = -1;
    friend class ShopProc;
};

class ShopProc final : public SceneManagement::InGameSceneBase<ShopProc>, private IShopHost {
public:
    static constexpr const char* k_sceneInVoiceGroupID = "shop_voice_in";
    static constexpr const char* k_sceneOutVoiceGroupID = "shop_voice_out";
    static constexpr const char* k_buyVoiceGroupID = "shop_voice_buy";
    static constexpr const char* k_leaveWipeAddress = "WipeAsset/Wipe_SceneLoading";
    // Seconds between two idle animations of the shopkeeper.
    static constexpr float k_intervalEffectTime = 12.0f;

    static void SetMenuHooks(ShopMenuHooks hooks);
    // Answers the shop's dialogs by key (the button index); unset: the system dialogs (tests).
    using DialogHook = std::function<Engine::Task<int>(const std::string& dialogKey)>;
    static void SetDialogHook(DialogHook hook);
    // Where the shop leaves to ("Map"); a hook that answers true takes the leave over (tests).
    using LeaveHook = std::function<bool(const std::string& next)>;
    static void SetLeaveHook(LeaveHook hook);

    ShopProc();
    ~ShopProc() override;

    void OnAwakeScene(const SceneManagement::SceneArgumentPtr& args) override;
    void SetView(ShopRackView* view) { m_view = view; }
    std::string GetSceneName() const override;
    Engine::Task<> OnStartInGameScene() override;

    ShopRack* Rack() const { return m_node ? &m_node->rack : nullptr; }
    ShopRackView* View() const { return m_view.Get(); }
    bool IsLeaving() const { return m_leaving; }
    // The shopkeeper's animation states in the order they were played.
    const std::vector<std::string>& PlayedAnimations() const { return m_playedAnimations; }

protected:
    void OnDestroyScene() override;

private:
    // IShopHost
    void MenuInputStop() override;
    void MenuInputStart() override;
    void PlaySe(std::string_view cue) override;
    void ShowNotEnoughMoney(const std::string& iconAddress, const std::string& text) override;
    Engine::Task<bool> ConfirmPurchaseTask(const RackProduct& product) override;
    Engine::Task<bool> CardRemovalTask(int count) override;

    Engine::Task<> RunTask();
    Engine::Task<> WaitCloseButtonSubmitTask(Engine::CancellationToken ct);
    Engine::Task<> PurchaseTask();
    Engine::Task<> PlayAnimationTask(std::string state);
    Engine::Task<> IntervalTask(int generation, Engine::CancellationToken ct);
    void StartIntervalStream();
    Engine::Task<int> DialogTask(std::string key, bool mini, float keysAfterSec = 0.0f);
    Engine::Task<bool> DeckWindowRemovalTask(int count);
    void ShowDetail(UI::SelectableUIBase* widget);
    void Leave(const std::string& next);
    std::string VoiceTag() const;
    // The keeper's name for its plate (empty when the text table has none).
    std::string ShopkeeperName() const;

    std::shared_ptr<SceneManagement::ShopArgs> m_args;
    // The game's run session's shop node, while this scene shows it: the rack's purchases and the leave
    // go to it, and this scene's dialogs answer it.
    ShopNode* m_node = nullptr;
    Engine::Handle<ShopRackView> m_view;
    std::shared_ptr<const Mst::Class::ShopChara> m_mstShopChara;
    std::vector<std::string> m_playedAnimations;
    UI::SelectableUIBase* m_currentButton = nullptr;
    RackProduct* m_selectUI = nullptr;  // the product whose detail shows
    bool m_leaving = false;
    int m_idleGeneration = 0;
    Engine::CancellationTokenSource m_destroy;
    Engine::Connection m_purchaseConnection;
};

// Registers the shop scene under its scene key; call before the placeholders are registered.
void RegisterShopScene();

}  // namespace Zelt::App::Run::Shop
