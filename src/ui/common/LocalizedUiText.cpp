/*
 * Puts table texts on nodes and, on each language change, runs the same refresh or the builder's
 * callback again.
 */
#include "ui/common/LocalizedUiText.h"

#include "core/text/TextTable.h"
#include "engine/locale/LocaleService.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"

namespace Zelt::App::UI {

void LocalizedUiText::Refresh() {
    auto* text = GetNode().GetComponent<Engine::Ui::Text>();
    if (!text) return;
    std::string value;
    try {
        value = TextTable::GetUIText(m_key);
    } catch (const std::exception&) {
        // An exception let through here would leave Start before it connects, and later language
        // changes would not reach this text.
        return;
    }
    // A value equal to the key counts as a missing entry.
    if (!value.empty() && value != m_key) text->SetText(value);
}

void LocalizedUiText::Start() {
    Refresh();
    m_localeChanged = Engine::LocaleService::LocaleChanged().Connect([this](const std::string&) { Refresh(); });
}

void LanguageRefresh::Awake() {
    m_localeChanged = Engine::LocaleService::LocaleChanged().Connect([this](const std::string&) {
        if (m_apply) m_apply();
    });
}

}  // namespace Zelt::App::UI
