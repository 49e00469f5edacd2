// Placeholder artwork that says what a thing is: a key's words pick the symbol, silhouette or landscape,
// its hash only the shades, so the same key always draws the same.
#include "artgen/ArtGen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <utility>

#include "engine/assets/AssetKey.h"

namespace Zelt::Tools::ArtGen {
namespace {

using Json = nlohmann::json;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

Rgba FromHsv(float h, float s, float v, std::uint8_t a = 255) {
    h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f);
    const float c = v * s;
    const float hp = h / 60.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    const float m = v - c;
    auto to8 = [m](float f) { return static_cast<std::uint8_t>(std::clamp((f + m) * 255.0f, 0.0f, 255.0f)); };
    return {to8(r), to8(g), to8(b), a};
}

constexpr Rgba kWhite{250, 250, 250, 255};
constexpr Rgba kClear{0, 0, 0, 0};
constexpr int kSuper = 2;  // drawn at twice the size, then averaged down: smooth edges

struct Pt {
    float x, y;
};

// An RGBA picture drawn in pixels (of the supersampled size).
class Raster {
public:
    Raster(int w, int h) : m_w(w), m_h(h), m_px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kClear) {}
    int W() const { return m_w; }
    int H() const { return m_h; }
    const Rgba& At(int x, int y) const { return m_px[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_w) + static_cast<std::size_t>(x)]; }

    // Source-over; a clear colour with erase set punches a hole.
    void Plot(int x, int y, Rgba c, bool erase = false) {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
        Rgba& d = m_px[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_w) + static_cast<std::size_t>(x)];
        if (erase) {
            d = kClear;
            return;
        }
        if (c.a == 255 || d.a == 0) {
            d = c;
            return;
        }
        const int a = c.a, ia = 255 - a;
        const int outA = a + d.a * ia / 255;
        auto mix = [&](int s, int t) { return static_cast<std::uint8_t>((s * a + t * d.a * ia / 255) / std::max(1, outA)); };
        d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<std::uint8_t>(outA)};
    }
    template <class Inside>
    void Fill(float x0, float y0, float x1, float y1, Rgba c, bool erase, Inside inside) {
        const int ya = std::max(0, static_cast<int>(std::floor(y0))), yb = std::min(m_h - 1, static_cast<int>(std::ceil(y1)));
        const int xa = std::max(0, static_cast<int>(std::floor(x0))), xb = std::min(m_w - 1, static_cast<int>(std::ceil(x1)));
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x)
                if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) Plot(x, y, c, erase);
    }
    void Ellipse(float cx, float cy, float rx, float ry, Rgba c, bool erase = false) {
        if (rx <= 0 || ry <= 0) return;
        Fill(cx - rx, cy - ry, cx + rx, cy + ry, c, erase, [&](float x, float y) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0f;
        });
    }
    void Capsule(Pt a, Pt b, float width, Rgba c, bool erase = false) {
        const float r = width / 2.0f;
        Fill(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, c, erase,
             [&](float x, float y) {
                 const float vx = b.x - a.x, vy = b.y - a.y;
                 const float len = vx * vx + vy * vy;
                 float t = len > 0 ? ((x - a.x) * vx + (y - a.y) * vy) / len : 0.0f;
                 t = std::clamp(t, 0.0f, 1.0f);
                 const float dx = x - (a.x + t * vx), dy = y - (a.y + t * vy);
                 return dx * dx + dy * dy <= r * r;
             });
    }
    void Polygon(const std::vector<Pt>& pts, Rgba c, bool erase = false) {
        if (pts.size() < 3) return;
        float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
        for (const auto& p : pts) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        Fill(x0, y0, x1, y1, c, erase, [&](float x, float y) {
            bool in = false;
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Pt& p = pts[i];
                const Pt& q = pts[j];
                if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) in = !in;
            }
            return in;
        });
    }

private:
    int m_w, m_h;
    std::vector<Rgba> m_px;
};

// Shapes in the unit square of a frame, kept so a silhouette can be outlined before it is filled.
class Sketch {
public:
    struct Shape {
        enum Kind { Ellipse, Capsule, Polygon } kind;
        std::vector<Pt> pts;  // ellipse: centre, radii; capsule: ends
        float width = 0;      // capsule
        Rgba color;
        bool outline = true;
        bool erase = false;
    };

    // Later shapes are turned by angle (degrees) about (cx, cy) and scaled about it.
    void SetTransform(float angle, float scale = 1.0f, Pt centre = {0.5f, 0.5f}, Pt shift = {0, 0}) {
        m_cos = std::cos(angle * 3.14159265f / 180.0f) * scale;
        m_sin = std::sin(angle * 3.14159265f / 180.0f) * scale;
        m_scale = scale;
        m_centre = centre;
        m_shift = shift;
    }
    void ResetTransform() { SetTransform(0.0f); }

    Sketch& E(float cx, float cy, float rx, float ry, Rgba c, bool outline = true) {
        m_shapes.push_back({Shape::Ellipse, {T({cx, cy}), {rx * m_scale, ry * m_scale}}, 0, c, outline, false});
        return *this;
    }
    Sketch& C(float cx, float cy, float r, Rgba c, bool outline = true) { return E(cx, cy, r, r, c, outline); }
    Sketch& L(float x0, float y0, float x1, float y1, float w, Rgba c, bool outline = true) {
        m_shapes.push_back({Shape::Capsule, {T({x0, y0}), T({x1, y1})}, w * m_scale, c, outline, false});
        return *this;
    }
    Sketch& P(std::vector<Pt> pts, Rgba c, bool outline = true) {
        for (auto& p : pts) p = T(p);
        m_shapes.push_back({Shape::Polygon, std::move(pts), 0, c, outline, false});
        return *this;
    }
    Sketch& R(float x0, float y0, float x1, float y1, Rgba c, bool outline = true) {
        return P({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c, outline);
    }
    // A hole through everything drawn before it.
    Sketch& HoleE(float cx, float cy, float rx, float ry) {
        m_shapes.push_back({Shape::Ellipse, {T({cx, cy}), {rx * m_scale, ry * m_scale}}, 0, kClear, false, true});
        return *this;
    }

    // The outline pass (every outlined shape grown by stroke, in the outline colour), then the fills.
    void Render(Raster& r, float ox, float oy, float size, Rgba outline, float stroke) const {
        auto at = [&](Pt p) { return Pt{ox + p.x * size, oy + p.y * size}; };
        const float s = stroke * size;
        if (s > 0) {
            for (const auto& sh : m_shapes) {
                if (!sh.outline) continue;
                Draw(r, sh, at, size, outline, s);
            }
        }
        for (const auto& sh : m_shapes) Draw(r, sh, at, size, sh.color, 0.0f);
    }

private:
    template <class At>
    static void Draw(Raster& r, const Shape& sh, At at, float size, Rgba c, float grow) {
        switch (sh.kind) {
            case Shape::Ellipse: {
                const Pt p = at(sh.pts[0]);
                r.Ellipse(p.x, p.y, sh.pts[1].x * size + grow, sh.pts[1].y * size + grow, c, sh.erase);
                break;
            }
            case Shape::Capsule:
                r.Capsule(at(sh.pts[0]), at(sh.pts[1]), sh.width * size + 2 * grow, c, sh.erase);
                break;
            case Shape::Polygon: {
                std::vector<Pt> pts;
                pts.reserve(sh.pts.size());
                for (const auto& p : sh.pts) pts.push_back(at(p));
                r.Polygon(pts, c, sh.erase);
                if (grow > 0)
                    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) r.Capsule(pts[j], pts[i], 2 * grow, c);
                break;
            }
        }
    }
    Pt T(Pt p) const {
        const float dx = p.x - m_centre.x, dy = p.y - m_centre.y;
        return {m_centre.x + m_cos * dx - m_sin * dy + m_shift.x, m_centre.y + m_sin * dx + m_cos * dy + m_shift.y};
    }

    std::vector<Shape> m_shapes;
    float m_cos = 1, m_sin = 0, m_scale = 1;
    Pt m_centre{0.5f, 0.5f}, m_shift{0, 0};
};

std::string Lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The last path segment without ".png": the Icon and the model of one enemy share it, so they look alike.
std::string Stem(const std::string& key) {
    std::string stem = key.substr(key.find_last_of('/') == std::string::npos ? 0 : key.find_last_of('/') + 1);
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
    return stem;
}

struct Motif {
    const char* word;    // found in the key's (lowered) words
    const char* symbol;  // what is drawn
    float hue;           // badge or ground hue
};

const Motif* FindMotif(const std::vector<Motif>& table, const std::string& words) {
    for (const auto& m : table)
        if (words.find(m.word) != std::string::npos) return &m;
    return nullptr;
}

// Icons: the map's node kinds, the intents and the statuses, in match order (longer words first).
const std::vector<Motif>& IconMotifs() {
    static const std::vector<Motif> table = {
        // the treasure scene's box itself, before the map node's badge of it
        {"treasurebox", "box", 35},
        // the commission board's stamp, before the "clear" of the map's node
        {"stamp", "stamp", 355},
        // statuses first: some hold a node's or an intent's word ("restraint", "attackdown", "debuffskip")
        {"immunity", "shield", 190}, {"antibody", "shield", 160}, {"guard", "shield", 200}, {"skip", "shield", 180},
        {"armorbreak", "pierce", 290}, {"attackdown", "down", 285}, {"attackup", "up", 30}, {"bind", "lock", 300},
        {"restraint", "lock", 295}, {"sealing", "lock", 270}, {"confusion", "swirl", 310}, {"counterplot", "burst", 0},
        {"curse", "skull", 285}, {"dexterity", "wing", 170}, {"endurance", "shield", 30}, {"flight", "wing", 195},
        {"guts", "heart", 10}, {"fang", "fang", 20}, {"invincible", "star", 50}, {"lifetime", "hourglass", 260},
        {"money", "coin", 45}, {"paralysis", "bolt", 55}, {"poison", "drop", 110}, {"provocation", "target", 10},
        {"reflection", "burst", 185}, {"regene", "heart", 125}, {"shielding", "shield", 215}, {"slow", "hourglass", 240},
        {"softening", "down", 300}, {"specialdamage", "burst", 20}, {"strength", "sword", 25}, {"toxic", "skull", 115},
        {"alignment", "target", 200},
        // map nodes
        {"elitebattle", "swords", 350}, {"bossbattle", "crown", 330}, {"battle", "sword", 5}, {"event", "question", 265},
        {"treasure", "chest", 45}, {"shop", "bag", 150}, {"rest", "fire", 20}, {"start", "flag", 200},
        {"cleared", "check", 120}, {"clear", "check", 120}, {"failed", "cross", 0}, {"ring", "ring", 45},
        {"bossmark", "crown", 350},
        // intents
        {"armorpenetration", "pierce", 15}, {"lifedrain", "fang", 345}, {"selfdestruction", "bomb", 25},
        {"addcard", "cardplus", 185}, {"debuff", "down", 280}, {"protection", "shield", 210}, {"buff", "up", 38},
        {"attack", "sword", 5}, {"charge", "hourglass", 55}, {"cure", "plus", 165}, {"escape", "escape", 190},
        {"heal", "heart", 130}, {"none", "dots", 220}, {"release", "burst", 50}, {"sacrifice", "skull", 300},
        {"steal", "steal", 45}, {"summon", "summon", 275}, {"unknown", "question", 230},
        // the commission board's panel kinds and badges
        {"important", "crown", 45}, {"normal", "flag", 200}, {"badge_new", "star", 55},
        // the reward buttons' kinds, last: only keys no word above matched
        {"specialcard", "cardplus", 300}, {"card", "card", 180}, {"charm", "star", 300}};
    return table;
}

