/*
 * Shows a toast with icon, text and sound, holds it for a time and slides it out. ShowTask finds
 * or builds the toast object, and ExecuteTask cancels the sequence in progress and runs
 * ShowSequence under a new token source. Dismiss cancels through the same member and runs HideStep
 * early. m_isShow carries over between sequences and tells the next one whether an earlier plate
 * is still out.
 */
#include "ui/panels/NotificationUI.h"

#include "engine/anim/ClipSet.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "ui/common/UiSound.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::UI {

using namespace Engine;

void NotificationUI::SetParts(ClipPlayer* clipPlayer, Ui::Image* icon, Ui::Text* text) {
    m_clipPlayer = clipPlayer;
    m_icon = icon;
    m_text = text;
}

Task<> NotificationUI::ExecuteTask(std::string characterIconAddress, std::string text, float displayTime,
                                   std::string seID) {
    // This ends the earlier toast wherever it waits. If that was before its HideStep, m_isShow
    // stays true and the new sequence does the hiding.
    if (m_tokenSource) m_tokenSource->Cancel();
    m_tokenSource.emplace();
    auto linked = CancellationTokenSource::CreateLinked({DestroyToken(), m_tokenSource->Token()});
    std::exception_ptr failure;
    try {
        co_await ShowSequence(std::move(characterIconAddress), std::move(text), displayTime, std::move(seID),
                              linked.Token());
    } catch (...) {
        // Held so that the linked source is disposed on both paths before the failure goes on to
        // the caller.
        failure = std::current_exception();
    }
    linked.Dispose();
    if (failure) std::rethrow_exception(failure);
}

void NotificationUI::Dismiss() {
    // Cancelled ahead of the check below, because a toast still loading its icon has m_isShow
    // false and must not appear after a dismissal.
    if (m_tokenSource) m_tokenSource->Cancel();
    if (!m_isShow) return;
    // The slide-out runs under a source of its own, so that the next toast cancels it before it could
    // hide that toast's plate.
    m_tokenSource.emplace();
    // The lambda object is gone after this statement while its coroutine may still run. Its inputs
    // are therefore parameters, which the coroutine's frame keeps, and not captures.
    [](NotificationUI& self, CancellationToken token) -> Task<> {
        auto linked = CancellationTokenSource::CreateLinked({self.DestroyToken(), token});
        co_await self.HideStep(linked.Token());
    }(*this, m_tokenSource->Token()).Forget();
}

Task<> NotificationUI::ShowTask(std::string characterIconAddress, std::string text, float displayTime,
                                std::string seID) {
    // Two toasts asked in one frame make one object.
    static bool s_making = false;
    // Later callers wait for the maker to finish and then look the instance up again.
    if (s_making) {
        FrameWait made = WaitWhile([] { return s_making; });
        co_await made;
    }
    NotificationUI* toast = TryInstance();
    // An instance without its parts cannot show anything, so it is replaced like a missing one.
    if (!toast || !toast->HasParts()) {
        s_making = true;
        // Clears the flag however this block is left, by return or by exception; otherwise later
        // callers would wait forever. The block ends before the toast is shown, so they do not
        // wait for its display time.
        struct Made {
            ~Made() { s_making = false; }
        } made;
        if (toast) {
            // The bare one gives up its registration once it is gone.
            Destroy(toast->GetNode());
            auto gone = NextFrame();
            co_await gone;
        }
        RegisterTemplate();
        auto make = Stowage::InstantiateAsync(k_templateKey);
        Handle<SceneNode> node = co_await make;
        toast = node ? node->GetComponent<NotificationUI>() : nullptr;
        if (!toast) co_return;
    }
    auto show = toast->ExecuteTask(std::move(characterIconAddress), std::move(text), displayTime, std::move(seID));
    co_await show;
}

namespace {
std::optional<Vector2>& PlacementOverride() {
    static std::optional<Vector2> placement;
    return placement;
}
}  // namespace

// The placement is read as a toast is being shown, so a change applies from the next toast on. An
// empty value brings back the default position.
void NotificationUI::SetPlacement(std::optional<Vector2> anchoredPosition) { PlacementOverride() = anchoredPosition; }

Vector2 NotificationUI::Placement() { return PlacementOverride().value_or(k_defaultPosition); }

