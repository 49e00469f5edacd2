/*
 * Turns a table and entry pair into text through LocaleService, and lets a component push that
 * text to its listeners while it is enabled.
 */
#include "engine/locale/LocalizedString.h"

#include "engine/locale/LocaleService.h"

namespace Zelt::Engine {

std::string ResolveLocalizedString(const LocalizedStringReference& reference) {
    std::string text;
    // An entry whose text is empty returns that empty text, not the entry name.
    if (LocaleService::TryGetString(reference.table, reference.entry, text)) return text;
    return reference.entry;
}

void LocalizedStringBinding::SetReference(std::shared_ptr<const LocalizedStringReference> reference) {
    m_reference = std::move(reference);
    // While disabled only the reference is stored; OnEnable delivers its text later.
    if (IsActiveAndEnabled()) RefreshString();
}

void LocalizedStringBinding::SetReference(std::string table, std::string entry) {
    SetReference(LocalizedStringReference::Make(std::move(table), std::move(entry)));
}

void LocalizedStringBinding::RefreshString() {
    if (!m_reference) return;
    m_onUpdateString.Invoke(ResolveLocalizedString(*m_reference));
}

void LocalizedStringBinding::OnEnable() {
    // The callback captures this, so OnDisable must drop the connection.
    m_localeConnection =
        LocaleService::LocaleChanged().Connect([this](const std::string&) { RefreshString(); });
    RefreshString();
}

void LocalizedStringBinding::OnDisable() { m_localeConnection.Dispose(); }

}  // namespace Zelt::Engine
