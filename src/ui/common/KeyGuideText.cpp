/*
 * Keeps the entries, separator and device, and writes the whole line anew from them in Refresh.
 * The setters change their part and refresh at once; after Start, device and language changes do
 * the same until OnDestroy ends both subscriptions.
 */
#include "ui/common/KeyGuideText.h"

#include <string>
#include <utility>

#include "core/text/TextTable.h"
#include "engine/locale/LocaleService.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"

namespace Zelt::App::UI {

void KeyGuideText::SetEntries(std::vector<InputManagement::KeyGuideEntry> entries) {
    m_entries = std::move(entries);
    // With no input manager the last known device stays, Keyboard at first.
    if (auto* input = InputManagement::InputSystemManager::TryInstance()) m_device = InputManagement::KeyDeviceOf(*input);
    Refresh();
}

void KeyGuideText::SetSeparator(std::string separator) {
    m_separator = std::move(separator);
    Refresh();
}

void KeyGuideText::Start() {
    m_follow = InputManagement::FollowKeyDevice([this](InputManagement::KeyDevice device) {
        m_device = device;
        Refresh();
    });
    m_localeChanged = Engine::LocaleService::LocaleChanged().Connect([this](const std::string&) { Refresh(); });
}

void KeyGuideText::OnDestroy() {
    // m_follow is null until Start has run.
    if (m_follow) m_follow->Dispose();
    m_localeChanged.Dispose();
}

void KeyGuideText::Refresh() {
    auto* text = GetNode().GetComponent<Engine::Ui::Text>();
    // Without a text component nothing is drawn, but the new state is kept for the next refresh.
    if (!text) return;
    auto lookUp = [](std::string_view key) { return TextTable::GetUIText(std::string(key)); };
    const std::string separator = m_separator.empty() ? lookUp(k_separatorKey) : m_separator;
    text->SetText(InputManagement::KeyGuideLine(m_entries, m_device, lookUp, separator));
}

}  // namespace Zelt::App::UI
