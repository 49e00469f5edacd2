/*
 * Reads a scenario in two stages and stops at the first problem with a ScenarioError.
 * ParseScenario scans the nesting, parses the JSON, refuses unknown fields and fills a Scenario,
 * with ParseMove handling each move. CheckIds then compares the IDs with the master data through
 * caller-supplied lookups, so parsing itself needs no master data. Outside text reaches the
 * messages through Quote, which keeps them short and valid UTF-8.
 */
#include "battlesim/Scenario.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/runtime/TextEcho.h"

namespace Zelt::Tools::BattleSim {
namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(const std::string& message) { throw ScenarioError(message); }

// Decodes one character per round: the lead byte gives the length, and each following byte must
// look like 10xxxxxx and adds six bits. C3 A9 gives 3, then 3 * 64 + 41 = 233, which is U+00E9.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Length 0 marks a byte that cannot start a character. The size test comes before the
        // inner loop, which would otherwise read past the end of a cut-off sequence.
        if (length == 0 || i + length > text.size()) return false;
        // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        std::uint32_t code = length == 1 ? c : c & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no text either.
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach, and is refused as
        // overlong.
        if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

std::string RequiredString(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) Fail(where + ": \"" + key + "\" is missing.");
    // The type is tested first because get_ref throws nlohmann's own exception on a value that is
    // not a string, and callers expect ScenarioError.
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        Fail(where + ": \"" + key + "\" must be a non-empty text.");
    }
    return it->get<std::string>();
}

std::vector<std::string> StringList(const Json& value, const std::string& where) {
    if (!value.is_array()) Fail(where + " must be a list of texts.");
    std::vector<std::string> out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_string() || value[i].get_ref<const std::string&>().empty()) {
            Fail(where + "[" + std::to_string(i) + "] must be a non-empty text.");
        }
        out.push_back(value[i].get<std::string>());
    }
    return out;
}

// A number written as 3.0 is parsed as floating point and refused. 3000000000 is whole but above
// INT32_MAX, so it fails the range check before the narrowing cast.
int Integer(const Json& value, const std::string& where) {
    if (!value.is_number_integer()) Fail(where + " must be a whole number.");
    const auto n = value.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) Fail(where + " is out of range.");
    return static_cast<int>(n);
}

Move ParseMove(const Json& value, std::size_t index) {
    const std::string where = "moves[" + std::to_string(index) + "]";
    if (!value.is_object()) Fail(where + " must be an object.");
    // Counts the kinds present: {} gives 0 and {"play": "a", "endTurn": true} gives 2, and both
    // are refused. Past this check exactly one kind is there, so the branches below can be tried
    // in turn and the last one needs no test.
    const int kinds = static_cast<int>(value.contains("play")) + static_cast<int>(value.contains("choose")) +
                      static_cast<int>(value.contains("endTurn")) + static_cast<int>(value.contains("pick"));
    if (kinds != 1) Fail(where + " must have exactly one of \"play\", \"choose\", \"pick\" and \"endTurn\".");
    for (const auto& [key, _] : value.items()) {
        if (key != "play" && key != "target" && key != "choose" && key != "pick" && key != "endTurn") {
            Fail(where + ": unknown field " + Quote(key) + ".");
        }
    }
    Move move;
    if (value.contains("play")) {
        move.kind = Move::Kind::Play;
        move.card = RequiredString(value, "play", where);
        if (value.contains("target")) {
            const int target = Integer(value["target"], where + ".target");
            if (target < 0 || target > 3) Fail(where + ".target must be an enemy slot from 0 to 3.");
            move.target = target;
        }
        return move;
    }
    // The field loop lets "target" through for every kind, so the other kinds have to refuse it
    // here.
    if (value.contains("target")) Fail(where + ": \"target\" belongs to a \"play\" move.");
    if (value.contains("choose")) {
        move.kind = Move::Kind::Choose;
        move.choose = StringList(value["choose"], where + ".choose");
        return move;
    }
    if (value.contains("pick")) {
        // An empty pick takes nothing from the deck.
        move.kind = Move::Kind::Pick;
        // nlohmann also calls null and {} empty, so the else branch still has to tell them from
        // [].
        if (!value["pick"].empty()) move.choose = StringList(value["pick"], where + ".pick");
        else if (!value["pick"].is_array()) Fail(where + ".pick must be a list of texts.");
        return move;
    }
    // A false value is refused too, since a move that does nothing has no meaning in the script.
    if (!value["endTurn"].is_boolean() || !value["endTurn"].get<bool>()) Fail(where + ".endTurn must be true.");
    move.kind = Move::Kind::EndTurn;
    return move;
}

}  // namespace

