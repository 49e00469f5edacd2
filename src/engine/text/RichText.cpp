/*
 * Splits tagged text into runs of uniform style, and strips tags by joining the text of those
 * runs. The parser moves from one '<' to the next and gathers plain text in a current run. A tag
 * body that is accepted changes a state of stacks and counters, from which the style of the
 * following run is derived. A rejected one flows back into the text as literal characters.
 */
#include "engine/text/RichText.h"

#include "engine/text/NumberParse.h"

namespace Zelt::Engine::RichText {
namespace {

// Colours and sizes are stacks because a closing tag must bring back the outer value; bold and
// italic need only a depth. The four are independent, so tags of different kinds may close in any
// order.
struct State {
    std::vector<Rgba> colors;
    std::vector<float> sizes;
    int bold = 0;
    int italic = 0;
};

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Applies the tag body (the text between '<' and '>') to the state; false, with the state
// untouched, when it is no tag.
bool ApplyTag(std::string_view tag, State& state) {
    // Names match exactly, case and spaces included, so "<B>" and "<b >" stay text.
    if (tag == "b") {
        ++state.bold;
    } else if (tag == "i") {
        ++state.italic;
    } else if (tag == "/b") {
        if (state.bold == 0) return false;
        --state.bold;
    } else if (tag == "/i") {
        if (state.italic == 0) return false;
        --state.italic;
    } else if (tag == "/color") {
        if (state.colors.empty()) return false;
        state.colors.pop_back();
    } else if (tag == "/size") {
        if (state.sizes.empty()) return false;
        state.sizes.pop_back();
    } else if (tag.starts_with("color=")) {
        Rgba color;
        if (!TryParseHtmlColor(Unquote(tag.substr(6)), color)) return false;
        state.colors.push_back(color);
    } else if (tag.starts_with("size=")) {
        float size = 0.0f;
        // The style leaves out signs, white space and exponents, so "<size=+12>" stays text.
        if (!TryParseFloat(Unquote(tag.substr(5)), size, NumberStyles::AllowDecimalPoint)) return false;
        state.sizes.push_back(size);
    } else {
        return false;
    }
    return true;
}

RichTextRun StyleOf(const State& state) {
    RichTextRun run;
    if (!state.colors.empty()) run.color = state.colors.back();
    if (!state.sizes.empty()) run.size = state.sizes.back();
    run.bold = state.bold > 0;
    run.italic = state.italic > 0;
    return run;
}

bool SameStyle(const RichTextRun& a, const RichTextRun& b) {
    return a.color == b.color && a.size == b.size && a.bold == b.bold && a.italic == b.italic;
}

}  // namespace

std::vector<RichTextRun> Parse(std::string_view text) {
    std::vector<RichTextRun> runs;
    State state;
    RichTextRun current = StyleOf(state);
    const auto flush = [&] {
        if (current.text.empty()) return;
        // Joins runs split by a rejected tag or by an empty pair: "a<b></b>c" yields the single
        // run "ac".
        if (!runs.empty() && SameStyle(runs.back(), current)) {
            runs.back().text += current.text;
        } else {
            runs.push_back(current);
        }
        // Only the text is cleared; the style must survive for the case where the tag is rejected.
        current.text.clear();
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('<', pos);
        if (open == std::string_view::npos) {
            current.text += text.substr(pos);
            break;
        }
        current.text += text.substr(pos, open - pos);
        const std::size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos) {
            current.text += text.substr(open);
            break;
        }
        const std::string_view tag = text.substr(open + 1, close - open - 1);
        flush();  // a failed tag leaves the style as is, and the next flush merges the runs again
        if (tag.find('<') == std::string_view::npos && ApplyTag(tag, state)) {
            // Replaces the whole run, text included, so the flush has to come before it.
            current = StyleOf(state);
            pos = close + 1;
            continue;
        }
        current.text += '<';
        // Consumes just the '<', so a real tag inside the rejected span is still found: in "a < b
        // <i>x</i>" the body " b <i" is refused and the search resumes before "<i>".
        pos = open + 1;
    }
    flush();
    return runs;
}

std::string Strip(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const RichTextRun& run : Parse(text)) out += run.text;
    return out;
}

}  // namespace Zelt::Engine::RichText