// Card categories and charm abilities: the ground's hue and the symbol.
const std::vector<Motif>& PictureMotifs() {
    static const std::vector<Motif> table = {
        {"attack", "sword", 5},      {"spell", "star", 220},     {"assignment", "flag", 140}, {"sabotage", "skull", 285},
        {"heal", "heart", 130},      {"hp", "heart", 120},       {"reward", "chest", 45},     {"ward", "shield", 205},     {"defense", "shield", 210},
        {"protection", "shield", 215}, {"suppress", "shield", 195}, {"damage", "sword", 10}, {"might", "sword", 15},
        {"hurt", "sword", 0},        {"lantern", "fire", 35},    {"draw", "card", 180},       {"card", "card", 180},
        {"deck", "cardplus", 175},   {"make", "cardplus", 170},     {"shuffle", "card", 185},
        {"discard", "card", 190},    {"energy", "bolt", 55},     {"poison", "drop", 110},     {"money", "coin", 45},
        {"discount", "coin", 50},    {"enhance", "up", 30},      {"hide", "eye", 265},        {"keep", "lock", 240},
        {"lock", "lock", 245},       {"assign", "flag", 140},    {"charm", "star", 300}};
    return table;
}

// A charm is drawn as the thing it is, by its key's words (more specific words first: the tide's bell
// before the gold one, the lantern before its ember), so no two charms of one ability look alike.
const std::vector<Motif>& CharmMotifs() {
    static const std::vector<Motif> table = {
        {"wick_ring", "wickring", 40}, {"wick", "candle", 35},     {"tooth", "fang", 110},     {"teapot", "teapot", 160},
        {"lantern", "lantern", 30},    {"ember", "ember", 15},     {"acorn", "acorn", 90},     {"flint", "flint", 215},
        {"collar", "collar", 345},     {"metronome", "metronome", 60}, {"horn", "horn", 25}, {"tide", "wave", 190},
        {"bell", "bell", 50},          {"flash", "bolt", 250},     {"crest", "shield", 0},     {"blindfold", "blindfold", 275},
        {"sleepless", "moon", 240},    {"cloak", "cloak", 120},    {"map", "scroll", 40},      {"quill", "quill", 200},
        {"loom", "spool", 225},        {"drum", "drum", 10},       {"pouch", "bag", 150},      {"storm", "cloud", 230},
        {"hearth", "fire", 20}};
    return table;
}

const char* const kFallbackSymbols[] = {"star", "burst", "drop", "eye", "coin", "heart", "shield", "bolt"};

// Figures: the silhouette by the key's words, then by the row's kind (an enemy's category).
const std::vector<Motif>& FigureMotifs() {
    static const std::vector<Motif> table = {
        {"shrine", "shrine", 30},  // props on an event's stage
        {"signpost", "signpost", 28},
        {"tirwen", "witch", 265}, {"broch", "broch", 30},   {"mardle", "merchant", 150},   {"crab", "crab", 10},      {"matron", "crab", 140},
        {"moth", "moth", 45},     {"owl", "owl", 30},       {"crow", "bird", 230},     {"shrimp", "shrimp", 15},
        {"fox", "fox", 25},       {"hound", "hound", 10},   {"octo", "octopus", 285},  {"lily", "plant", 320},
        {"wisp", "wisp", 190},    {"golem", "golem", 20},   {"king", "king", 275},     {"regent", "king", 0},
        {"knight", "knight", 150}, {"doll", "doll", 340},   {"imp", "imp", 5},         {"goblin", "goblin", 95},
        {"sprite", "blob", 35},   {"mikan", "blob", 35},    {"kani", "crab", 10},      {"tori", "bird", 230},
        {"ebi", "shrimp", 15},    {"mendako", "octopus", 285}, {"hamayu", "plant", 320}, {"yama", "golem", 20},
        {"burger", "goblin", 95}, {"tonosama", "king", 275}, {"animadoshi", "wisp", 190}, {"animadoll", "doll", 340},
        {"boss", "blob", 330}};
    return table;
}

const std::vector<Motif>& BackdropMotifs() {
    static const std::vector<Motif> table = {
        // an event's own stage before its area's word
        {"well", "well", 150},
        {"hollow", "cave", 270}, {"spires", "spires", 215}, {"vale", "hills", 110}, {"harrowmere", "hills", 120},
        {"home", "hills", 35}};
    return table;
}

std::string Pick(const std::vector<Motif>& table, const std::string& words, unsigned hash, const char* fallback, float* hue) {
    if (const Motif* m = FindMotif(table, words)) {
        if (hue) *hue = m->hue;
        return m->symbol;
    }
    if (hue) *hue = static_cast<float>(hash % 360u);
    return fallback ? fallback : kFallbackSymbols[(hash >> 9) % (sizeof(kFallbackSymbols) / sizeof(kFallbackSymbols[0]))];
}

// The words a key is matched by: its stem without the node and intent prefixes, then the row's kind.
std::string Words(const std::string& key, const std::string& kind) {
    std::string stem = Lower(Stem(key));
    for (const char* prefix : {"icon_", "next_"})
        if (stem.rfind(prefix, 0) == 0) stem = stem.substr(std::string(prefix).size());
    return stem + " " + Lower(kind);
}