// EchoText escapes and shortens first, and the UTF-8 check runs on what it returns. If that fails
// anywhere, every byte from 0x80 up is written as hex, those of well-formed characters included; a
// lone FF becomes \xFF.
std::string Quote(std::string_view text) {
    std::string escaped = Engine::EchoText(text, kMaxQuotedBytes);
    if (!IsValidUtf8(escaped)) {
        // Bytes that are no text go out as \xNN, so that the line stays valid UTF-8.
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string bytes;
        for (unsigned char c : escaped) {
            if (c < 0x80) {
                bytes += static_cast<char>(c);
            } else {
                bytes += "\\x";
                bytes += kHex[c >> 4];
                bytes += kHex[c & 15];
            }
        }
        escaped = std::move(bytes);
    }
    return "\"" + escaped + "\"";
}

// Counts open brackets without matching their kinds; the parser finds mismatches later. A "choose"
// list inside a move sits at level 4, and the 33rd open level throws.
void CheckNesting(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            // A backslash at the very end just ends the loop.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxScenarioDepth)
                Fail("The scenario nests lists and objects deeper than " + std::to_string(kMaxScenarioDepth) + " levels.");
        } else if (c == ']' || c == '}') {
            // The depth drops below zero only at a closing bracket with no opening one, and the
            // parser refuses the text at that point anyway.
            --depth;
        }
    }
}

Scenario ParseScenario(std::string_view text) {
    // Must come before the parse, which would already build the deep value.
    CheckNesting(text);
    // The last argument turns parser exceptions off: bad text gives a discarded value, reported
    // below as a ScenarioError.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) Fail("The scenario is not valid JSON.");
    if (!root.is_object()) Fail("The scenario must be a JSON object.");
    for (const auto& [key, _] : root.items()) {
        static const char* const known[] = {"battle", "style", "deck", "shuffle", "partnerHp", "charms", "seed", "moves"};
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) Fail("The scenario has an unknown field " + Quote(key) + ".");
    }
    Scenario scenario;
    scenario.battle = RequiredString(root, "battle", "The scenario");
    scenario.style = RequiredString(root, "style", "The scenario");
    // The key is required but the list may be empty, which MakeRunState reads as a wish for the
    // style's starting deck.
    if (!root.contains("deck")) Fail("The scenario: \"deck\" is missing.");
    scenario.deck = StringList(root["deck"], "deck");
    if (root.contains("shuffle")) {
        if (!root["shuffle"].is_boolean()) Fail("shuffle must be true or false.");
        scenario.shuffle = root["shuffle"].get<bool>();
    }
    if (root.contains("partnerHp")) {
        const int hp = Integer(root["partnerHp"], "partnerHp");
        if (hp < 1) Fail("partnerHp must be at least 1.");
        scenario.partnerHp = hp;
    }
    if (root.contains("charms")) scenario.charms = StringList(root["charms"], "charms");
    if (root.contains("seed")) scenario.seed = Integer(root["seed"], "seed");
    if (root.contains("moves")) {
        if (!root["moves"].is_array()) Fail("moves must be a list.");
        const Json& moves = root["moves"];
        for (std::size_t i = 0; i < moves.size(); ++i) scenario.moves.push_back(ParseMove(moves[i], i));
    }
    return scenario;
}

// Checks battle, style, deck, charms and moves in that order, and the first unknown ID throws. All
// four lookups must be set, as calling an empty std::function throws std::bad_function_call.
void CheckIds(const Scenario& scenario, const IdLookup& lookup) {
    if (!lookup.battle(scenario.battle)) Fail("Unknown battle ID " + Quote(scenario.battle) + ".");
    if (!lookup.style(scenario.style)) Fail("Unknown style ID " + Quote(scenario.style) + ".");
    for (std::size_t i = 0; i < scenario.deck.size(); ++i) {
        if (!lookup.card(scenario.deck[i])) {
            Fail("deck[" + std::to_string(i) + "]: unknown card ID " + Quote(scenario.deck[i]) + ".");
        }
    }
    for (std::size_t i = 0; i < scenario.charms.size(); ++i) {
        if (!lookup.charm(scenario.charms[i])) {
            Fail("charms[" + std::to_string(i) + "]: unknown charm ID " + Quote(scenario.charms[i]) + ".");
        }
    }
    for (std::size_t i = 0; i < scenario.moves.size(); ++i) {
        const Move& move = scenario.moves[i];
        const std::string where = "moves[" + std::to_string(i) + "]";
        if (move.kind == Move::Kind::Play && !lookup.card(move.card)) {
            Fail(where + ": unknown card ID " + Quote(move.card) + ".");
        }
        // Needs no test of the kind: ParseMove fills this list only for Choose and Pick, so it is
        // empty for the others.
        for (const std::string& id : move.choose) {
            if (!lookup.card(id)) Fail(where + ": unknown card ID " + Quote(id) + ".");
        }
    }
}

}  // namespace Zelt::Tools::BattleSim
