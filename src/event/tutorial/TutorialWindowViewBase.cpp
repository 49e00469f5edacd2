/*
 * Holds the window's rules that need no scene: which page an input leads to, which guides a page
 * shows, and how braced words turn into the words for the controller in use.
 */
#include "event/tutorial/TutorialWindowViewBase.h"

#include <set>

#include "core/text/PlatformWordUtil.h"
#include "engine/text/Strings.h"
#include "engine/text/Unicode.h"

namespace Zelt::App::Tutorial::View {

namespace {

// The matches of "{\w+}" in order of first occurrence, each once.
std::vector<std::string> BracedWords(const std::string& src) {
    std::vector<std::string> found;
    std::set<std::string> seen;
    for (std::size_t open = src.find('{'); open != std::string::npos; open = src.find('{', open + 1)) {
        std::size_t at = open + 1;
        while (at < src.size()) {
            std::size_t next = at;
            const char32_t c = Engine::DecodeUtf8(src, next);
            // A decoder that makes no progress also ends the scan; otherwise the loop would never
            // finish.
            if (next == at || !Engine::IsWordChar(c)) break;
            at = next;
        }
        if (at == open + 1 || at >= src.size() || src[at] != '}') continue;
        // For "{Fire}" at the start of the text, at is 5 and the match is 6 long, braces included.
        std::string match = src.substr(open, at - open + 1);
        if (seen.insert(match).second) found.push_back(std::move(match));
    }
    return found;
}

}  // namespace

std::string TutorialWindowViewBase::ReplacePlatformWords(const std::string& src) {
    std::string text = src;
    for (const std::string& match : BracedWords(src)) {
        const std::string word = PlatformWord::PlatformWordUtil::GetWord(match.substr(1, match.size() - 2));
        // The search goes on behind the inserted word, so a word containing its own match is not
        // replaced again.
        for (std::size_t at = text.find(match); at != std::string::npos; at = text.find(match, at + word.size()))
            text.replace(at, match.size(), word);
    }
    return text;
}

// With three pages, Submit on index 2 gives 3 and closes, and Cancel goes from 1 to 0 but from 0
// to 1. CancelButton on 0 stays there with neither flag set.
PageStep StepPage(int index, int pageCount, PageInput input) {
    int step = 1;
    if (input == PageInput::CancelButton || (input == PageInput::Cancel && index != 0)) step = -1;
    PageStep result;
    result.index = index + step;
    if (result.index < 0) {
        result.index = 0;
        return result;
    }
    if (result.index >= pageCount) {
        result.index = pageCount;
        result.closed = true;
        return result;
    }
    result.changed = true;
    return result;
}

PageGuides GuidesFor(int index, int pageCount) {
    PageGuides guides;
    guides.back = index != 0;
    guides.next = index != pageCount - 1;
    guides.close = index == pageCount - 1;
    return guides;
}

}  // namespace Zelt::App::Tutorial::View