// One symbol in the unit square, filled with fill over accent parts; the frame outlines it.
void Symbol(Sketch& s, const std::string& name, Rgba fill, Rgba accent, Rgba dark) {
    auto star = [&](float cx, float cy, float ro, float ri, int points, Rgba c) {
        std::vector<Pt> pts;
        for (int i = 0; i < points * 2; ++i) {
            const float a = -3.14159265f / 2.0f + static_cast<float>(i) * 3.14159265f / static_cast<float>(points);
            const float r = i % 2 ? ri : ro;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        s.P(pts, c);
    };
    auto sword = [&](Rgba c) {
        s.P({{0.5f, 0.08f}, {0.58f, 0.2f}, {0.58f, 0.62f}, {0.42f, 0.62f}, {0.42f, 0.2f}}, c);
        s.R(0.28f, 0.62f, 0.72f, 0.7f, accent);
        s.R(0.45f, 0.7f, 0.55f, 0.84f, accent);
        s.C(0.5f, 0.88f, 0.06f, accent);
    };
    auto shield = [&](Rgba c) {
        s.P({{0.2f, 0.2f}, {0.5f, 0.1f}, {0.8f, 0.2f}, {0.78f, 0.52f}, {0.5f, 0.9f}, {0.22f, 0.52f}}, c);
        s.P({{0.5f, 0.18f}, {0.7f, 0.25f}, {0.68f, 0.5f}, {0.5f, 0.8f}}, accent, false);
    };
    auto ring = [&](float cx, float cy, float r, float w, Rgba c) {
        for (int i = 0; i < 24; ++i) {
            const float a0 = static_cast<float>(i) * 3.14159265f / 12.0f, a1 = static_cast<float>(i + 1) * 3.14159265f / 12.0f;
            s.L(cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1), w, c);
        }
    };
    auto coin = [&](float cx, float cy, float r) {
        s.C(cx, cy, r, accent);
        s.C(cx, cy, r * 0.72f, fill, false);
        s.R(cx - r * 0.15f, cy - r * 0.45f, cx + r * 0.15f, cy + r * 0.45f, accent, false);
    };
    auto card = [&](float x0, float y0, float x1, float y1) {
        s.R(x0, y0, x1, y1, fill);
        s.R(x0 + 0.05f, y0 + 0.06f, x1 - 0.05f, y0 + (y1 - y0) * 0.55f, accent, false);
    };
    if (name == "sword") {
        sword(fill);
    } else if (name == "swords") {
        s.SetTransform(-32.0f, 0.9f);
        sword(fill);
        s.SetTransform(32.0f, 0.9f);
        sword(fill);
        s.ResetTransform();
    } else if (name == "crown") {
        s.P({{0.14f, 0.76f}, {0.14f, 0.32f}, {0.32f, 0.52f}, {0.5f, 0.2f}, {0.68f, 0.52f}, {0.86f, 0.32f}, {0.86f, 0.76f}}, fill);
        s.R(0.14f, 0.68f, 0.86f, 0.8f, accent);
        for (float x : {0.14f, 0.5f, 0.86f}) s.C(x, x == 0.5f ? 0.2f : 0.32f, 0.055f, accent);
    } else if (name == "question") {
        for (int i = 0; i < 9; ++i) {
            const float a0 = 3.4f + static_cast<float>(i) * 0.42f, a1 = a0 + 0.42f;
            s.L(0.5f + 0.18f * std::cos(a0), 0.36f + 0.17f * std::sin(a0), 0.5f + 0.18f * std::cos(a1),
                0.36f + 0.17f * std::sin(a1), 0.12f, fill);
        }
        s.L(0.5f, 0.52f, 0.5f, 0.64f, 0.12f, fill);
        s.C(0.5f, 0.81f, 0.075f, fill);
    } else if (name == "chest") {
        s.R(0.16f, 0.46f, 0.84f, 0.82f, fill);
        std::vector<Pt> lid{{0.16f, 0.48f}};
        for (int i = 0; i <= 10; ++i) {
            const float a = 3.14159265f + static_cast<float>(i) * 3.14159265f / 10.0f;
            lid.push_back({0.5f + 0.34f * std::cos(a), 0.46f + 0.22f * std::sin(a)});
        }
        lid.push_back({0.84f, 0.48f});
        s.P(lid, fill);
        s.R(0.16f, 0.44f, 0.84f, 0.5f, accent);
        s.R(0.44f, 0.4f, 0.56f, 0.6f, accent);
        s.C(0.5f, 0.55f, 0.03f, dark, false);
    } else if (name == "bag") {
        s.E(0.5f, 0.62f, 0.3f, 0.26f, fill);
        s.P({{0.38f, 0.4f}, {0.62f, 0.4f}, {0.58f, 0.24f}, {0.42f, 0.24f}}, fill);
        s.R(0.36f, 0.36f, 0.64f, 0.42f, accent);
        coin(0.5f, 0.64f, 0.14f);
    } else if (name == "fire") {
        const Rgba wood = FromHsv(25, 0.6f, 0.45f);
        s.L(0.22f, 0.86f, 0.78f, 0.72f, 0.1f, wood);
        s.L(0.22f, 0.72f, 0.78f, 0.86f, 0.1f, wood);
        s.E(0.5f, 0.58f, 0.2f, 0.18f, FromHsv(22, 0.85f, 1.0f));
        s.P({{0.31f, 0.55f}, {0.5f, 0.1f}, {0.69f, 0.55f}}, FromHsv(22, 0.85f, 1.0f));
        s.E(0.5f, 0.62f, 0.1f, 0.1f, FromHsv(50, 0.8f, 1.0f), false);
        s.P({{0.41f, 0.6f}, {0.5f, 0.36f}, {0.59f, 0.6f}}, FromHsv(50, 0.8f, 1.0f), false);
    } else if (name == "flag") {
        s.L(0.3f, 0.14f, 0.3f, 0.88f, 0.07f, accent);
        s.P({{0.32f, 0.16f}, {0.82f, 0.3f}, {0.32f, 0.48f}}, fill);
    } else if (name == "check") {
        s.L(0.2f, 0.52f, 0.42f, 0.74f, 0.13f, fill);
        s.L(0.42f, 0.74f, 0.82f, 0.28f, 0.13f, fill);
    } else if (name == "cross") {
        s.L(0.25f, 0.25f, 0.75f, 0.75f, 0.14f, fill);
        s.L(0.75f, 0.25f, 0.25f, 0.75f, 0.14f, fill);
    } else if (name == "ring") {
        ring(0.5f, 0.5f, 0.42f, 0.1f, fill);
    } else if (name == "stamp") {
        // A seal: a double ring, a star above and below, and a band across for the word laid over it.
        s.C(0.5f, 0.5f, 0.47f, fill, false);
        s.HoleE(0.5f, 0.5f, 0.41f, 0.41f);
        s.C(0.5f, 0.5f, 0.37f, fill, false);
        s.HoleE(0.5f, 0.5f, 0.34f, 0.34f);
        star(0.5f, 0.23f, 0.07f, 0.03f, 5, fill);
        star(0.5f, 0.77f, 0.07f, 0.03f, 5, fill);
        s.R(0.03f, 0.39f, 0.97f, 0.61f, fill, false);
    } else if (name == "heart") {
        s.C(0.36f, 0.4f, 0.16f, fill);
        s.C(0.64f, 0.4f, 0.16f, fill);
        s.P({{0.21f, 0.46f}, {0.79f, 0.46f}, {0.5f, 0.84f}}, fill);
        s.C(0.34f, 0.36f, 0.05f, accent, false);
    } else if (name == "up" || name == "down") {
        std::vector<Pt> arrow{{0.5f, 0.12f}, {0.84f, 0.48f}, {0.63f, 0.48f}, {0.63f, 0.86f},
                              {0.37f, 0.86f}, {0.37f, 0.48f}, {0.16f, 0.48f}};
        if (name == "down")
            for (auto& p : arrow) p.y = 1.0f - p.y;
        s.P(arrow, fill);
    } else if (name == "shield") {
        shield(fill);
    } else if (name == "drop") {
        s.C(0.5f, 0.62f, 0.22f, fill);
        s.P({{0.3f, 0.56f}, {0.5f, 0.1f}, {0.7f, 0.56f}}, fill);
        s.C(0.42f, 0.6f, 0.05f, accent, false);
    } else if (name == "bolt") {
        s.P({{0.6f, 0.08f}, {0.24f, 0.56f}, {0.47f, 0.56f}, {0.38f, 0.92f}, {0.78f, 0.42f}, {0.54f, 0.42f}, {0.66f, 0.08f}}, fill);
    } else if (name == "star") {
        star(0.5f, 0.53f, 0.42f, 0.18f, 5, fill);
    } else if (name == "burst") {
        star(0.5f, 0.5f, 0.43f, 0.2f, 8, fill);
        s.C(0.5f, 0.5f, 0.12f, accent, false);
    } else if (name == "hourglass") {
        s.R(0.22f, 0.1f, 0.78f, 0.17f, accent);
        s.R(0.22f, 0.83f, 0.78f, 0.9f, accent);
        s.P({{0.27f, 0.17f}, {0.73f, 0.17f}, {0.52f, 0.5f}, {0.73f, 0.83f}, {0.27f, 0.83f}, {0.48f, 0.5f}}, fill);
        s.P({{0.36f, 0.78f}, {0.64f, 0.78f}, {0.5f, 0.6f}}, accent, false);
    } else if (name == "plus") {
        s.R(0.39f, 0.16f, 0.61f, 0.84f, fill);
        s.R(0.16f, 0.39f, 0.84f, 0.61f, fill);
    } else if (name == "card") {
        card(0.26f, 0.12f, 0.74f, 0.88f);
    } else if (name == "cardplus") {
        card(0.18f, 0.14f, 0.62f, 0.86f);
        s.R(0.66f, 0.5f, 0.76f, 0.86f, accent);
        s.R(0.53f, 0.63f, 0.89f, 0.73f, accent);
    } else if (name == "pierce") {
        s.SetTransform(0.0f, 0.7f, {0.5f, 0.5f}, {-0.08f, 0.06f});
        shield(fill);
        s.ResetTransform();
        s.L(0.14f, 0.86f, 0.74f, 0.26f, 0.07f, accent);
        s.P({{0.86f, 0.14f}, {0.66f, 0.22f}, {0.78f, 0.34f}}, accent);
    } else if (name == "fang") {
        s.P({{0.22f, 0.22f}, {0.46f, 0.22f}, {0.34f, 0.74f}}, fill);
        s.P({{0.54f, 0.22f}, {0.78f, 0.22f}, {0.66f, 0.74f}}, fill);
        s.C(0.5f, 0.82f, 0.08f, FromHsv(355, 0.85f, 0.85f));
    } else if (name == "dots") {
        for (float x : {0.26f, 0.5f, 0.74f}) s.C(x, 0.55f, 0.08f, fill);
    } else if (name == "bomb") {
        s.C(0.45f, 0.6f, 0.28f, fill);
        s.L(0.62f, 0.36f, 0.74f, 0.2f, 0.06f, accent);
        star(0.78f, 0.15f, 0.1f, 0.04f, 6, FromHsv(45, 0.9f, 1.0f));
        s.C(0.36f, 0.52f, 0.06f, accent, false);
    } else if (name == "coin") {
        coin(0.5f, 0.5f, 0.36f);
    } else if (name == "steal") {
        coin(0.34f, 0.56f, 0.2f);
        s.P({{0.56f, 0.44f}, {0.72f, 0.44f}, {0.72f, 0.32f}, {0.9f, 0.52f}, {0.72f, 0.72f}, {0.72f, 0.6f}, {0.56f, 0.6f}}, fill);
    } else if (name == "summon") {
        ring(0.5f, 0.52f, 0.38f, 0.06f, fill);
        star(0.5f, 0.53f, 0.3f, 0.13f, 5, fill);
    } else if (name == "escape") {
        s.P({{0.4f, 0.3f}, {0.62f, 0.3f}, {0.62f, 0.16f}, {0.9f, 0.5f}, {0.62f, 0.84f}, {0.62f, 0.7f}, {0.4f, 0.7f}}, fill);
        for (float y : {0.36f, 0.5f, 0.64f}) s.L(0.1f, y, 0.3f, y, 0.06f, fill);
    } else if (name == "skull") {
        s.E(0.5f, 0.42f, 0.3f, 0.28f, fill);
        s.R(0.35f, 0.58f, 0.65f, 0.82f, fill);
        s.C(0.39f, 0.43f, 0.08f, dark, false);
        s.C(0.61f, 0.43f, 0.08f, dark, false);
        s.P({{0.5f, 0.54f}, {0.45f, 0.63f}, {0.55f, 0.63f}}, dark, false);
        for (float x : {0.42f, 0.5f, 0.58f}) s.L(x, 0.7f, x, 0.82f, 0.025f, dark, false);
    } else if (name == "eye") {
        s.E(0.5f, 0.5f, 0.4f, 0.24f, fill);
        s.C(0.5f, 0.5f, 0.17f, accent, false);
        s.C(0.5f, 0.5f, 0.08f, dark, false);
    } else if (name == "lock") {
        for (int i = 0; i <= 8; ++i) {
            const float a0 = 3.14159265f + static_cast<float>(i) * 3.14159265f / 9.0f, a1 = a0 + 3.14159265f / 9.0f;
            s.L(0.5f + 0.2f * std::cos(a0), 0.44f + 0.22f * std::sin(a0), 0.5f + 0.2f * std::cos(a1),
                0.44f + 0.22f * std::sin(a1), 0.08f, accent);
        }
        s.R(0.22f, 0.44f, 0.78f, 0.86f, fill);
        s.C(0.5f, 0.6f, 0.06f, dark, false);
        s.R(0.48f, 0.62f, 0.52f, 0.74f, dark, false);
    } else if (name == "swirl") {
        float prevX = 0.5f, prevY = 0.5f;
        for (int i = 1; i <= 28; ++i) {
            const float a = static_cast<float>(i) * 0.42f, r = 0.012f * static_cast<float>(i);
            const float x = 0.5f + r * std::cos(a), y = 0.5f + r * std::sin(a);
            s.L(prevX, prevY, x, y, 0.08f, fill);
            prevX = x, prevY = y;
        }
    } else if (name == "target") {
        ring(0.5f, 0.5f, 0.36f, 0.08f, fill);
        ring(0.5f, 0.5f, 0.2f, 0.08f, fill);
        s.C(0.5f, 0.5f, 0.07f, fill);
    } else if (name == "wing") {
        for (int i = 0; i < 4; ++i)
            s.E(0.4f + 0.06f * static_cast<float>(i), 0.3f + 0.13f * static_cast<float>(i), 0.32f - 0.05f * static_cast<float>(i),
                0.08f, fill);
    } else if (name == "teapot") {
        s.E(0.48f, 0.6f, 0.27f, 0.22f, fill);
        s.L(0.74f, 0.58f, 0.9f, 0.38f, 0.07f, fill);
        for (int i = 0; i < 8; ++i) {
            const float a0 = -1.57f + static_cast<float>(i) * 0.39f, a1 = a0 + 0.39f;
            s.L(0.22f + 0.12f * std::cos(a0) * -1.0f, 0.58f + 0.13f * std::sin(a0), 0.22f + 0.12f * std::cos(a1) * -1.0f,
                0.58f + 0.13f * std::sin(a1), 0.05f, fill);
        }
        s.E(0.48f, 0.38f, 0.17f, 0.05f, accent);
        s.C(0.48f, 0.31f, 0.05f, accent);
        s.R(0.24f, 0.62f, 0.72f, 0.66f, accent, false);
    } else if (name == "acorn") {
        s.E(0.5f, 0.6f, 0.22f, 0.26f, FromHsv(32, 0.55f, 0.8f));
        s.E(0.5f, 0.38f, 0.27f, 0.12f, FromHsv(28, 0.6f, 0.45f));
        s.L(0.5f, 0.26f, 0.56f, 0.14f, 0.05f, FromHsv(28, 0.6f, 0.4f));
        s.C(0.42f, 0.6f, 0.05f, FromHsv(35, 0.3f, 0.95f), false);
    } else if (name == "ember") {
        s.P({{0.2f, 0.66f}, {0.3f, 0.38f}, {0.52f, 0.28f}, {0.76f, 0.38f}, {0.82f, 0.64f}, {0.62f, 0.8f}, {0.34f, 0.8f}},
            FromHsv(15, 0.35f, 0.4f));
        s.P({{0.36f, 0.6f}, {0.5f, 0.4f}, {0.66f, 0.58f}, {0.52f, 0.7f}}, FromHsv(22, 0.9f, 1.0f), false);
        s.C(0.5f, 0.56f, 0.06f, FromHsv(50, 0.8f, 1.0f), false);
    } else if (name == "flint") {
        s.P({{0.2f, 0.8f}, {0.3f, 0.42f}, {0.56f, 0.3f}, {0.66f, 0.52f}, {0.5f, 0.82f}}, FromHsv(220, 0.12f, 0.55f));
        star(0.74f, 0.26f, 0.14f, 0.05f, 4, FromHsv(48, 0.9f, 1.0f));
        star(0.84f, 0.46f, 0.07f, 0.025f, 4, FromHsv(48, 0.9f, 1.0f));
    } else if (name == "collar") {
        ring(0.5f, 0.42f, 0.3f, 0.09f, FromHsv(20, 0.55f, 0.45f));
        s.R(0.38f, 0.7f, 0.62f, 0.78f, fill);
        s.C(0.38f, 0.7f, 0.06f, fill);
        s.C(0.38f, 0.78f, 0.06f, fill);
        s.C(0.62f, 0.7f, 0.06f, fill);
        s.C(0.62f, 0.78f, 0.06f, fill);
    } else if (name == "candle") {
        s.R(0.36f, 0.42f, 0.64f, 0.88f, fill);
        s.L(0.5f, 0.42f, 0.5f, 0.3f, 0.06f, dark);
        s.E(0.5f, 0.2f, 0.07f, 0.11f, FromHsv(30, 0.85f, 1.0f));
        s.E(0.5f, 0.23f, 0.03f, 0.05f, FromHsv(52, 0.7f, 1.0f), false);
        s.E(0.42f, 0.5f, 0.04f, 0.07f, accent, false);
    } else if (name == "metronome") {
        s.P({{0.3f, 0.88f}, {0.42f, 0.14f}, {0.58f, 0.14f}, {0.7f, 0.88f}}, FromHsv(25, 0.5f, 0.55f));
        s.P({{0.38f, 0.8f}, {0.46f, 0.3f}, {0.54f, 0.3f}, {0.62f, 0.8f}}, fill, false);
        s.L(0.5f, 0.76f, 0.66f, 0.2f, 0.04f, dark, false);
        s.R(0.58f, 0.4f, 0.66f, 0.47f, dark, false);
    } else if (name == "horn") {
        s.P({{0.14f, 0.3f}, {0.3f, 0.22f}, {0.6f, 0.5f}, {0.86f, 0.62f}, {0.84f, 0.8f}, {0.52f, 0.66f}, {0.2f, 0.42f}}, fill);
        s.E(0.85f, 0.71f, 0.06f, 0.1f, accent);
        s.L(0.3f, 0.3f, 0.44f, 0.46f, 0.04f, accent, false);
    } else if (name == "bell") {
        s.P({{0.22f, 0.76f}, {0.32f, 0.5f}, {0.34f, 0.32f}, {0.5f, 0.18f}, {0.66f, 0.32f}, {0.68f, 0.5f}, {0.78f, 0.76f}},
            FromHsv(46, 0.75f, 0.95f));
        s.R(0.18f, 0.74f, 0.82f, 0.8f, FromHsv(40, 0.75f, 0.75f));
        s.C(0.5f, 0.86f, 0.07f, FromHsv(40, 0.75f, 0.75f));
        s.L(0.5f, 0.18f, 0.5f, 0.1f, 0.05f, FromHsv(40, 0.75f, 0.75f));
    } else if (name == "blindfold") {
        s.E(0.5f, 0.5f, 0.4f, 0.24f, fill);
        s.C(0.5f, 0.5f, 0.17f, accent, false);
        s.R(0.06f, 0.42f, 0.94f, 0.58f, FromHsv(0, 0.0f, 0.2f));
        s.L(0.84f, 0.58f, 0.9f, 0.84f, 0.05f, FromHsv(0, 0.0f, 0.2f));
    } else if (name == "moon") {
        // A crescent: the outer arc round the left, back along a smaller arc further right.
        std::vector<Pt> crescent;
        for (int i = 0; i <= 16; ++i) {
            const float a = 0.9f + static_cast<float>(i) * (4.5f / 16.0f);
            crescent.push_back({0.48f + 0.34f * std::cos(a), 0.5f + 0.34f * std::sin(a)});
        }
        for (int i = 16; i >= 0; --i) {
            const float a = 1.2f + static_cast<float>(i) * (3.9f / 16.0f);
            crescent.push_back({0.62f + 0.26f * std::cos(a), 0.47f + 0.26f * std::sin(a)});
        }
        s.P(crescent, FromHsv(52, 0.35f, 1.0f));
        star(0.72f, 0.66f, 0.08f, 0.035f, 5, fill);
    } else if (name == "cloak") {
        s.P({{0.38f, 0.16f}, {0.62f, 0.16f}, {0.82f, 0.86f}, {0.18f, 0.86f}}, FromHsv(105, 0.5f, 0.5f));
        s.E(0.5f, 0.2f, 0.14f, 0.08f, FromHsv(105, 0.55f, 0.38f));
        for (float x : {0.3f, 0.5f, 0.7f}) s.C(x, 0.82f, 0.07f, FromHsv(95, 0.6f, 0.7f), false);
        s.C(0.5f, 0.28f, 0.04f, accent, false);
    } else if (name == "scroll") {
        s.R(0.2f, 0.24f, 0.8f, 0.76f, FromHsv(42, 0.3f, 0.95f));
        s.E(0.2f, 0.5f, 0.06f, 0.28f, FromHsv(35, 0.4f, 0.8f));
        s.E(0.8f, 0.5f, 0.06f, 0.28f, FromHsv(35, 0.4f, 0.8f));
        s.L(0.32f, 0.64f, 0.46f, 0.4f, 0.025f, dark, false);
        s.L(0.46f, 0.4f, 0.58f, 0.58f, 0.025f, dark, false);
        s.L(0.62f, 0.56f, 0.7f, 0.64f, 0.03f, FromHsv(0, 0.85f, 0.85f), false);
        s.L(0.7f, 0.56f, 0.62f, 0.64f, 0.03f, FromHsv(0, 0.85f, 0.85f), false);
    } else if (name == "quill") {
        s.P({{0.22f, 0.86f}, {0.5f, 0.42f}, {0.84f, 0.1f}, {0.7f, 0.44f}, {0.36f, 0.72f}}, fill);
        s.L(0.22f, 0.86f, 0.7f, 0.3f, 0.025f, dark, false);
        s.C(0.22f, 0.88f, 0.04f, dark);
    } else if (name == "lantern") {
        s.R(0.38f, 0.16f, 0.62f, 0.24f, dark);
        s.L(0.5f, 0.16f, 0.5f, 0.08f, 0.04f, dark);
        s.R(0.32f, 0.24f, 0.68f, 0.76f, FromHsv(45, 0.6f, 1.0f));
        s.E(0.5f, 0.52f, 0.08f, 0.14f, FromHsv(25, 0.9f, 1.0f), false);
        s.L(0.32f, 0.24f, 0.32f, 0.76f, 0.04f, dark, false);
        s.L(0.68f, 0.24f, 0.68f, 0.76f, 0.04f, dark, false);
        s.R(0.28f, 0.76f, 0.72f, 0.86f, dark);
    } else if (name == "spool") {
        s.R(0.22f, 0.16f, 0.78f, 0.24f, FromHsv(28, 0.5f, 0.55f));
        s.R(0.22f, 0.76f, 0.78f, 0.84f, FromHsv(28, 0.5f, 0.55f));
        s.R(0.32f, 0.24f, 0.68f, 0.76f, FromHsv(220, 0.55f, 0.9f));
        for (float y : {0.32f, 0.42f, 0.52f, 0.62f, 0.7f}) s.L(0.32f, y, 0.68f, y + 0.04f, 0.02f, fill, false);
        s.L(0.68f, 0.6f, 0.88f, 0.9f, 0.025f, FromHsv(220, 0.55f, 0.9f), false);
    } else if (name == "wave") {
        for (int row = 0; row < 2; ++row) {
            const float y = 0.46f + 0.2f * static_cast<float>(row);
            for (int i = 0; i < 12; ++i) {
                const float x0 = 0.12f + 0.064f * static_cast<float>(i), x1 = x0 + 0.064f;
                s.L(x0, y + 0.06f * std::sin(x0 * 14.0f), x1, y + 0.06f * std::sin(x1 * 14.0f), 0.07f, FromHsv(195, 0.6f, 0.95f));
            }
        }
        s.P({{0.38f, 0.18f}, {0.44f, 0.34f}, {0.56f, 0.34f}, {0.62f, 0.18f}}, FromHsv(46, 0.75f, 0.95f));
        s.C(0.5f, 0.36f, 0.03f, FromHsv(40, 0.75f, 0.75f));
    } else if (name == "drum") {
        s.R(0.2f, 0.4f, 0.8f, 0.76f, FromHsv(5, 0.65f, 0.75f));
        s.E(0.5f, 0.76f, 0.3f, 0.08f, FromHsv(5, 0.65f, 0.75f));
        s.E(0.5f, 0.4f, 0.3f, 0.09f, fill);
        for (float x : {0.3f, 0.5f, 0.7f}) s.L(x, 0.48f, x + 0.08f, 0.76f, 0.02f, fill, false);
        s.L(0.56f, 0.34f, 0.82f, 0.1f, 0.04f, FromHsv(30, 0.5f, 0.5f));
        s.C(0.83f, 0.09f, 0.045f, fill);
    } else if (name == "cloud") {
        s.C(0.36f, 0.42f, 0.16f, FromHsv(220, 0.15f, 0.7f));
        s.C(0.58f, 0.36f, 0.2f, FromHsv(220, 0.15f, 0.7f));
        s.E(0.5f, 0.5f, 0.32f, 0.12f, FromHsv(220, 0.15f, 0.7f));
        s.P({{0.52f, 0.56f}, {0.38f, 0.76f}, {0.5f, 0.76f}, {0.42f, 0.94f}, {0.64f, 0.7f}, {0.53f, 0.7f}, {0.6f, 0.56f}},
            FromHsv(52, 0.85f, 1.0f));
    } else if (name == "wickring") {
        ring(0.5f, 0.58f, 0.3f, 0.09f, FromHsv(45, 0.7f, 0.95f));
        s.L(0.5f, 0.28f, 0.5f, 0.2f, 0.03f, dark);
        s.E(0.5f, 0.14f, 0.05f, 0.08f, FromHsv(30, 0.85f, 1.0f));
    } else {
        star(0.5f, 0.53f, 0.42f, 0.18f, 5, fill);
    }
}

