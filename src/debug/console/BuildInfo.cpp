/*
 * Reads the build's text resource on first demand, parses it by line position and keeps the result
 * for later getters. The getters all go through Load, which shares one static state with the test
 * hooks. The timing helpers at the end are independent of that state.
 */
#include "debug/console/BuildInfo.h"

#include <chrono>
#include <exception>

#include "engine/assets/Stowage.h"
#include "engine/runtime/FileRead.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"

namespace Zelt::App::DebugTools {

namespace {

// Counts the carriage return as space, so files with Windows line ends give clean values.
std::string Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::optional<std::string> ReadResource() {
    try {
        return Engine::ReadFileCapped(Engine::Stowage::Root() / BuildInfo::s_fileName, 1u << 16, "Build info");
    } catch (const std::exception&) {
        // A failed read becomes a missing resource, which Load answers with the default values.
        return std::nullopt;
    }
}

struct BuildInfoState {
    BuildInfo::Reader reader = ReadResource;
    std::optional<BuildInfo::Data> data;
    int loads = 0;
};

BuildInfoState& Loaded() {
    static BuildInfoState state;
    return state;
}

}  // namespace

BuildInfo::Data BuildInfo::Parse(std::string_view text) {
    Data data;
    std::string* targets[] = {&data.hash, &data.shortHash, &data.commitCount, &data.buildTime};
    std::size_t start = 0;
    for (int line = 0;; ++line) {
        const auto lineBreak = text.find('\n', start);
        const std::string_view value = text.substr(start, lineBreak == std::string_view::npos ? std::string_view::npos : lineBreak - start);
        if (line >= 1 && line <= 4) *targets[line - 1] = Trim(value);
        if (lineBreak == std::string_view::npos || line >= 4) break;
        start = lineBreak + 1;
    }
    return data;
}

const BuildInfo::Data& BuildInfo::Load() {
    auto& state = Loaded();
    // The defaults are cached too, so a missing file is tried once and not at each getter call.
    if (!state.data) {
        ++state.loads;
        const auto text = state.reader ? state.reader() : std::nullopt;
        state.data = text ? Parse(*text) : Data{};
    }
    return *state.data;
}

const std::string& BuildInfo::Hash() { return Load().hash; }
const std::string& BuildInfo::ShortHash() { return Load().shortHash; }
const std::string& BuildInfo::CommitCount() { return Load().commitCount; }
const std::string& BuildInfo::BuildTime() { return Load().buildTime; }
const std::string& BuildInfo::Branch() { return Load().branch; }

// An empty reader restores the file reader. References from the getters must not be kept across
// this call, since it discards the data they point into.
void BuildInfo::SetReaderForTest(Reader reader) {
    auto& state = Loaded();
    state.reader = reader ? std::move(reader) : Reader(ReadResource);
    state.data.reset();
    state.loads = 0;
}

int BuildInfo::LoadCount() { return Loaded().loads; }

namespace {
// The steady clock is unaffected by changes of the system time; fractions of a millisecond are cut
// off.
long long ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

void DebugUtility::LogProcessingTime(std::string_view message, const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    if (work) work();
    Engine::Log::Info(Engine::Format("{0} [{1}ms]", message, ElapsedMs(start)));
}

// Takes its arguments by value because the coroutine may outlive the caller's own strings and
// functions. The time includes any waiting while the work is suspended.
Engine::Task<> DebugUtility::LogProcessingTimeTask(std::string message, std::function<Engine::Task<>()> work) {
    const auto start = std::chrono::steady_clock::now();
    if (work) co_await work();
    Engine::Log::Info(Engine::Format("{0} [{1}ms]", message, ElapsedMs(start)));
}

}  // namespace Zelt::App::DebugTools
