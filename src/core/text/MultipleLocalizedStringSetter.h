#pragma once
// MultipleLocalizedStringSetter: switches a localised string binding to one of several string
// references by key (an integer or a string), so the shown text follows later language changes.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/locale/LocalizedString.h"
#include "engine/scene/Handle.h"

namespace Zelt::App {

template <class TKey>
class MultipleLocalizedStringSetter {
public:
    class KeyReferencePair {
    public:
        KeyReferencePair() = default;
        KeyReferencePair(TKey key, std::shared_ptr<const Engine::LocalizedStringReference> stringReference)
            : m_key(std::move(key)), m_stringReference(std::move(stringReference)) {}
        const TKey& Key() const { return m_key; }
        const std::shared_ptr<const Engine::LocalizedStringReference>& StringReference() const {
            return m_stringReference;
        }

    private:
        TKey m_key{};
        std::shared_ptr<const Engine::LocalizedStringReference> m_stringReference;
    };

    MultipleLocalizedStringSetter() = default;
    MultipleLocalizedStringSetter(Engine::LocalizedStringBinding* localizeStringEvent,
                                  std::vector<KeyReferencePair> pairs)
        : m_localizeStringEvent(localizeStringEvent), m_keyReferencePairs(std::move(pairs)) {}

    // The first pair with this key; no pair, no reference or no live binding: nothing changes.
    void Change(const TKey& key) {
        for (const auto& pair : m_keyReferencePairs) {
            if (!(pair.Key() == key)) continue;
            Engine::LocalizedStringBinding* binding = m_localizeStringEvent.Get();
            if (pair.StringReference() && binding) binding->SetReference(pair.StringReference());
            return;
        }
    }

private:
    Engine::Handle<Engine::LocalizedStringBinding> m_localizeStringEvent;
    std::vector<KeyReferencePair> m_keyReferencePairs;
};

}  // namespace Zelt::App
