/*
 * Fetches a format text by key and fills it with string parameters for a bound text. Setup has to
 * succeed first; SetText formats the stored text afresh on each call, so one Setup serves many.
 */
#include "ui/panels/LocalizeTextFormat.h"

#include <span>

#include "core/text/TextTable.h"
#include "core/util/TypeName.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::UI {

bool LocalizeTextFormat::Setup(const std::string& key) {
    const std::string text = TextTable::GetUIText(key);
    // An unknown key comes back as itself, so an entry whose text equals its key also counts as
    // missing.
    if (text == key) {
        Engine::Log::Error(Engine::Format("{0}: 指定されたキーがTextTable上に存在しません\u3000Key: {1}",
                                          ZeltKit::TypeFullName<LocalizeTextFormat>(), key));
        return false;
    }
    m_formatText = text;
    m_key = key;
    return true;
}

void LocalizeTextFormat::SetText(const std::vector<std::string>& parameters) {
    std::vector<Engine::Detail::FormatArg> args;
    args.reserve(parameters.size());
    for (const std::string& parameter : parameters) args.push_back(Engine::Detail::MakeFormatArg(parameter));
    try {
        // With the format "{0}/{1}", the parameters "3" and "10" give "3/10".
        m_localizeText.Set(Engine::Detail::FormatComposite(m_formatText, std::span<const Engine::Detail::FormatArg>(args)));
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
    }
}

}  // namespace Zelt::App::UI
