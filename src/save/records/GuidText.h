#pragma once
// A record's GUID that is drawn when the record is made but written out as text only when someone
// reads it or the record is saved: most records made for a battle never are.

#include <string>
#include <utility>

#include "engine/data/JsonTraits.h"
#include "engine/runtime/Guid.h"

namespace Zelt::App::Save::Parameter {

class GuidText {
public:
    GuidText() = default;
    explicit GuidText(const Engine::Guid& value) : m_value(value), m_pending(true) {}

    const std::string& Text() const {
        if (m_pending) {
            m_text = m_value.ToString();
            m_pending = false;
        }
        return m_text;
    }
    void Set(std::string text) {
        m_text = std::move(text);
        m_pending = false;
    }

private:
    Engine::Guid m_value;
    mutable std::string m_text;
    mutable bool m_pending = false;
};

}  // namespace Zelt::App::Save::Parameter

namespace Zelt::Engine {

// Stored as the plain string it stands for.
template <>
struct JsonTraits<App::Save::Parameter::GuidText> {
    static std::string TypeName() { return JsonTraits<std::string>::TypeName(); }
    static void Write(Json::Writer& writer, const App::Save::Parameter::GuidText& value) {
        JsonTraits<std::string>::Write(writer, value.Text());
    }
    template <class J>
    static bool Read(const J& json, App::Save::Parameter::GuidText& value, Json::ReadContext& context) {
        std::string text = value.Text();
        if (!JsonTraits<std::string>::Read(json, text, context)) return false;
        value.Set(std::move(text));
        return true;
    }
};

}  // namespace Zelt::Engine