void Face(Sketch& s, float cx, float cy, float r, Rgba dark, bool big = false) {
    const float ex = r * 0.42f, er = r * (big ? 0.3f : 0.22f);
    for (float side : {-1.0f, 1.0f}) {
        s.E(cx + side * ex, cy - r * 0.08f, er, er * 1.15f, kWhite, false);
        s.C(cx + side * ex + er * 0.15f, cy - r * 0.02f, er * 0.55f, dark, false);
        s.C(cx + side * ex + er * 0.3f, cy - r * 0.14f, er * 0.18f, kWhite, false);
    }
    s.E(cx, cy + r * 0.42f, r * 0.2f, r * 0.09f, dark, false);
}

void CrownOn(Sketch& s, float cx, float top, float w) {
    const Rgba gold = FromHsv(48, 0.8f, 1.0f);
    s.P({{cx - w, top}, {cx - w, top - w * 0.9f}, {cx - w * 0.5f, top - w * 0.45f}, {cx, top - w * 1.1f},
         {cx + w * 0.5f, top - w * 0.45f}, {cx + w, top - w * 0.9f}, {cx + w, top}},
        gold);
}

// A creature or character standing in the unit square, with a face; returns nothing, draws into s.
void Figure(Sketch& s, const std::string& kind, float hue, unsigned hash, bool boss) {
    const float shade = static_cast<float>(hash % 40u) - 20.0f;
    const Rgba body = FromHsv(hue + shade, 0.55f, 0.85f);
    const Rgba deep = FromHsv(hue + shade, 0.65f, 0.6f);
    const Rgba accent = FromHsv(hue + shade + 150.0f, 0.6f, 0.95f);
    const Rgba skin = FromHsv(28, 0.3f, 0.98f);
    const Rgba dark = FromHsv(hue, 0.7f, 0.18f);
    s.E(0.5f, 0.92f, 0.3f, 0.045f, Rgba{0, 0, 0, 70}, false);
    float headX = 0.5f, headTop = 0.2f, headW = 0.12f;
    auto humanoid = [&](Rgba skinColor, float bodyWidth) {
        s.L(0.44f, 0.72f, 0.42f, 0.88f, 0.08f, deep);
        s.L(0.56f, 0.72f, 0.58f, 0.88f, 0.08f, deep);
        s.L(0.4f, 0.5f, 0.26f, 0.66f, 0.07f, body);
        s.L(0.6f, 0.5f, 0.74f, 0.66f, 0.07f, body);
        s.P({{0.5f - bodyWidth, 0.46f}, {0.5f + bodyWidth, 0.46f}, {0.5f + bodyWidth + 0.08f, 0.76f}, {0.5f - bodyWidth - 0.08f, 0.76f}},
            body);
        s.R(0.5f - bodyWidth - 0.02f, 0.62f, 0.5f + bodyWidth + 0.02f, 0.66f, accent, false);
        s.C(0.5f, 0.33f, 0.14f, skinColor);
        headTop = 0.19f;
        headW = 0.12f;
    };
    if (kind == "merchant") {
        // A shopkeeper: the companion's build in an apron, with a coin at the belt.
        humanoid(skin, 0.15f);
        s.P({{0.4f, 0.52f}, {0.6f, 0.52f}, {0.64f, 0.78f}, {0.36f, 0.78f}}, FromHsv(40, 0.2f, 0.95f));
        s.C(0.58f, 0.66f, 0.035f, FromHsv(48, 0.8f, 1.0f));
        Face(s, 0.5f, 0.34f, 0.13f, dark);
        s.E(0.5f, 0.21f, 0.18f, 0.05f, deep);
        headTop = 0.17f;
    } else if (kind == "witch" || kind == "broch" || kind == "doll" || kind == "imp" || kind == "goblin" || kind == "king" ||
        kind == "knight") {
        if (kind == "king") s.P({{0.3f, 0.44f}, {0.7f, 0.44f}, {0.82f, 0.86f}, {0.18f, 0.86f}}, FromHsv(hue, 0.7f, 0.45f));
        if (kind == "witch") s.E(0.5f, 0.38f, 0.18f, 0.17f, FromHsv(hue + 40.0f, 0.5f, 0.45f));
        if (kind == "imp") s.L(0.62f, 0.72f, 0.8f, 0.62f, 0.035f, deep);
        const Rgba face = kind == "imp" ? FromHsv(hue, 0.45f, 0.95f) : kind == "goblin" ? FromHsv(95, 0.5f, 0.8f) : skin;
        humanoid(face, kind == "broch" ? 0.16f : kind == "doll" ? 0.1f : 0.12f);
        if (kind == "doll") s.P({{0.4f, 0.56f}, {0.6f, 0.56f}, {0.76f, 0.82f}, {0.24f, 0.82f}}, accent);
        if (kind == "knight") {
            s.C(0.5f, 0.32f, 0.15f, FromHsv(210, 0.1f, 0.8f));
            s.R(0.4f, 0.3f, 0.6f, 0.34f, dark, false);
            s.C(0.45f, 0.32f, 0.02f, FromHsv(50, 0.9f, 1.0f), false);
            s.C(0.55f, 0.32f, 0.02f, FromHsv(50, 0.9f, 1.0f), false);
            s.SetTransform(0.0f, 0.42f, {0.5f, 0.5f}, {0.24f, 0.1f});
            Symbol(s, "shield", accent, body, dark);
            s.ResetTransform();
        } else {
            Face(s, 0.5f, 0.34f, 0.13f, dark);
        }
        if (kind == "witch") {
            s.E(0.5f, 0.21f, 0.22f, 0.045f, deep);
            s.P({{0.36f, 0.21f}, {0.64f, 0.21f}, {0.6f, 0.1f}, {0.7f, 0.02f}, {0.5f, 0.06f}}, deep);
            s.R(0.37f, 0.17f, 0.63f, 0.2f, accent, false);
            headTop = 0.02f;
        } else if (kind == "broch") {
            s.E(0.5f, 0.21f, 0.2f, 0.04f, deep);
            s.R(0.38f, 0.09f, 0.62f, 0.21f, deep);
            s.E(0.5f, 0.44f, 0.1f, 0.06f, FromHsv(30, 0.15f, 0.95f), false);
            headTop = 0.09f;
        } else if (kind == "imp") {
            s.P({{0.39f, 0.24f}, {0.45f, 0.22f}, {0.36f, 0.1f}}, dark);
            s.P({{0.61f, 0.24f}, {0.55f, 0.22f}, {0.64f, 0.1f}}, dark);
        } else if (kind == "goblin") {
            s.P({{0.38f, 0.3f}, {0.38f, 0.38f}, {0.18f, 0.26f}}, FromHsv(95, 0.5f, 0.8f));
            s.P({{0.62f, 0.3f}, {0.62f, 0.38f}, {0.82f, 0.26f}}, FromHsv(95, 0.5f, 0.8f));
        } else if (kind == "king") {
            CrownOn(s, 0.5f, 0.22f, 0.12f);
            boss = false;
        } else if (kind == "doll") {
            s.E(0.5f, 0.22f, 0.17f, 0.06f, deep);
        }
    } else if (kind == "crab") {
        for (int i = 0; i < 3; ++i) {
            const float y = 0.66f + 0.05f * static_cast<float>(i);
            s.L(0.36f, y, 0.16f - 0.02f * static_cast<float>(i), y + 0.14f, 0.04f, deep);
            s.L(0.64f, y, 0.84f + 0.02f * static_cast<float>(i), y + 0.14f, 0.04f, deep);
        }
        s.L(0.32f, 0.6f, 0.18f, 0.42f, 0.06f, body);
        s.L(0.68f, 0.6f, 0.82f, 0.42f, 0.06f, body);
        for (float x : {0.17f, 0.83f}) {
            s.E(x, 0.33f, 0.1f, 0.085f, body);
            s.E(x + (x < 0.5f ? 0.05f : -0.05f), 0.24f, 0.05f, 0.04f, body);
        }
        s.L(0.44f, 0.52f, 0.42f, 0.38f, 0.035f, deep);
        s.L(0.56f, 0.52f, 0.58f, 0.38f, 0.035f, deep);
        s.E(0.5f, 0.64f, 0.3f, 0.16f, body);
        s.E(0.5f, 0.6f, 0.2f, 0.07f, FromHsv(hue + shade, 0.4f, 0.95f), false);
        for (float x : {0.42f, 0.58f}) {
            s.C(x, 0.36f, 0.045f, kWhite);
            s.C(x + 0.008f, 0.365f, 0.024f, dark, false);
        }
        s.E(0.5f, 0.7f, 0.05f, 0.02f, dark, false);
        headTop = 0.3f;
        headW = 0.1f;
    } else if (kind == "moth") {
        const Rgba wing = FromHsv(hue + shade, 0.45f, 0.92f);
        s.E(0.29f, 0.4f, 0.21f, 0.17f, wing);
        s.E(0.71f, 0.4f, 0.21f, 0.17f, wing);
        s.E(0.34f, 0.64f, 0.15f, 0.13f, deep);
        s.E(0.66f, 0.64f, 0.15f, 0.13f, deep);
        for (float x : {0.27f, 0.73f}) {
            s.C(x, 0.4f, 0.07f, accent, false);
            s.C(x, 0.4f, 0.03f, dark, false);
        }
        s.L(0.48f, 0.28f, 0.38f, 0.12f, 0.02f, dark);
        s.L(0.52f, 0.28f, 0.62f, 0.12f, 0.02f, dark);
        s.E(0.5f, 0.58f, 0.07f, 0.2f, FromHsv(hue + shade, 0.3f, 0.75f));
        s.C(0.5f, 0.33f, 0.09f, FromHsv(hue + shade, 0.25f, 0.95f));
        Face(s, 0.5f, 0.34f, 0.085f, dark, true);
        headTop = 0.14f;
        headW = 0.08f;
    } else if (kind == "bird" || kind == "owl") {
        s.L(0.44f, 0.76f, 0.42f, 0.88f, 0.03f, FromHsv(45, 0.8f, 0.9f));
        s.L(0.56f, 0.76f, 0.58f, 0.88f, 0.03f, FromHsv(45, 0.8f, 0.9f));
        s.P({{0.42f, 0.7f}, {0.58f, 0.7f}, {0.5f, 0.86f}}, deep);
        s.E(0.5f, 0.58f, 0.22f, 0.22f, body);
        s.E(0.29f, 0.58f, 0.09f, 0.17f, deep);
        s.E(0.71f, 0.58f, 0.09f, 0.17f, deep);
        s.E(0.5f, 0.64f, 0.12f, 0.13f, FromHsv(hue + shade, 0.25f, 0.95f), false);
        if (kind == "owl") {
            s.P({{0.32f, 0.3f}, {0.42f, 0.24f}, {0.3f, 0.12f}}, body);
            s.P({{0.68f, 0.3f}, {0.58f, 0.24f}, {0.7f, 0.12f}}, body);
        }
        s.C(0.5f, 0.34f, 0.15f, body);
        Face(s, 0.5f, 0.32f, 0.14f, dark, kind == "owl");
        s.P({{0.46f, 0.37f}, {0.54f, 0.37f}, {0.5f, 0.45f}}, FromHsv(45, 0.85f, 1.0f), false);
        headTop = 0.19f;
    } else if (kind == "shrimp") {
        for (int i = 0; i < 6; ++i) {
            const float a = 3.6f - static_cast<float>(i) * 0.52f;
            const float r = 0.1f - 0.012f * static_cast<float>(i);
            s.C(0.5f + 0.22f * std::cos(a), 0.56f + 0.22f * std::sin(a), r, i % 2 ? body : deep);
        }
        s.P({{0.6f, 0.72f}, {0.8f, 0.64f}, {0.76f, 0.88f}}, deep);
        s.L(0.26f, 0.4f, 0.14f, 0.1f, 0.015f, dark);
        s.L(0.3f, 0.38f, 0.34f, 0.08f, 0.015f, dark);
        for (int i = 0; i < 4; ++i) s.L(0.36f + 0.06f * static_cast<float>(i), 0.7f, 0.34f + 0.06f * static_cast<float>(i), 0.84f, 0.02f, deep);
        s.C(0.3f, 0.46f, 0.1f, body);
        Face(s, 0.3f, 0.46f, 0.1f, dark);
        headX = 0.3f;
        headTop = 0.35f;
        headW = 0.09f;
    } else if (kind == "octopus") {
        for (int i = 0; i < 5; ++i) {
            const float x = 0.3f + 0.1f * static_cast<float>(i);
            const float sway = (i % 2 ? 0.05f : -0.05f);
            s.L(x, 0.58f, x + sway, 0.74f, 0.07f, body);
            s.L(x + sway, 0.74f, x - sway * 0.5f, 0.88f, 0.05f, body);
        }
        s.E(0.5f, 0.44f, 0.25f, 0.22f, body);
        s.C(0.38f, 0.3f, 0.04f, FromHsv(hue + shade, 0.3f, 1.0f), false);
        Face(s, 0.5f, 0.46f, 0.17f, dark);
        headTop = 0.22f;
        headW = 0.14f;
    } else if (kind == "wisp") {
        const Rgba flame = FromHsv(hue + shade, 0.45f, 1.0f);
        s.P({{0.3f, 0.58f}, {0.5f, 0.12f}, {0.56f, 0.3f}, {0.66f, 0.24f}, {0.7f, 0.58f}}, flame);
        s.E(0.5f, 0.62f, 0.2f, 0.2f, flame);
        s.E(0.5f, 0.66f, 0.1f, 0.1f, FromHsv(hue + shade, 0.2f, 1.0f), false);
        Face(s, 0.5f, 0.6f, 0.15f, dark, true);
        headTop = 0.2f;
    } else if (kind == "plant") {
        const Rgba green = FromHsv(120, 0.55f, 0.65f);
        s.L(0.5f, 0.9f, 0.5f, 0.5f, 0.05f, green);
        s.E(0.36f, 0.74f, 0.12f, 0.05f, green);
        s.E(0.64f, 0.7f, 0.12f, 0.05f, green);
        for (int i = 0; i < 6; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 3.0f;
            s.E(0.5f + 0.15f * std::cos(a), 0.38f + 0.15f * std::sin(a), 0.1f, 0.1f, body);
        }
        s.C(0.5f, 0.38f, 0.13f, FromHsv(50, 0.6f, 1.0f));
        Face(s, 0.5f, 0.38f, 0.12f, dark);
        headTop = 0.2f;
        headW = 0.1f;
    } else if (kind == "fox" || kind == "hound") {
        const bool fox = kind == "fox";
        for (float x : {0.32f, 0.4f, 0.56f, 0.64f}) s.L(x, 0.64f, x, 0.86f, 0.05f, deep);
        if (fox) {
            s.E(0.2f, 0.46f, 0.1f, 0.17f, body);
            s.C(0.17f, 0.32f, 0.05f, kWhite, false);
        } else {
            s.L(0.28f, 0.56f, 0.14f, 0.42f, 0.05f, body);
        }
        s.E(0.48f, 0.6f, 0.23f, 0.12f, body);
        s.P({{0.62f, 0.38f}, {0.66f, 0.22f}, {0.7f, 0.36f}}, deep);
        s.P({{0.74f, 0.36f}, {0.8f, 0.2f}, {0.82f, 0.38f}}, deep);
        s.C(0.72f, 0.46f, 0.12f, body);
        s.E(0.83f, 0.51f, 0.07f, 0.045f, fox ? kWhite : FromHsv(hue, 0.3f, 0.9f));
        s.C(0.895f, 0.5f, 0.02f, dark, false);
        Face(s, 0.7f, 0.45f, 0.1f, dark);
        headX = 0.72f;
        headTop = 0.3f;
        headW = 0.09f;
    } else if (kind == "shrine") {
        // A crumbling stone shrine with a small light burning in its niche: a prop, no face.
        const Rgba stone = FromHsv(30, 0.08f, 0.62f), worn = FromHsv(30, 0.1f, 0.45f), moss = FromHsv(100, 0.55f, 0.45f);
        s.R(0.22f, 0.8f, 0.78f, 0.9f, worn);
        s.R(0.3f, 0.46f, 0.7f, 0.8f, stone);
        s.P({{0.14f, 0.48f}, {0.5f, 0.24f}, {0.86f, 0.48f}}, worn);
        s.R(0.16f, 0.46f, 0.84f, 0.52f, stone);
        s.R(0.4f, 0.55f, 0.6f, 0.77f, FromHsv(30, 0.3f, 0.15f), false);
        s.E(0.5f, 0.68f, 0.1f, 0.1f, FromHsv(45, 0.7f, 1.0f, 90), false);
        s.C(0.5f, 0.69f, 0.035f, FromHsv(45, 0.8f, 1.0f), false);
        s.P({{0.47f, 0.69f}, {0.5f, 0.6f}, {0.53f, 0.69f}}, FromHsv(45, 0.8f, 1.0f), false);
        // Cracks and moss.
        s.L(0.64f, 0.52f, 0.6f, 0.62f, 0.012f, dark, false);
        s.L(0.6f, 0.62f, 0.66f, 0.7f, 0.012f, dark, false);
        s.E(0.3f, 0.47f, 0.08f, 0.025f, moss, false);
        s.E(0.33f, 0.8f, 0.06f, 0.02f, moss, false);
        s.E(0.68f, 0.8f, 0.05f, 0.018f, moss, false);
    } else if (kind == "signpost") {
        // A weathered wooden signpost, one board pointing each way: a prop, no face.
        const Rgba wood = FromHsv(28, 0.45f, 0.42f), board = FromHsv(32, 0.4f, 0.6f), moss = FromHsv(100, 0.55f, 0.45f);
        s.E(0.5f, 0.9f, 0.2f, 0.03f, FromHsv(100, 0.4f, 0.3f));
        s.R(0.46f, 0.22f, 0.54f, 0.9f, wood);
        s.P({{0.45f, 0.22f}, {0.5f, 0.16f}, {0.55f, 0.22f}}, wood);
        s.P({{0.28f, 0.3f}, {0.76f, 0.3f}, {0.85f, 0.36f}, {0.76f, 0.42f}, {0.28f, 0.42f}}, board);
        s.P({{0.72f, 0.5f}, {0.24f, 0.5f}, {0.15f, 0.56f}, {0.24f, 0.62f}, {0.72f, 0.62f}}, board);
        // Worn carvings nobody can read any more, a crack and moss.
        s.L(0.34f, 0.36f, 0.44f, 0.36f, 0.014f, dark, false);
        s.L(0.58f, 0.36f, 0.72f, 0.36f, 0.014f, dark, false);
        s.L(0.28f, 0.56f, 0.42f, 0.56f, 0.014f, dark, false);
        s.L(0.58f, 0.56f, 0.66f, 0.56f, 0.014f, dark, false);
        s.L(0.5f, 0.66f, 0.48f, 0.76f, 0.01f, dark, false);
        s.E(0.3f, 0.42f, 0.05f, 0.018f, moss, false);
        s.E(0.68f, 0.62f, 0.05f, 0.018f, moss, false);
        s.E(0.5f, 0.86f, 0.07f, 0.025f, moss, false);
    } else if (kind == "golem") {
        s.R(0.34f, 0.74f, 0.46f, 0.88f, deep);
        s.R(0.54f, 0.74f, 0.66f, 0.88f, deep);
        s.R(0.16f, 0.42f, 0.3f, 0.7f, deep);
        s.R(0.7f, 0.42f, 0.84f, 0.7f, deep);
        s.R(0.28f, 0.38f, 0.72f, 0.78f, body);
        s.R(0.38f, 0.16f, 0.62f, 0.38f, body);
        s.L(0.36f, 0.5f, 0.5f, 0.62f, 0.025f, accent, false);
        s.L(0.5f, 0.62f, 0.62f, 0.54f, 0.025f, accent, false);
        s.R(0.42f, 0.24f, 0.47f, 0.29f, FromHsv(45, 0.9f, 1.0f), false);
        s.R(0.53f, 0.24f, 0.58f, 0.29f, FromHsv(45, 0.9f, 1.0f), false);
        s.R(0.45f, 0.32f, 0.55f, 0.34f, dark, false);
        headTop = 0.16f;
    } else {  // a round creature with a sprout
        s.L(0.5f, 0.34f, 0.54f, 0.24f, 0.03f, FromHsv(120, 0.55f, 0.55f));
        s.E(0.6f, 0.24f, 0.07f, 0.035f, FromHsv(120, 0.55f, 0.65f));
        s.L(0.3f, 0.6f, 0.2f, 0.54f, 0.04f, body);
        s.L(0.7f, 0.6f, 0.8f, 0.54f, 0.04f, body);
        s.E(0.5f, 0.6f, 0.26f, 0.25f, body);
        s.C(0.42f, 0.5f, 0.05f, FromHsv(hue + shade, 0.25f, 1.0f), false);
        Face(s, 0.5f, 0.6f, 0.18f, dark, true);
        headTop = 0.33f;
        headW = 0.14f;
    }
    if (boss) CrownOn(s, headX, headTop, headW);
}

