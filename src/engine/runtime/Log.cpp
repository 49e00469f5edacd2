/*
 * Routes log messages to sinks and turns their rich-text tags into terminal colours or removes
 * them. Info, Warning, Error and Exception all end in Log::Write, which counts errors, filters by
 * level, hands the message to the registered sinks or else the default terminal sink, and then
 * raises the message signal. Sinks receive the raw text with its tags and decide themselves how to
 * render it. LogEscape stands apart: it makes outside text printable before it is put into a
 * message.
 */
#include "engine/runtime/Log.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace Zelt::Engine {
namespace {

struct LogState {
    std::vector<ILogSink*> sinks;
    bool defaultEnabled = true;
    std::size_t errors = 0;
    Signal<const LogMessage&> onMessage;
};

// Both outlive every other static: what is torn down at exit (a tween's pending task, say) may still log.
LogState& State() {
    static auto* state = new LogState();
    return *state;
}

TerminalSink& DefaultSink() {
    // Whether stderr is a terminal is asked once, at first use; redirected output then gets plain
    // text for the whole run.
    static auto* sink = new TerminalSink(stderr, ::isatty(2) != 0);
    return *sink;
}

const char* LevelPrefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
        case LogLevel::Exception: return "[exception] ";
    }
    return "";
}

// Reads one tag at text[i] == '<'; returns its length (0 when it is no tag) and fills name/value/closing.
std::size_t ReadTag(std::string_view text, std::size_t i, std::string_view& name, std::string_view& value,
                    bool& closing) {
    // For <color="red"> this gives the name color, the value red and the length 13. A tag that
    // never closes is ordinary text.
    auto end = text.find('>', i);
    if (end == std::string_view::npos) return 0;
    std::string_view body = text.substr(i + 1, end - i - 1);
    closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    auto eq = body.find('=');
    name = body.substr(0, eq);
    value = eq == std::string_view::npos ? std::string_view{} : body.substr(eq + 1);
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
    if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.remove_suffix(1);
    static constexpr std::string_view kKnown[] = {"color", "size", "b", "i"};
    // Names must match exactly, in lower case. Anything else in angle brackets, such as <T>,
    // returns 0 and is printed as it stands.
    if (std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown)) return 0;
    return end - i + 1;
}

std::string AnsiForColour(std::string_view value) {
    struct Named {
        std::string_view name;
        const char* code;
    };
    static constexpr Named kNames[] = {
        {"red", "31"},    {"green", "32"},  {"lime", "92"},   {"yellow", "33"},  {"blue", "34"},
        {"cyan", "36"},   {"aqua", "36"},   {"magenta", "35"}, {"fuchsia", "35"}, {"white", "97"},
        {"grey", "90"},   {"gray", "90"},   {"black", "30"},  {"orange", "38;5;208"},
        {"purple", "35"}, {"brown", "38;5;130"}, {"silver", "37"}, {"navy", "34"}, {"teal", "36"},
        {"olive", "33"},  {"maroon", "31"}, {"lightblue", "94"}, {"darkblue", "34"},
    };
    // Colour names are matched in lower case only.
    for (const auto& n : kNames) {
        if (n.name == value) return std::string("\x1b[") + n.code + "m";
    }
    // Reads the first six digits, so #FF8000 becomes 255;128;0, and further digits such as an
    // alpha pair are ignored.
    if (value.size() >= 7 && value[0] == '#') {
        auto hex = [&](std::size_t at) {
            int v = 0;
            for (std::size_t k = at; k < at + 2; ++k) {
                char c = value[k];
                // Setting bit 0x20 lowers a letter's case, so both cases are read; a character
                // that is no hex digit counts as 0.
                v = v * 16 + (c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : 0);
            }
            return v;
        };
        return "\x1b[38;2;" + std::to_string(hex(1)) + ";" + std::to_string(hex(3)) + ";" + std::to_string(hex(5)) + "m";
    }
    // An unknown colour gives an empty code: its tag vanishes and the text keeps the colour it
    // had.
    return {};
}

std::string Render(std::string_view text, bool ansi) {
    std::string out;
    out.reserve(text.size());
    // The codes of the open colour tags, innermost last.
    std::vector<std::string> colours;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            std::string_view name, value;
            bool closing = false;
            if (auto len = ReadTag(text, i, name, value, closing)) {
                if (ansi && name == "color") {
                    if (closing) {
                        if (!colours.empty()) colours.pop_back();
                        // A terminal has no way to go back one colour, so everything is reset and
                        // the enclosing colour is sent again. In
                        // <color=red>a<color=blue>b</color>c the c is red again.
                        out += "\x1b[0m";
                        if (!colours.empty()) out += colours.back();
                    } else {
                        // Pushed even when empty, so that the matching closing tag removes this
                        // entry and not the enclosing colour.
                        colours.push_back(AnsiForColour(value));
                        out += colours.back();
                    }
                }
                // Known tags are skipped in both modes; size, b and i have no terminal form here
                // and just disappear.
                i += len;
                continue;
            }
        }
        out += text[i++];
    }
    // Without this, a colour left open would run on into the following lines.
    if (ansi && !colours.empty()) out += "\x1b[0m";
    return out;
}

}  // namespace

