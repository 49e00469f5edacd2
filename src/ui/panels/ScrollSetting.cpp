/*
 * Loads one shared scroll setting and copies its movement type and sensitivity into scroll views.
 * RegisterAsset can serve the asset from code; each ScrollAreaSetter awaits the singleton's
 * SetupTask from Start, unless the setting is already loaded, and then applies it to its own view.
 * Until a load succeeds, applying the setting changes nothing.
 */
#include "ui/panels/ScrollSetting.h"

#include "engine/app/Application.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Common::ScrollAreas {

using namespace Engine;

void ScrollSetter::RegisterAsset(float sensitivity) {
    if (Stowage::Locate<ScrollSetting>(k_assetAddress)) return;
    Stowage::RegisterBuilder<ScrollSetting>(k_assetAddress, [sensitivity] {
        return std::make_shared<ScrollSetting>(sensitivity);
    });
}

Task<> ScrollSetter::SetupTask(CancellationToken token) {
    if (m_isSetup) co_return;
    try {
        auto handle = co_await Stowage::LoadAsync<ScrollSetting>(k_assetAddress, token);
        // Borrowed from the handle, which is then kept in m_operationHandle; Release drops both
        // together.
        m_setting = handle.Get();
        m_operationHandle.emplace(std::move(handle));
        Log::Info("スクロール設定の読み込みが完了しました");
        m_quitting.emplace(Application::Quitting().Subscribe([](const Unit&) { Instance().Release(); }));
        // Set last, so a failed or cancelled load leaves the flag false and a later call tries
        // again.
        m_isSetup = true;
    } catch (const OperationCanceledError&) {
        // Cancellation is passed on without being logged as a failure.
        throw;
    } catch (const std::exception& e) {
        Log::Error("スクロール設定の読み込みに失敗しました");
        Log::Exception(e);
        throw;
    }
}

void ScrollSetter::Release() {
    if (!m_isSetup) return;
    if (m_operationHandle) m_operationHandle->Release();
    m_operationHandle.reset();
    m_setting = nullptr;
    m_isSetup = false;
    m_quitting.reset();
}

void ScrollSetter::SetScrollSetting(Ui::ScrollRect& view) const {
    if (!m_isSetup || !m_setting) return;
    view.SetMovement(m_setting->MovementType());
    view.SetScrollSensitivity(m_setting->ScrollSensitivity());
}

void ScrollSetter::SetScrollsSetting(const std::vector<Ui::ScrollRect*>& views) const {
    if (!m_isSetup || views.empty()) return;
    for (Ui::ScrollRect* view : views)
        if (view) SetScrollSetting(*view);
}

Ui::ScrollRect* ScrollAreaSetter::CachedScrollArea() {
    if (!m_scrollArea) m_scrollArea = GetNode().GetComponent<Ui::ScrollRect>();
    return m_scrollArea.Get();
}

void ScrollAreaSetter::Start() { SetupTask().Forget(); }

Task<> ScrollAreaSetter::SetupTask() {
    ScrollSetter& setter = ScrollSetter::Instance();
    // The token ties the wait to this component's life.
    if (!setter.IsSetup()) co_await setter.SetupTask(DestroyToken());
    if (setter.IsSetup()) {
        if (Ui::ScrollRect* view = CachedScrollArea()) setter.SetScrollSetting(*view);
    }
}

void ScrollAreaSetter::OnEnable() {
    if (!m_resetOnEnable) return;
    // 1 is the top of the list.
    if (Ui::ScrollRect* view = CachedScrollArea()) view->SetVerticalNormalizedPosition(1.0f);
}

}  // namespace Zelt::App::Common::ScrollAreas
