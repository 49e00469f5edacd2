#pragma once
// SceneArgs: the argument objects of the scenes, keyed by scene name. A screen stores the next scene's
// object here before asking for the transition; the next scene reads it when its components are made.

#include <map>
#include <memory>
#include <string>

namespace Zelt::App::SceneManagement {

// The base of every argument object, so that scenes can test what they were given.
class SceneArgument {
public:
    virtual ~SceneArgument() = default;
};

using SceneArgumentPtr = std::shared_ptr<SceneArgument>;

class SceneArgs {
public:
    // The stored object, or nullptr.
    SceneArgumentPtr Get(const std::string& sceneName) const;
    template <class T>
    std::shared_ptr<T> Get(const std::string& sceneName) const {
        return std::dynamic_pointer_cast<T>(Get(sceneName));
    }
    // Stores or replaces.
    void Set(const std::string& sceneName, SceneArgumentPtr data);
    // True when there was an entry.
    bool Remove(const std::string& sceneName);
    void Clear() { m_args.clear(); }
    std::size_t Count() const { return m_args.size(); }

private:
    std::map<std::string, SceneArgumentPtr> m_args;
};

}  // namespace Zelt::App::SceneManagement