SDL_Surface* ToSurface(const Raster& raster, int width, int height, int super) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(std::string("artgen: cannot make a surface: ") + SDL_GetError());
    auto* out = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < super; ++dy)
                for (int dx = 0; dx < super; ++dx) {
                    const Rgba& p = raster.At(x * super + dx, y * super + dy);
                    r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
                }
            std::uint8_t* d = out + y * s->pitch + x * 4;
            d[0] = static_cast<std::uint8_t>(a ? r / a : 0);
            d[1] = static_cast<std::uint8_t>(a ? g / a : 0);
            d[2] = static_cast<std::uint8_t>(a ? b / a : 0);
            d[3] = static_cast<std::uint8_t>(a / (super * super));
        }
    }
    return s;
}

void Ground(Raster& r, float hue, float sat, float top, float bottom) {
    for (int y = 0; y < r.H(); ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(std::max(1, r.H() - 1));
        const Rgba c = FromHsv(hue, sat, top + (bottom - top) * t);
        for (int x = 0; x < r.W(); ++x) r.Plot(x, y, c);
    }
}

struct Drawing {
    Look look;
    std::string motif;
    float hue;
};

Drawing Choose(const std::string& key, const std::string& kind, Look look) {
    const std::string words = Words(key, kind);
    const unsigned h = Hash(Stem(key));
    float hue = 0;
    switch (look) {
        case Look::Icon: {
            // A bare "Intent/..." or "BuffIcon/..." key names its kind by its stem.
            std::string motif = Pick(IconMotifs(), words, h, nullptr, &hue);
            return {look, std::move(motif), hue};
        }
        case Look::Picture: {
            if (words.rfind("charm_", 0) == 0)
                if (const Motif* m = FindMotif(CharmMotifs(), words.substr(0, words.find(' ')))) return {look, m->symbol, m->hue};
            // A row's kind (a category, an ability list) comes before the key's own words.
            const Motif* m = FindMotif(PictureMotifs(), Lower(kind));
            if (!m) m = FindMotif(PictureMotifs(), words);
            if (m) return {look, m->symbol, m->hue};
            std::string motif = Pick(PictureMotifs(), words, h, nullptr, &hue);
            return {look, std::move(motif), hue};
        }
        case Look::Figure: {
            std::string motif = Pick(FigureMotifs(), words, h, "blob", &hue);
            return {look, std::move(motif), hue};
        }
        case Look::Backdrop: {
            std::string motif = Pick(BackdropMotifs(), words, h, "hills", &hue);
            return {look, std::move(motif), hue};
        }
    }
    return {look, "star", 0};
}

