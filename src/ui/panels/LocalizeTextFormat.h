#pragma once
// LocalizeTextFormat: a localised format text taken from the UI text table by key and filled with
// parameters ({0}, {1}, ...) into a bound text.

#include <string>
#include <vector>

#include "core/text/TextSetter.h"
#include "engine/text/Format.h"

namespace Zelt::App::UI {

class LocalizeTextFormat {
public:
    LocalizeTextFormat() = default;
    explicit LocalizeTextFormat(Engine::Component* text) : m_localizeText(text) {}

    // False, logged and unchanged when the table has no entry for the key.
    bool Setup(const std::string& key);
    // A format that does not fit the parameters is logged; the text stays as it was.
    void SetText(const std::vector<std::string>& parameters);
    template <class... Args>
    void SetText(const Args&... args) {
        SetText(std::vector<std::string>{Engine::Format("{0}", args)...});
    }

    bool IsSetup() const { return !m_formatText.empty(); }
    const std::string& Key() const { return m_key; }
    const std::string& FormatText() const { return m_formatText; }
    Zelt::UI::TextSetter& Text() { return m_localizeText; }

private:
    Zelt::UI::TextSetter m_localizeText;
    std::string m_formatText;
    std::string m_key;
};

}  // namespace Zelt::App::UI
