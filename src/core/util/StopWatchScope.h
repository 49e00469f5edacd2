#pragma once
// StopWatchScope: times a block and logs the elapsed seconds when the scope ends.

#include <string>

namespace Zelt::App {

class StopWatchScope {
public:
    // logFormat is a composite format whose {0} receives the elapsed seconds (a double).
    explicit StopWatchScope(std::string logFormat);
    ~StopWatchScope();
    StopWatchScope(const StopWatchScope&) = delete;
    StopWatchScope& operator=(const StopWatchScope&) = delete;

    // Stops and logs now; the destructor then does nothing.
    void Dispose();

private:
    std::string m_logformat;
    double m_startSeconds;
    bool m_disposed = false;
};

}  // namespace Zelt::App
