#pragma once
// A text of the system objects that exist before the string tables are loaded (the loading screen,
// the marks): it reads its key from the UI text table when it starts and again on every language
// change. Until a table has the key, the text stays as it is.

#include <functional>
#include <string>
#include <utility>

#include "engine/runtime/Signal.h"
#include "engine/scene/Component.h"

namespace Zelt::App::UI {

class LocalizedUiText : public Engine::Component {
public:
    explicit LocalizedUiText(std::string key) : m_key(std::move(key)) {}
    const std::string& Key() const { return m_key; }
    // Puts the key's current text on the node's text.
    void Refresh();

protected:
    void Start() override;
    void OnDestroy() override { m_localeChanged.Dispose(); }

private:
    std::string m_key;
    Engine::Connection m_localeChanged;
};

// Texts that a builder sets in several places at once (a dialog's title, message and buttons): it calls
// `apply` again on every language change for as long as its node lives.
class LanguageRefresh : public Engine::Component {
public:
    explicit LanguageRefresh(std::function<void()> apply) : m_apply(std::move(apply)) {}

protected:
    void Awake() override;
    void OnDestroy() override { m_localeChanged.Dispose(); }

private:
    std::function<void()> m_apply;
    Engine::Connection m_localeChanged;
};

}  // namespace Zelt::App::UI
