#include "engine/input/InputScript.h"

#include <fstream>
#include <sstream>

#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

namespace {

bool IsKnownLayout(const std::string& path) {
    for (const char* layout : {"Keyboard/", "Mouse/", "Gamepad/", "Touch/"}) {
        if (path.rfind(layout, 0) == 0 && path.size() > std::string(layout).size()) return true;
    }
    return false;
}

}  // namespace

InputScript InputScript::Parse(const std::string& text) {
    std::string error;
    auto json = Json::Parse(text, error);
    if (!json || !json->is_array()) throw AssetLoadError("Input script: not a JSON array" + (error.empty() ? "" : " (" + error + ")"));
    InputScript script;
    int index = 0;
    for (const auto& item : *json) {
        std::string where = "Input script step " + std::to_string(index++);
        if (!item.is_object() || !item.contains("frame") || !item["frame"].is_number_integer())
            throw AssetLoadError(where + ": needs an integer \"frame\".");
        InputScriptStep step;
        step.frame = item["frame"].get<int>();
        if (step.frame < 0) throw AssetLoadError(where + ": the frame is negative.");
        int actions = 0;
        for (auto [name, kind] : {std::pair{"press", InputScriptStep::Kind::Press},
                                  std::pair{"release", InputScriptStep::Kind::Release},
                                  std::pair{"tap", InputScriptStep::Kind::Tap}}) {
            if (!item.contains(name)) continue;
            ++actions;
            if (!item[name].is_string()) throw AssetLoadError(where + ": \"" + name + "\" needs a control path.");
            step.kind = kind;
            step.path = item[name].get<std::string>();
        }
        if (actions != 1) throw AssetLoadError(where + ": needs exactly one of \"press\", \"release\", \"tap\".");
        if (!IsKnownLayout(step.path)) throw AssetLoadError(where + ": unknown control path \"" + step.path + "\".");
        if (item.contains("frames")) {
            if (!item["frames"].is_number_integer() || item["frames"].get<int>() < 1)
                throw AssetLoadError(where + ": \"frames\" must be a positive integer.");
            step.frames = item["frames"].get<int>();
        }
        script.m_steps.push_back(std::move(step));
    }
    return script;
}

InputScript InputScript::LoadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw AssetLoadError("Input script: cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str());
}

void InputScript::ApplyTo(ScriptedInput& input) const {
    for (const auto& step : m_steps) {
        ScriptedInput* source = &input;
        input.At(step.frame, [source, step] {
            switch (step.kind) {
                case InputScriptStep::Kind::Press:
                    source->Press(step.path);
                    break;
                case InputScriptStep::Kind::Release:
                    source->Release(step.path);
                    break;
                case InputScriptStep::Kind::Tap:
                    source->Tap(step.path, step.frames);
                    break;
            }
        });
    }
}

}  // namespace Zelt::Engine
