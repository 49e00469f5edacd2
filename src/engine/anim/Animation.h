#pragma once
// The animation step of the frame: tweens, then clip directors, animators and clip players.

#include <algorithm>
#include <vector>

namespace Zelt::Engine {

namespace Animation {

// Hooks Step() into the frame loop's animation step. Calling it again replaces the earlier hook, so it
// is safe after FrameLoop::Reset().
void Install();
bool IsInstalled();
// One animation step; Install() runs it every frame.
void Step();
// For tests: unhooks the step and drops every tween (their callbacks do not run).
void Reset();

}  // namespace Animation

namespace AnimDetail {

// The enabled components of one kind that the animation step drives, in the order they were enabled.
// Components add themselves in OnEnable and leave in OnDisable and in their destructor.
template <class T>
class Registry {
public:
    static void Add(T* item) {
        if (!Contains(item)) Items().push_back(item);
    }
    static void Remove(T* item) { std::erase(Items(), item); }
    static bool Contains(T* item) { return std::find(Items().begin(), Items().end(), item) != Items().end(); }
    static bool Empty() { return Items().empty(); }
    // Steps every item that is still registered when its turn comes.
    template <class Fn>
    static void ForEach(Fn fn) {
        // The snapshot's buffer is kept across frames; a nested walk takes its own.
        std::vector<T*> snapshot = std::move(Scratch());
        snapshot.assign(Items().begin(), Items().end());
        for (T* item : snapshot) {
            if (Contains(item)) fn(*item);
        }
        snapshot.clear();
        Scratch() = std::move(snapshot);
    }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
    static std::vector<T*>& Scratch() {
        static std::vector<T*> scratch;
        return scratch;
    }
};

}  // namespace AnimDetail

}  // namespace Zelt::Engine
