#pragma once
// LocalizeMeshFontEvent: switches a text's font and font material with the language. A new text that a
// language change delivers is held back until the new font is set, and the text is empty while the
// font changes, so no text is ever drawn in a font that lacks its glyphs.

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/locale/LocalizedAsset.h"
#include "engine/locale/LocalizedString.h"
#include "engine/render/Material.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"

namespace Zelt::Engine::Ui {
class FontAsset;
class Text;
}  // namespace Zelt::Engine::Ui

namespace Zelt::App {

// A font as a keyed asset (catalogue type "Font": a TrueType file).
class FontResource : public Engine::Asset {
public:
    explicit FontResource(std::shared_ptr<Engine::Ui::FontAsset> font) : m_font(std::move(font)) {}
    const std::shared_ptr<Engine::Ui::FontAsset>& Font() const { return m_font; }
    // Registers the "Font" type once per process state; again after Stowage::Reset.
    static void RegisterType();

private:
    std::shared_ptr<Engine::Ui::FontAsset> m_font;
};

// The events through which the scene hands the font and the material to the text.
using EngineEventFontAsset = Engine::Signal<FontResource*>;
using EngineEventMaterial = Engine::Signal<Engine::Material*>;

class LocalizeMeshFontEvent : public Engine::LocalizedAssetEvent<FontResource> {
public:
    LocalizeMeshFontEvent() = default;
    LocalizeMeshFontEvent(const LocalizeMeshFontEvent& other);

    Engine::LocalizedAssetReference<Engine::Material>& LocalizedMaterialReference() {
        return m_localizedMaterial;
    }
    EngineEventMaterial& OnUpdateMaterialAsset() { return m_updateMaterialEvent; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void UpdateAsset(FontResource* font) override;

private:
    Engine::Ui::Text* CacheMeshText();
    void Initialize();
    void OnStringDelivered(const std::string& text);
    void MaterialChanged(Engine::Material* newMaterial);
    Engine::Task<> UpdateAssetTask(FontResource* font);

    Engine::LocalizedAssetReference<Engine::Material> m_localizedMaterial;
    EngineEventMaterial m_updateMaterialEvent;
    Engine::Handle<Engine::Ui::Text> m_cacheMeshText;
    std::string m_tempText;
    bool m_isInitialized = false;
    std::shared_ptr<const Engine::LocalizedStringReference> m_currentReference;
    Engine::Handle<Engine::LocalizedStringBinding> m_stringEvent;
    Engine::Connection m_stringConnection;
    Engine::Connection m_materialConnection;
};

}  // namespace Zelt::App