// The sun's centre, as shares of the stage's width and height: below the run's status bar (its top
// 7%), left of an event's choices even when the event's camera leans in, clear of the partner and of
// the scenes' titles, and within one of the picture's tiles (a magnified stage shows their seams).
constexpr float kSunX = 0.29f;
constexpr float kSunHeight = 0.31f;

void DrawBackdrop(Raster& r, const std::string& motif, const std::string& words, unsigned h) {
    const float W = static_cast<float>(r.W()), H = static_cast<float>(r.H());
    const bool rest = words.find("_rest") != std::string::npos;
    Sketch s;
    // Landscapes in a 1-wide frame; y runs to H / W.
    const float yMax = H / W;
    if (motif == "cave") {
        Ground(r, 265, 0.45f, 0.12f, 0.3f);
        for (int i = 0; i < 9; ++i) {
            const float x = 0.05f + 0.11f * static_cast<float>(i);
            const float len = 0.06f + 0.03f * static_cast<float>((h >> i) % 4u);
            s.P({{x - 0.04f, 0.0f}, {x + 0.04f, 0.0f}, {x, len}}, FromHsv(270, 0.35f, 0.22f), false);
        }
        s.R(0.0f, yMax * 0.72f, 1.0f, yMax, FromHsv(260, 0.35f, 0.18f), false);
        for (int i = 0; i < 5; ++i)
            s.C(0.15f + 0.17f * static_cast<float>(i), yMax * (0.3f + 0.08f * static_cast<float>((h >> (i * 2)) % 3u)), 0.006f,
                FromHsv(180, 0.6f, 1.0f), false);
        if (words.find("throne") != std::string::npos) {
            // The empty throne in the dark, no crown on it: a gold crown on the stage reads as a mark
            // of the screen's beside the boss, who wears its own.
            s.R(0.44f, yMax * 0.3f, 0.56f, yMax * 0.72f, FromHsv(280, 0.4f, 0.3f), false);
        }
    } else if (motif == "spires") {
        Ground(r, 220, 0.4f, 0.45f, 0.85f);
        s.C(kSunX, yMax * kSunHeight, 0.025f, FromHsv(45, 0.3f, 1.0f), false);
        for (int i = 0; i < 7; ++i) {
            const float x = 0.07f + 0.145f * static_cast<float>(i);
            const float top = yMax * (0.15f + 0.1f * static_cast<float>((h >> (i * 3)) % 4u));
            s.P({{x - 0.05f, yMax * 0.75f}, {x, top}, {x + 0.05f, yMax * 0.75f}}, FromHsv(225, 0.25f, 0.35f), false);
        }
        s.R(0.0f, yMax * 0.72f, 1.0f, yMax, FromHsv(210, 0.2f, 0.3f), false);
        // The top of the spires: one spire above the rest, in their own tone (a gold crown there would
        // read as a mark of the screen's).
        if (words.find("crown") != std::string::npos || words.find("top") != std::string::npos)
            s.P({{0.44f, yMax * 0.72f}, {0.5f, yMax * 0.04f}, {0.56f, yMax * 0.72f}}, FromHsv(225, 0.25f, 0.3f), false);
    } else if (motif == "well") {
        // The mossy old well in the dark of the woods, glimmering: right of the centre, where the
        // partner standing on the left faces it and the text box leaves its rim and roof in view.
        Ground(r, 225, 0.55f, 0.1f, 0.24f);
        for (int i = 0; i < 7; ++i) {
            const float x = 0.05f + 0.15f * static_cast<float>(i) + 0.02f * static_cast<float>((h >> i) % 3u);
            s.L(x, yMax * 0.8f, x, yMax * 0.3f, 0.018f, FromHsv(150, 0.35f, 0.12f), false);
            s.C(x, yMax * 0.3f, 0.05f, FromHsv(150, 0.4f, 0.14f), false);
        }
        s.R(0.0f, yMax * 0.76f, 1.0f, yMax, FromHsv(140, 0.45f, 0.16f), false);
        // A few far lamps of the wood.
        for (int i = 0; i < 4; ++i)
            s.C(0.12f + 0.25f * static_cast<float>(i), yMax * (0.4f + 0.05f * static_cast<float>((h >> (i * 2)) % 3u)), 0.004f,
                FromHsv(40, 0.6f, 1.0f), false);
        const float cx = 0.63f, rx = 0.06f, rim = yMax * 0.6f, base = yMax * 0.8f;
        const Rgba stone = FromHsv(215, 0.12f, 0.5f), joint = FromHsv(215, 0.2f, 0.3f), moss = FromHsv(100, 0.55f, 0.45f);
        const Rgba wood = FromHsv(25, 0.5f, 0.35f);
        // The glow rising from its mouth.
        for (int i = 0; i < 3; ++i)
            s.E(cx, rim - yMax * 0.03f, rx * (1.3f - 0.3f * static_cast<float>(i)), yMax * (0.1f - 0.025f * static_cast<float>(i)),
                FromHsv(170, 0.45f, 1.0f, static_cast<std::uint8_t>(30 + 25 * i)), false);
        // Posts and a little roof over it, a bucket on its rope.
        const float beam = rim - yMax * 0.2f;
        s.R(cx - rx - 0.006f, beam, cx - rx + 0.006f, rim + yMax * 0.02f, wood, false);
        s.R(cx + rx - 0.006f, beam, cx + rx + 0.006f, rim + yMax * 0.02f, wood, false);
        s.P({{cx - rx - 0.03f, beam + yMax * 0.01f}, {cx, beam - yMax * 0.09f}, {cx + rx + 0.03f, beam + yMax * 0.01f}}, FromHsv(20, 0.45f, 0.28f), false);
        s.L(cx - rx, beam + yMax * 0.015f, cx + rx, beam + yMax * 0.015f, 0.006f, wood, false);
        s.L(cx, beam + yMax * 0.015f, cx, rim - yMax * 0.08f, 0.002f, FromHsv(40, 0.3f, 0.6f), false);
        s.R(cx - 0.01f, rim - yMax * 0.08f, cx + 0.01f, rim - yMax * 0.05f, wood, false);
        // The stone drum: its body, its courses of stone, the dark mouth and the glimmer on the water.
        s.R(cx - rx, rim, cx + rx, base, stone, false);
        s.E(cx, base, rx, yMax * 0.02f, stone, false);
        for (int row = 1; row < 4; ++row) {
            const float y = rim + (base - rim) * static_cast<float>(row) / 4.0f;
            s.L(cx - rx, y, cx + rx, y, 0.002f, joint, false);
            for (int j = 0; j < 3; ++j) {
                const float x = cx - rx + 2.0f * rx * (static_cast<float>(j) + (row % 2 ? 0.33f : 0.66f)) / 3.0f;
                s.L(x, y, x, y - (base - rim) / 4.0f, 0.002f, joint, false);
            }
        }
        s.E(cx, rim, rx, yMax * 0.025f, FromHsv(215, 0.1f, 0.62f), false);
        s.E(cx, rim, rx * 0.82f, yMax * 0.017f, FromHsv(220, 0.5f, 0.08f), false);
        s.E(cx, rim + yMax * 0.003f, rx * 0.5f, yMax * 0.007f, FromHsv(170, 0.5f, 0.95f), false);
        // Moss over the rim and down its side.
        for (int i = 0; i < 7; ++i) {
            const float x = cx - rx + 2.0f * rx * static_cast<float>(i) / 6.0f;
            s.E(x, rim + yMax * 0.015f, 0.011f, yMax * (0.012f + 0.007f * static_cast<float>((h >> i) % 3u)), moss, false);
        }
        s.E(cx - rx * 0.55f, rim + yMax * 0.08f, 0.013f, yMax * 0.035f, moss, false);
        s.E(cx + rx * 0.6f, rim + yMax * 0.12f, 0.011f, yMax * 0.03f, moss, false);
    } else {  // hills
        Ground(r, 200, 0.45f, 0.95f, 0.75f);
        s.C(kSunX, yMax * kSunHeight, 0.03f, FromHsv(50, 0.6f, 1.0f), false);
        s.E(0.25f, yMax * 0.85f, 0.45f, yMax * 0.35f, FromHsv(110, 0.45f, 0.6f), false);
        s.E(0.8f, yMax * 0.9f, 0.5f, yMax * 0.4f, FromHsv(100, 0.5f, 0.5f), false);
        s.R(0.0f, yMax * 0.8f, 1.0f, yMax, FromHsv(95, 0.5f, 0.42f), false);
        if (words.find("gate") != std::string::npos) {
            s.R(0.4f, yMax * 0.35f, 0.45f, yMax * 0.8f, FromHsv(30, 0.2f, 0.5f), false);
            s.R(0.55f, yMax * 0.35f, 0.6f, yMax * 0.8f, FromHsv(30, 0.2f, 0.5f), false);
            s.R(0.38f, yMax * 0.3f, 0.62f, yMax * 0.37f, FromHsv(30, 0.2f, 0.5f), false);
        }
        for (int i = 0; i < 4; ++i) {
            const float x = 0.1f + 0.25f * static_cast<float>(i) + 0.03f * static_cast<float>((h >> i) % 3u);
            s.L(x, yMax * 0.8f, x, yMax * 0.7f, 0.012f, FromHsv(30, 0.5f, 0.35f), false);
            s.C(x, yMax * 0.66f, 0.03f, FromHsv(120, 0.5f, 0.4f), false);
        }
    }
    if (rest) {
        s.SetTransform(0.0f, 0.16f, {0.5f, 0.5f}, {0.0f, yMax * 0.78f - 0.5f});
        Symbol(s, "fire", FromHsv(22, 0.85f, 1.0f), FromHsv(45, 0.8f, 1.0f), FromHsv(20, 0.7f, 0.2f));
        s.ResetTransform();
    }
    s.Render(r, 0.0f, 0.0f, W, Rgba{}, 0.0f);
}

