#pragma once
// The one stored scroll setting (scroll sensitivity) and its application to the scroll views that carry
// a ScrollAreaSetter.

#include <memory>
#include <optional>
#include <vector>

#include "core/util/Singleton.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetHandle.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"
#include "engine/ui/ScrollRect.h"

namespace Zelt::App::Common::ScrollAreas {

class ScrollSetting : public Engine::Asset {
public:
    static constexpr float k_defaultSensitivity = 1.0f;

    explicit ScrollSetting(float sensitivity = k_defaultSensitivity,
                           Engine::Ui::MovementType movementType = Engine::Ui::MovementType::Clamped)
        : m_scrollSensitivity(sensitivity), m_movementType(movementType) {}

    float ScrollSensitivity() const { return m_scrollSensitivity; }
    // Always clamped, whatever the asset stores.
    Engine::Ui::MovementType MovementType() const { return Engine::Ui::MovementType::Clamped; }

private:
    float m_scrollSensitivity;
    Engine::Ui::MovementType m_movementType;
};

class ScrollSetter : public ZeltKit::Singleton<ScrollSetter> {
public:
    static constexpr const char* k_assetAddress = "Assets/Application/Common/ScrollAreas/Setting/ScrollSetting";
    // Serves the setting asset from code (a second call does nothing).
    static void RegisterAsset(float sensitivity = ScrollSetting::k_defaultSensitivity);

    // Loads the setting once; a failure is logged and passed on.
    Engine::Task<> SetupTask(Engine::CancellationToken token = {});
    void Release();
    void SetScrollSetting(Engine::Ui::ScrollRect& view) const;
    void SetScrollsSetting(const std::vector<Engine::Ui::ScrollRect*>& views) const;
    bool IsSetup() const { return m_isSetup; }
    const ScrollSetting* Setting() const { return m_setting; }

private:
    friend class ZeltKit::Singleton<ScrollSetter>;
    ScrollSetter() = default;

    const ScrollSetting* m_setting = nullptr;
    std::optional<Engine::AssetHandle<ScrollSetting>> m_operationHandle;
    std::optional<Engine::Subscription> m_quitting;
    bool m_isSetup = false;
};

class ScrollAreaSetter : public Engine::Component {
public:
    void SetResetOnEnable(bool value) { m_resetOnEnable = value; }
    Engine::Ui::ScrollRect* CachedScrollArea();

protected:
    void Start() override;
    void OnEnable() override;

private:
    Engine::Task<> SetupTask();

    bool m_resetOnEnable = true;
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
};

}  // namespace Zelt::App::Common::ScrollAreas
