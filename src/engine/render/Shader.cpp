/*
 * Interns shaders and property names in one registry shared by the whole process. Find only looks
 * a name up, while Register creates the shader on a miss; SetBlitProgram goes through Register, so
 * a program can be set before anything else has named the shader. Entries are never removed, and
 * each shader has its own allocation, so pointers and references to shaders stay valid as the map
 * grows.
 */
#include "engine/render/Shader.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

namespace {

struct Registry {
    // std::less<> lets a string_view be looked up without building a std::string first.
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names;  // by id
};

}  // namespace

// Built here, where the constructor is reachable; the built-ins join on first use.
struct ShaderRegistryAccess {
    static Registry& Get() {
        static Registry registry = [] {
            Registry r;
            for (const char* name : {Shader::kSpritesDefault, Shader::kUiDefault, Shader::kOutlineAura}) {
                r.shaders.emplace(name, std::unique_ptr<Shader>(new Shader(name)));
            }
            return r;
        }();
        return registry;
    }
};

const Shader* Shader::Find(std::string_view name) {
    auto& shaders = ShaderRegistryAccess::Get().shaders;
    auto it = shaders.find(name);
    return it == shaders.end() ? nullptr : it->second.get();
}

const Shader& Shader::Register(std::string_view name) {
    if (name.empty()) throw ArgumentError("A shader needs a name.");
    auto& shaders = ShaderRegistryAccess::Get().shaders;
    auto it = shaders.find(name);
    if (it == shaders.end()) it = shaders.emplace(std::string(name), std::unique_ptr<Shader>(new Shader(std::string(name)))).first;
    return *it->second;
}

void Shader::SetBlitProgram(std::string_view name, BlitProgram program) {
    // The cast is legal because every shader is created as a non-const object; only the public
    // access is const.
    const_cast<Shader&>(Register(name)).m_program = std::move(program);
}

int Shader::PropertyToID(std::string_view name) {
    Registry& r = ShaderRegistryAccess::Get();
    auto it = r.ids.find(name);
    if (it != r.ids.end()) return it->second;
    // Taken before the name is appended, so it is that name's index: ids run 0, 1, 2 in order of
    // first request.
    const int id = static_cast<int>(r.names.size());
    r.names.emplace_back(name);
    r.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string empty;
    const auto& names = ShaderRegistryAccess::Get().names;
    return id >= 0 && static_cast<std::size_t>(id) < names.size() ? names[static_cast<std::size_t>(id)] : empty;
}

}  // namespace Zelt::Engine