// A character's outfit by its words: the night garb in blue with stars, the mantle in moss, the
// lamplighter's amber coat with its lantern; empty for the everyday clothes and for creatures (a moss
// crab keeps its shell, a lamp moth its wings).
std::string Outfit(const std::string& motif, const std::string& words) {
    if (motif != "witch" && motif != "broch" && motif != "merchant") return {};
    if (words.find("star") != std::string::npos) return "stars";
    if (words.find("moss") != std::string::npos) return "moss";
    if (words.find("lamp") != std::string::npos) return "lamp";
    return {};
}

SDL_Surface* DrawKey(const std::string& key, const std::string& kind, Look look, int width, int height) {
    // Stages are drawn at the screen's size (magnified pictures show seams), so without supersampling.
    const int super = look == Look::Backdrop ? 1 : kSuper;
    Raster r(width * super, height * super);
    const Drawing d = Choose(key, kind, look);
    const unsigned h = Hash(Stem(key));
    const float W = static_cast<float>(r.W()), H = static_cast<float>(r.H());
    const float side = std::min(W, H);
    const float ox = (W - side) / 2.0f, oy = (H - side) / 2.0f;
    const Rgba dark = FromHsv(d.hue, 0.7f, 0.25f);
    Sketch s;
    switch (look) {
        case Look::Icon: {
            if (d.motif == "stamp") {
                // Ink on paper: no badge under it and no outline round it.
                Symbol(s, "stamp", FromHsv(d.hue, 0.85f, 0.8f), kWhite, dark);
                s.Render(r, ox, oy, side, dark, 0.0f);
                break;
            }
            if (d.motif == "box") {
                // A prop on the stage: the chest in wood and brass, no badge under it.
                Symbol(s, "chest", FromHsv(25, 0.6f, 0.6f), FromHsv(d.hue, 0.75f, 0.95f), FromHsv(20, 0.7f, 0.2f));
                s.Render(r, ox, oy, side, FromHsv(20, 0.7f, 0.2f), 0.015f);
                break;
            }
            if (d.motif == "ring") {
                // The selection ring stays open: what it rings shows through.
                Symbol(s, "ring", FromHsv(d.hue, 0.7f, 1.0f), kWhite, dark);
                s.Render(r, ox, oy, side, dark, 0.02f);
                break;
            }
            s.C(0.5f, 0.5f, 0.48f, FromHsv(d.hue, 0.7f, 0.3f), false);
            s.C(0.5f, 0.5f, 0.42f, FromHsv(d.hue, 0.65f, 0.8f), false);
            s.SetTransform(0.0f, 0.62f);
            Symbol(s, d.motif, kWhite, FromHsv(d.hue, 0.35f, 1.0f), dark);
            s.ResetTransform();
            s.Render(r, ox, oy, side, dark, 0.018f);
            break;
        }
        case Look::Picture: {
            const float hue = d.hue + static_cast<float>(h % 24u) - 12.0f;
            Ground(r, hue, 0.5f, 0.9f, 0.6f);
            // A few soft motes give each picture of one kind its own look.
            Sketch motes;
            for (int i = 0; i < 5; ++i) {
                const unsigned bits = h >> (i * 5);
                motes.C(0.1f + 0.8f * static_cast<float>(bits % 17u) / 16.0f, 0.1f + 0.8f * static_cast<float>((bits >> 2) % 13u) / 12.0f,
                        0.04f + 0.02f * static_cast<float>(bits % 3u), FromHsv(hue + 30.0f, 0.3f, 1.0f, 120), false);
            }
            motes.Render(r, 0.0f, 0.0f, std::max(W, H), dark, 0.0f);
            const float inner = side * 0.82f;
            s.SetTransform(static_cast<float>(h % 21u) - 10.0f);
            Symbol(s, d.motif, kWhite, FromHsv(hue, 0.45f, 1.0f), dark);
            s.Render(r, (W - inner) / 2.0f, (H - inner) / 2.0f, inner, dark, 0.02f);
            Sketch frame;
            const float b = std::max(2.0f * static_cast<float>(super), side / 32.0f) / W;
            const float yMax = H / W;
            const Rgba edge = FromHsv(hue, 0.7f, 0.35f);
            frame.R(0, 0, 1, b, edge, false).R(0, yMax - b, 1, yMax, edge, false).R(0, 0, b, yMax, edge, false).R(1 - b, 0, 1, yMax, edge, false);
            frame.Render(r, 0.0f, 0.0f, W, dark, 0.0f);
            break;
        }
        case Look::Figure: {
            const std::string words = Words(key, kind);
            const bool boss = words.find("boss") != std::string::npos;
            const std::string outfit = Outfit(d.motif, words);
            const bool stars = outfit == "stars", moss = outfit == "moss", lamp = outfit == "lamp";
            Figure(s, d.motif, stars ? 225.0f : moss ? 105.0f : lamp ? 25.0f : d.hue, h, boss);
            if (stars) {
                for (const Pt p : {Pt{0.44f, 0.56f}, Pt{0.57f, 0.7f}, Pt{0.6f, 0.52f}}) {
                    s.SetTransform(0.0f, 0.11f, {0.5f, 0.5f}, {p.x - 0.5f, p.y - 0.5f});
                    Symbol(s, "star", FromHsv(50, 0.7f, 1.0f), kWhite, dark);
                }
                s.ResetTransform();
            }
            if (moss) {
                s.P({{0.34f, 0.46f}, {0.66f, 0.46f}, {0.74f, 0.72f}, {0.26f, 0.72f}}, FromHsv(100, 0.55f, 0.45f));
                for (float x : {0.3f, 0.4f, 0.5f, 0.6f, 0.7f}) s.C(x, 0.72f, 0.045f, FromHsv(90, 0.6f, 0.6f), false);
            }
            if (lamp) {
                // An amber coat open down the front, and a lit lantern held out at the side.
                s.P({{0.36f, 0.46f}, {0.64f, 0.46f}, {0.72f, 0.76f}, {0.28f, 0.76f}},
                    FromHsv(36, 0.85f, 0.95f));
                s.P({{0.48f, 0.46f}, {0.52f, 0.46f}, {0.55f, 0.76f}, {0.45f, 0.76f}}, FromHsv(20, 0.6f, 0.3f),
                    false);
                s.L(0.74f, 0.5f, 0.78f, 0.56f, 0.015f, dark, false);
                s.SetTransform(0.0f, 0.2f, {0.5f, 0.5f}, {0.28f, 0.16f});
                Symbol(s, "lantern", kWhite, FromHsv(45, 0.6f, 1.0f), dark);
                s.ResetTransform();
            }
            s.Render(r, ox, oy, side, dark, 0.015f);
            break;
        }
        case Look::Backdrop:
            DrawBackdrop(r, d.motif, Words(key, kind), h);
            break;
    }
    return ToSurface(r, width, height, super);
}

std::set<std::string> CatalogueKeys(const std::filesystem::path& file, std::vector<std::string>& skipped) {
    std::set<std::string> keys;
    if (file.empty() || !std::filesystem::exists(file)) return keys;
    std::ifstream in(file);
    const Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("entries") || !json["entries"].is_array()) {
        skipped.push_back("artgen: cannot read the catalogue " + file.string() + "; no keys left out");
        return keys;
    }
    for (const auto& e : json["entries"]) {
        if (e.is_object() && e.contains("key") && e["key"].is_string()) keys.insert(e["key"].get<std::string>());
    }
    return keys;
}

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The row's kind: the named fields' texts joined by spaces (a list field stays as it is).
std::string KindOf(const Json& row, const std::string& fields) {
    std::string kind;
    std::size_t start = 0;
    while (start <= fields.size() && !fields.empty()) {
        const std::size_t comma = fields.find(',', start);
        const std::string name = fields.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (row.contains(name) && row[name].is_string()) kind += (kind.empty() ? "" : " ") + row[name].get<std::string>();
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return kind;
}

}  // namespace

