#pragma once
// Singleton<T>: one plain object per T, made on the first read of Instance and kept until the process
// ends. T derives from Singleton<T> and has a public parameterless constructor.

namespace ZeltKit {

template <class T>
class Singleton {
public:
    // The first read constructs T exactly once (a function-local static: thread-safe, lazy).
    static T& Instance() {
        static T instance;
        return instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};

}  // namespace ZeltKit