std::string LogTextToAnsi(std::string_view text) { return Render(text, true); }
std::string LogTextStripTags(std::string_view text) { return Render(text, false); }

TerminalSink::TerminalSink(std::FILE* out, bool colours) : m_out(out), m_colours(colours) {}

void TerminalSink::Write(const LogMessage& message) {
    std::string line = LevelPrefix(message.level);
    line += m_colours ? LogTextToAnsi(message.text) : LogTextStripTags(message.text);
    line += '\n';
    // The line is built whole and written in one call, then flushed, so it has left the buffer
    // even if the program dies right after.
    std::fwrite(line.data(), 1, line.size(), m_out);
    std::fflush(m_out);
}

// Mode "w" empties an existing file. If the open fails, m_file is null and Write drops its
// messages silently.
FileSink::FileSink(const std::string& path) : m_file(std::fopen(path.c_str(), "w")) {}

FileSink::~FileSink() {
    if (m_file) std::fclose(m_file);
}

void FileSink::Write(const LogMessage& message) {
    if (!m_file) return;
    std::string line = LevelPrefix(message.level);
    line += LogTextStripTags(message.text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fflush(m_file);
}

std::vector<std::string> CaptureSink::Lines() const {
    std::vector<std::string> lines;
    for (const auto& m : m_messages) lines.push_back(m.text);
    return lines;
}

std::vector<std::string> CaptureSink::Lines(LogLevel level) const {
    std::vector<std::string> lines;
    for (const auto& m : m_messages) {
        if (m.level == level) lines.push_back(m.text);
    }
    return lines;
}

bool CaptureSink::Contains(std::string_view text) const {
    // Compares whole texts, tags included; a part of a message does not match.
    return std::any_of(m_messages.begin(), m_messages.end(), [&](const auto& m) { return m.text == text; });
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Exception(const std::exception& e) { Write(LogLevel::Exception, e.what()); }

void Log::Exception(std::exception_ptr e) {
    // An empty pointer must be caught here, because rethrowing it is undefined behaviour.
    if (!e) return;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Write(LogLevel::Exception, ex.what());
    } catch (...) {
        Write(LogLevel::Exception, "unknown exception");
    }
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& state = State();
    // Counted before the level filter, so ErrorCount includes errors that were never shown.
    if (level == LogLevel::Error || level == LogLevel::Exception) ++state.errors;
    if (!IsEnabled(level)) return;
    LogMessage message{level, std::string(text)};
    // The default sink is only a fallback: registering one sink silences it.
    if (state.sinks.empty()) {
        if (state.defaultEnabled) DefaultSink().Write(message);
    } else {
        // Walks a copy, so a sink may add or remove sinks while it writes without breaking the
        // loop.
        auto sinks = state.sinks;
        for (auto* sink : sinks) sink->Write(message);
    }
    // Listeners run after the sinks, and also when no sink took the message.
    state.onMessage.Invoke(message);
}

void Log::AddSink(ILogSink* sink) {
    auto& sinks = State().sinks;
    // Null and repeated sinks are ignored, so a sink gets each message once. Sinks are not owned,
    // so one must be removed before it is destroyed.
    if (sink && std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) sinks.push_back(sink);
}

void Log::RemoveSink(ILogSink* sink) { std::erase(State().sinks, sink); }
void Log::ClearSinks() { State().sinks.clear(); }
void Log::SetDefaultSinkEnabled(bool enabled) { State().defaultEnabled = enabled; }
Signal<const LogMessage&>& Log::OnMessage() { return State().onMessage; }
std::size_t Log::ErrorCount() { return State().errors; }

std::string LogEscape(std::string_view outside) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(outside.size());
    // Writes a byte as two upper-case hex digits: 0x1B, the escape character, becomes \x1B.
    auto hex = [&out](unsigned char byte) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    };
    for (std::size_t i = 0; i < outside.size(); ++i) {
        // Unsigned, because a negative char would pass the < 0x20 test and break up UTF-8 text.
        auto byte = static_cast<unsigned char>(outside[i]);
        // Doubling the backslash keeps a real one distinct from the escapes written below.
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            hex(byte);
        } else if (byte == 0xC2 && i + 1 < outside.size() && static_cast<unsigned char>(outside[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(outside[i + 1]) <= 0x9F) {
            // U+0080..U+009F: C1 controls (CSI among them) that some terminals obey.
            hex(byte);
            // Steps over the second byte too, so the pair C2 9B comes out as \xC2\x9B and is not
            // looked at twice.
            hex(static_cast<unsigned char>(outside[++i]));
        } else {
            // All other bytes pass unchanged, which leaves ordinary UTF-8 letters readable.
            out += static_cast<char>(byte);
        }
    }
    return out;
}

}  // namespace Zelt::Engine