Task<> NotificationUI::ShowSequence(std::string address, std::string text, float displayTime, std::string seID,
                                    CancellationToken token) {
    // The earlier toast slides out with its own icon and text before they are replaced.
    if (m_isShow) co_await HideStep(token);
    if (!address.empty()) {
        auto handle = co_await Stowage::LoadAsync<Asset>(address);
        // The load above takes no token, so cancellation is checked once it returns. Without this,
        // an overtaken toast would go on to write its icon and text over the newer one's.
        token.ThrowIfCancellationRequested();
        // Kept as a member so that the lease lasts beyond this step; ReleaseIcon ends it.
        m_iconHandle.emplace(std::move(handle));
    }
    if (Ui::Image* icon = m_icon.Get()) {
        icon->SetSprite(address);
        icon->GetNode().SetActive(!address.empty());
    }
    if (Ui::Text* label = m_text.Get()) label->SetText(text);
    // The plate carries the player: it stands where the screen now wants toasts.
    if (ClipPlayer* player = m_clipPlayer.Get())
        if (RectTransform* plate = player->GetNode().GetRectTransform()) plate->SetAnchoredPosition(Placement());
    if (seID.empty()) seID = std::string(UiSound::k_notice);
    // Set before the waits that follow: a cancellation during the slide-in or the display leaves
    // it true, so the next toast or Dismiss knows that a plate must be hidden.
    m_isShow = true;
    SetShown(true);
    UiSound::PlaySystemSE(seID);
    if (ClipPlayer* player = m_clipPlayer.Get()) co_await ClipPlayerExtensions::PlayTask(*player, k_show, token);
    // displayTime counts from the end of the slide-in. With the template's Show length of 0.25 at
    // normal speed and a displayTime of 2, the slide-out starts about 2.25 after the toast
    // appears.
    co_await Delay(displayTime, TimeKind::Scaled, FramePhase::Update, token);
    co_await HideStep(token);
}

Task<> NotificationUI::HideStep(CancellationToken token) {
    // Cleared before the animation, so a toast that interrupts the slide-out does not start
    // another one. The interruption also skips the two steps after the wait, and the new toast
    // takes over the plate as it stands.
    m_isShow = false;
    if (ClipPlayer* player = m_clipPlayer.Get()) co_await ClipPlayerExtensions::PlayTask(*player, k_hide, token);
    SetShown(false);
    ReleaseIcon();
}

// Visibility is the alpha of the canvas group on the player's node, so the objects stay active.
// Without a player or a group nothing changes.
void NotificationUI::SetShown(bool shown) {
    ClipPlayer* player = m_clipPlayer.Get();
    if (auto* group = player ? player->GetNode().GetComponent<Ui::CanvasGroup>() : nullptr) group->SetAlpha(shown ? 1.0f : 0.0f);
}

// The icon's lease ends with the toast, whether or not a picture shows it (a toast made without its
// parts has none).
void NotificationUI::ReleaseIcon() {
    // The image lets go of the sprite before the lease on its asset ends.
    if (Ui::Image* icon = m_icon.Get(); icon && !icon->Sprite().empty()) icon->SetSprite("");
    m_iconHandle.reset();
}

void NotificationUI::RegisterTemplate() {
    // Makes repeated calls harmless, since ShowTask calls this each time it has to build a toast.
    if (Stowage::Locate<Template>(k_templateKey)) return;
    Stowage::RegisterTemplate(k_templateKey, [](SceneNode& root) {
        LifecycleBatch batch;
        // An instance's root is a plain node: the canvas is its child.
        SceneNode& canvas = SceneNode::CreateUi("Canvas", &root);
        RectTransform& rect = *canvas.GetRectTransform();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        canvas.AddComponent<Ui::Canvas>().SetSortingOrder(90);
        SceneNode& panel = SceneNode::CreateUi("Toast", &canvas);
        panel.GetRectTransform()->SetAnchoredPosition(k_defaultPosition);
        panel.GetRectTransform()->SetSizeDelta(k_plateSize);
        auto& plate = panel.AddComponent<Ui::Image>();
        plate.SetColor(Color{0.08f, 0.09f, 0.12f, 0.95f});
        plate.SetRaycastTarget(false);
        // Out of sight until a toast comes, and again once it has gone.
        panel.AddComponent<Ui::CanvasGroup>().SetAlpha(0.0f);
        SceneNode& iconNode = SceneNode::CreateUi("Icon", &panel);
        // With centred anchors and pivots, the icon covers 15 to 135 from the plate's left edge.
        // The text below starts at 160 and ends 20 before the right edge, which leaves a gap of 25
        // between them. Changing one of these numbers means checking the others.
        iconNode.GetRectTransform()->SetAnchoredPosition({-k_plateSize.x / 2 + 75, 0});
        iconNode.GetRectTransform()->SetSizeDelta({120, 120});
        auto& icon = iconNode.AddComponent<Ui::Image>();
        icon.SetRaycastTarget(false);
        SceneNode& textNode = SceneNode::CreateUi("Text", &panel);
        textNode.GetRectTransform()->SetAnchoredPosition({70, 0});
        textNode.GetRectTransform()->SetSizeDelta({k_plateSize.x - 180, 120});
        auto& text = textNode.AddComponent<Ui::Text>();
        text.SetRaycastTarget(false);
        text.SetColor(Color{1, 1, 1, 1});
        text.SetFontSize(30);
        text.SetAlignment(Ui::TextAnchor::MiddleLeft);
        // The state names have to match k_show and k_hide, which ShowSequence and HideStep play.
        auto clips = ClipSet::FromJson(
            R"({"states":[{"name":"Show","length":0.25},{"name":"Hide","length":0.25}]})");
        auto& player = panel.AddComponent<ClipPlayer>(clips);
        // The component goes on the root, since ShowTask looks for it on the instantiated node
        // itself.
        root.AddComponent<NotificationUI>().SetParts(&player, &icon, &text);
    });
}

}  // namespace Zelt::App::UI
