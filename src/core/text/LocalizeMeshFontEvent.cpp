#include "core/text/LocalizeMeshFontEvent.h"

#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Waits.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Text.h"

namespace Zelt::App {

using Engine::Ui::Text;

void FontResource::RegisterType() {
    if (!Engine::Stowage::TypeName<FontResource>().empty()) return;
    Engine::Stowage::RegisterType<FontResource>("Font", [](const Engine::AssetSource& source) {
        return std::make_shared<FontResource>(Engine::Ui::FontAsset::FromFile(source.path));
    });
}

LocalizeMeshFontEvent::LocalizeMeshFontEvent(const LocalizeMeshFontEvent& other)
    : LocalizedAssetEvent(other), m_localizedMaterial(other.m_localizedMaterial) {}

Text* LocalizeMeshFontEvent::CacheMeshText() {
    if (!m_cacheMeshText) m_cacheMeshText = GetNode().GetComponent<Text>();
    return m_cacheMeshText.Get();
}

void LocalizeMeshFontEvent::OnEnable() {
    LocalizedAssetEvent::OnEnable();
    Initialize();
    m_materialConnection =
        m_localizedMaterial.AssetChanged().Connect([this](Engine::Material* m) { MaterialChanged(m); });
    m_localizedMaterial.Watch();
}

void LocalizeMeshFontEvent::OnDisable() {
    LocalizedAssetEvent::OnDisable();
    m_localizedMaterial.Unwatch();
    m_materialConnection.Dispose();
    m_stringConnection.Dispose();
}

void LocalizeMeshFontEvent::Initialize() {
    auto* binding = GetNode().GetComponent<Engine::LocalizedStringBinding>();
    m_stringEvent = binding;
    if (!binding) return;  // fonts and materials only
    m_currentReference = binding->StringReference();
    // This component writes the text from now on: nobody else listens to the deliveries.
    binding->OnUpdateString().DisconnectAll();
    m_stringConnection =
        binding->OnUpdateString().Connect([this](const std::string& text) { OnStringDelivered(text); });
    if (binding->IsActiveAndEnabled()) binding->RefreshString();
}

void LocalizeMeshFontEvent::OnStringDelivered(const std::string& text) {
    Engine::LocalizedStringBinding* binding = m_stringEvent.Get();
    const auto current = binding ? binding->StringReference() : nullptr;
    if (!m_isInitialized || current != m_currentReference) {
        if (Text* mesh = CacheMeshText()) mesh->SetText(text);
        m_currentReference = current;
        m_isInitialized = true;
    }
    // A new text of the same reference waits for the font switch.
    m_tempText = text;
}

void LocalizeMeshFontEvent::MaterialChanged(Engine::Material* newMaterial) {
    if (!newMaterial) {
        Engine::Log::Error("Materialが設定されていません");
        return;
    }
    m_updateMaterialEvent.Invoke(newMaterial);
}

void LocalizeMeshFontEvent::UpdateAsset(FontResource* font) {
    if (m_tempText.empty()) {
        LocalizedAssetEvent::UpdateAsset(font);
        return;
    }
    UpdateAssetTask(font).Forget();
}

Engine::Task<> LocalizeMeshFontEvent::UpdateAssetTask(FontResource* font) {
    Text* mesh = CacheMeshText();
    const std::string shown = mesh ? mesh->GetText() : std::string();
    if (mesh) mesh->SetText("");
    OnUpdateAsset().Invoke(font);
    // Through the next frame's update at least (the font arrives before this frame's), then for as
    // long as the font is still loading; a destroyed object ends the wait (and the switch) here.
    co_await Engine::NextFrame(Engine::FramePhase::Update);
    while (AssetReference().WaitForCompletion()) co_await Engine::Yield(Engine::FramePhase::Update);
    mesh = CacheMeshText();
    if (mesh) mesh->SetText(m_tempText.empty() ? shown : m_tempText);
}

}  // namespace Zelt::App
