#pragma once
// LocalizedStringBinding: delivers the text of a string reference (table and entry) in the current
// locale on enable, on every locale change and whenever its reference is replaced. A missing entry
// delivers the entry name itself.

#include <memory>
#include <string>

#include "engine/runtime/Signal.h"
#include "engine/scene/Component.h"

namespace Zelt::Engine {

// One string of one table; bindings compare references by identity.
struct LocalizedStringReference {
    std::string table;
    std::string entry;

    static std::shared_ptr<const LocalizedStringReference> Make(std::string table, std::string entry) {
        return std::make_shared<const LocalizedStringReference>(
            LocalizedStringReference{std::move(table), std::move(entry)});
    }
};

// The text of a reference in the current locale; the entry name when the table has no such entry.
std::string ResolveLocalizedString(const LocalizedStringReference& reference);

class LocalizedStringBinding : public Component {
public:
    const std::shared_ptr<const LocalizedStringReference>& StringReference() const { return m_reference; }
    // Delivers the new reference's text at once when enabled; null clears the reference.
    void SetReference(std::shared_ptr<const LocalizedStringReference> reference);
    void SetReference(std::string table, std::string entry);
    // Delivers the current text again (nothing without a reference).
    void RefreshString();
    Signal<const std::string&>& OnUpdateString() { return m_onUpdateString; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const LocalizedStringReference> m_reference;
    Signal<const std::string&> m_onUpdateString;
    Connection m_localeConnection;
};

}  // namespace Zelt::Engine