unsigned Hash(const std::string& text) {
    unsigned h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string MotifOf(const std::string& key, const std::string& kind, Look look) {
    const std::string motif = Choose(key, kind, look).motif;
    const std::string outfit = look == Look::Figure ? Outfit(motif, Words(key, kind)) : std::string();
    return outfit.empty() ? motif : motif + "+" + outfit;
}

// The stage loader puts a stage picture together from this many tiles a side.
constexpr int kStageTiles = 4;

const std::vector<ImageField>& DefaultFields() {
    static const std::vector<ImageField> fields = {
        {"Card", "Image", 256, 192, Look::Picture, "Category"},
        {"Charm", "Image", 128, 128, Look::Picture, "AbilityID"},
        {"SpecialCard", "Image", 256, 192, Look::Figure},
        {"SpecialCard", "IconAddress", 96, 96, Look::Figure},
        // The familiar's model on the field.
        {"SpecialCard", "ModelAddress", 256, 256, Look::Figure},
        {"Enemy", "Prefab", 256, 256, Look::Figure, "Category,Rank"},
        {"Enemy", "Icon", 128, 128, Look::Figure, "Category,Rank"},
        {"Character", "Icon", 128, 128, Look::Figure},
        {"Costume", "Prefab", 256, 256, Look::Figure, "CharacterID"},
        // A costume's icon wears its model's outfit (the model's key names it).
        {"Costume", "Icon", 128, 128, Look::Figure, "CharacterID,Prefab"},
        {"CostumeSet", "Prefab", 256, 256, Look::Figure, "CharacterID"},
        {"ShopChara", "Prefab", 256, 256, Look::Figure, "CharacterID"},
        {"Glossary", "Icon", 64, 64, Look::Icon},
        // The character book's icons and models, and the story gallery's thumbnails.
        {"CharaBook", "Icon", 128, 128, Look::Figure},
        {"CharaBook", "Model", 256, 256, Look::Figure},
        {"Story", "Thumbnail", 320, 180, Look::Backdrop},
        // The map's partner and boss markers.
        {"Character", "MapCH", 128, 128, Look::Figure},
        {"MapBoss", "Image", 160, 160, Look::Figure, "ID"},
        // The stages of the battle and node scenes, by background ID (the rest's variant beside it).
        {"Battle", "Background", 1920, 1080, Look::Backdrop, "", "BattleBG/Picture/", ".png", kStageTiles},
        {"Mission", "Background", 1920, 1080, Look::Backdrop, "", "BattleBG/Picture/", ".png", kStageTiles},
        {"Mission", "Background", 1920, 1080, Look::Backdrop, "", "BattleBG/Picture/", "_rest.png", kStageTiles},
    };
    return fields;
}

const std::vector<std::string>& DefaultIconKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list;
        for (const char* kind : {"AddCard", "ArmorPenetration", "Attack", "Buff", "Charge", "Cure", "Debuff", "Escape",
                                 "Heal", "LifeDrain", "None", "Protection", "Release", "Sacrifice", "SelfDestruction",
                                 "Steal", "Summon"})
            list.push_back(std::string("NextEventIcon/Next_") + kind + ".png");
        // The map's node badges by kind, the cleared mark and the selection ring.
        for (const char* kind : {"Start", "Battle", "EliteBattle", "BossBattle", "Event", "Treasure", "Shop", "Rest",
                                 "Clear", "Failed", "Cleared", "Ring"})
            list.push_back(std::string("MapNode/Icon_") + kind + ".png");
        list.push_back("BattleUI/BossMark.png");
        // The reward buttons' kinds.
        for (const char* kind : {"Money", "Card", "Charm", "SpecialCard"})
            list.push_back(std::string("RewardIcon/Icon_") + kind + ".png");
        // The commission board's panel kinds and its new and cleared badges.
        for (const char* name : {"Icon_Normal", "Icon_Important", "Badge_New", "Badge_Clear"})
            list.push_back(std::string("CommissionIcon/") + name + ".png");
        return list;
    }();
    return keys;
}

const std::vector<CodeKey>& DefaultCodeKeys() {
    static const std::vector<CodeKey> keys = {
        // The stage a scene without a background ID stands on, and its rest variant.
        {"BattleBG/Picture/harrowmere.png", Look::Backdrop, 1920, 1080, kStageTiles},
        {"BattleBG/Picture/harrowmere_rest.png", Look::Backdrop, 1920, 1080, kStageTiles},
        // The home's stage behind its two characters.
        {"BattleBG/Picture/home.png", Look::Backdrop, 1920, 1080, kStageTiles},
        // The enemy list's icon for an enemy without one.
        {"EnemyIcon/EN_orange_normal01.png", Look::Figure, 128, 128},
        // The box the treasure scene opens.
        {"Treasure/TreasureBox.png", Look::Icon, 256, 256},
        // The stamp on a cleared commission's detail.
        {"CommissionIcon/Stamp_Clear.png", Look::Icon, 192, 192},
    };
    return keys;
}

Result Generate(const Options& options) {
    Result result;
    const auto taken = CatalogueKeys(options.existingCatalogue, result.skipped);

    struct Wanted {
        int width, height;
        Look look;
        std::string kind;
        int tiles = 1;
    };
    // Key -> size, first field wins; std::map keeps the fragment in a stable order.
    std::map<std::string, Wanted> wanted;
    for (const auto& field : options.fields) {
        const auto file = options.masterDir / (field.table + ".json");
        std::ifstream in(file);
        if (!in) {
            result.skipped.push_back("artgen: no table " + file.string() + "; its " + field.field + " keys skipped");
            continue;
        }
        const Json rows = Json::parse(in, nullptr, false);
        if (rows.is_discarded() || !rows.is_array()) {
            result.skipped.push_back("artgen: " + file.string() + " is not a list of records; skipped");
            continue;
        }
        for (const auto& row : rows) {
            if (!row.is_object() || !row.contains(field.field)) continue;
            const auto& value = row[field.field];
            if (value.is_null()) continue;  // no picture wanted
            if (!value.is_string()) {
                result.skipped.push_back("artgen: " + field.table + "." + field.field + " holds no text; skipped");
                continue;
            }
            if (value.get<std::string>().empty()) continue;  // no picture wanted
            const auto key = field.prefix + value.get<std::string>() + field.suffix;
            if (const auto problem = Engine::AssetKeys::Problem(key); !problem.empty()) {
                result.skipped.push_back("artgen: " + field.table + "." + field.field + " key '" + key +
                                         "' is unusable (" + problem + "); skipped");
                continue;
            }
            if (taken.contains(key)) continue;
            wanted.emplace(key, Wanted{field.width, field.height, field.look, KindOf(row, field.kindField), std::max(1, field.tiles)});
        }
    }
    if (!options.stageSettings.empty()) {
        std::ifstream in(options.stageSettings);
        const Json settings = in ? Json::parse(in, nullptr, false) : Json();
        if (!settings.is_object()) {
            result.skipped.push_back("artgen: cannot read the stage settings " + options.stageSettings.string() + "; skipped");
        } else {
            struct List {
                const char* name;
                Wanted size;
            };
            const List lists[] = {{"m_backgroundData", {1920, 1080, Look::Backdrop, {}, kStageTiles}},
                                  {"m_eventBackground2dData", {1920, 1080, Look::Backdrop, {}, kStageTiles}},
                                  {"m_characterData", {256, 256, Look::Figure, {}, 1}},
                                  {"m_iconData", {options.iconSize, options.iconSize, Look::Icon, {}, 1}}};
            for (const auto& list : lists) {
                if (!settings.contains(list.name) || !settings[list.name].is_array()) continue;
                for (const auto& entry : settings[list.name]) {
                    if (!entry.is_object() || !entry.contains("m_prefab") || !entry["m_prefab"].is_string()) continue;
                    std::string key = entry["m_prefab"].get<std::string>();
                    if (key.empty()) continue;
                    // A stage is named without its extension, as the battle's "BattleBG/Picture/" + ID + ".png".
                    if (list.size.look == Look::Backdrop && !EndsWith(key, ".png")) key += ".png";
                    if (const auto problem = Engine::AssetKeys::Problem(key); !problem.empty()) {
                        result.skipped.push_back("artgen: stage settings key '" + key + "' is unusable (" + problem + "); skipped");
                        continue;
                    }
                    if (taken.contains(key)) continue;
                    Wanted size = list.size;
                    if (entry.contains("m_name") && entry["m_name"].is_string()) size.kind = entry["m_name"].get<std::string>();
                    wanted.emplace(key, size);
                }
            }
        }
    }
    for (const auto& key : options.iconKeys) {
        if (Engine::AssetKeys::Problem(key).empty() && !taken.contains(key))
            wanted.emplace(key, Wanted{options.iconSize, options.iconSize, Look::Icon, {}, 1});
    }
    for (const auto& code : options.codeKeys) {
        if (Engine::AssetKeys::Problem(code.key).empty() && !taken.contains(code.key))
            wanted.emplace(code.key, Wanted{code.width, code.height, code.look, {}, std::max(1, code.tiles)});
    }

    Json entries = Json::array();
    auto save = [&](SDL_Surface* surface, const std::string& key, const std::string& path, const std::filesystem::path& out) {
        std::filesystem::create_directories(out.parent_path());
        const int saved = IMG_SavePNG(surface, out.string().c_str());
        if (saved != 0) throw std::runtime_error("artgen: cannot write " + out.string() + ": " + IMG_GetError());
        result.images.push_back({key, path, surface->w, surface->h});
        entries.push_back({{"key", key}, {"type", "Sprite"}, {"path", path}, {"labels", {"Generated"}}});
    };
    for (const auto& [key, size] : wanted) {
        const std::string path = EndsWith(key, ".png") ? key : key + ".png";
        // A tiled picture's keys, in reading order: one per tile, none for the whole.
        std::vector<std::string> keys;
        if (size.tiles > 1) {
            const std::string stem = path.substr(0, path.size() - 4);
            for (int row = 0; row < size.tiles; ++row)
                for (int column = 0; column < size.tiles; ++column)
                    keys.push_back(stem + "/" + std::to_string(row) + "_" + std::to_string(column) + ".png");
        } else {
            keys.push_back(key);
        }
        std::vector<std::filesystem::path> outs;
        try {
            for (const auto& k : keys)
                outs.push_back(Engine::AssetKeys::ResolveUnder(options.outDir, EndsWith(k, ".png") ? k : k + ".png"));
        } catch (const std::exception& e) {
            result.skipped.push_back("artgen: key '" + key + "' cannot be written: " + e.what() + "; skipped");
            continue;
        }
        SDL_Surface* surface = DrawKey(key, size.kind, size.look, size.width, size.height);
        try {
            if (size.tiles == 1) {
                save(surface, key, path, outs[0]);
            } else {
                const int tw = size.width / size.tiles, th = size.height / size.tiles;
                for (std::size_t i = 0; i < keys.size(); ++i) {
                    const int row = static_cast<int>(i) / size.tiles, column = static_cast<int>(i) % size.tiles;
                    SDL_Surface* tile = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_RGBA32);
                    if (!tile) throw std::runtime_error(std::string("artgen: cannot make a surface: ") + SDL_GetError());
                    SDL_Rect from{column * tw, row * th, tw, th};
                    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
                    SDL_BlitSurface(surface, &from, tile, nullptr);
                    try {
                        save(tile, keys[i], keys[i], outs[i]);
                    } catch (...) {
                        SDL_FreeSurface(tile);
                        throw;
                    }
                    SDL_FreeSurface(tile);
                }
            }
        } catch (...) {
            SDL_FreeSurface(surface);
            throw;
        }
        SDL_FreeSurface(surface);
    }

    std::filesystem::create_directories(options.outDir);
    const auto fragment = options.outDir / kFragmentFile;
    // Written whole to a side file first so a failed run never leaves half a catalogue.
    const auto partial = options.outDir / (std::string(kFragmentFile) + ".part");
    {
        std::ofstream out(partial, std::ios::trunc);
        out << Json{{"entries", entries}}.dump(1) << '\n';
        if (!out) throw std::runtime_error("artgen: cannot write " + partial.string());
    }
    std::filesystem::rename(partial, fragment);
    return result;
}

}  // namespace Zelt::Tools::ArtGen
