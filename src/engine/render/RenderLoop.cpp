/*
 * Draws an application's frames and turns them into PNG files or PNG bytes. Step runs at the frame
 * loop's render step: it draws the window, draws once for waiting captures and writes the
 * screenshots due; EndOfFrame then completes the captures with the bytes Step left in m_drawn, or
 * draws them itself if there are none for this frame. Screenshots and captures share one offscreen
 * renderer, and PNG encoding for captures goes through an SDL stream that writes into a byte
 * vector. IdleFrames reads the same lists to tell the frame loop how far it may skip.
 */
#include "engine/render/RenderLoop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <exception>

#include "engine/render/ParticleGraph.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"

namespace Zelt::Engine {

RenderLoop::RenderLoop() : m_sprites(std::make_shared<SpriteCache>()) {}

// Defaulted here rather than in the header, which only forward-declares SoftwareRenderer: the
// unique_ptr member needs the complete type to delete it.
RenderLoop::~RenderLoop() = default;

// Several requests may name the same frame, and Step then takes them all. A frame already past is
// accepted but never matches, so it stays pending until ReportMissed.
void RenderLoop::ScheduleScreenshot(int frame, std::string path) {
    if (frame < 1) throw ArgumentOutOfRangeError("A screenshot's frame must be at least 1.");
    if (path.empty()) throw ArgumentError("A screenshot needs a file path.");
    m_pending.push_back({frame, std::move(path)});
}

Connection RenderLoop::Hook() {
    // A running game loads pictures by key even when nothing is drawn.
    RenderAssets::EnsureRegistered();
    ParticleAssets::EnsureRegistered();
    m_renderHook = FrameLoop::AddHook(FrameStep::Render, [this] { Step(); }, [this] { return IdleFrames(); });
    m_endHook = FrameLoop::AddHook(FrameStep::EndOfFrame, [this] { EndOfFrame(); },
                                   [this] { return m_captures.empty() ? kIdleForever : 0; });
    // Counts live connections. Each Hook() replaces the two hooks, so an older connection ending
    // must leave them alone; the last one to go disposes them.
    ++m_hookUsers;
    return Connection([this] {
        if (--m_hookUsers > 0) return;
        m_renderHook.Dispose();
        m_endHook.Dispose();
    });
}

int RenderLoop::IdleFrames() const {
    if (m_window || !m_captures.empty()) return 0;
    // Headless, nothing is drawn until the next screenshot's frame.
    const int next = Time::FrameCount() + 1;
    int idle = kIdleForever;
    for (const auto& request : m_pending) {
        // With FrameCount() at 10 and a request for frame 15, next is 11 and idle is 4: frames 11
        // to 14 may be skipped and 15 is drawn. Requests for past frames are left out, or they
        // would give a negative count.
        if (request.frame >= next) idle = std::min(idle, request.frame - next);
    }
    return idle;
}

void RenderLoop::Step() {
    // Only a run that will draw asks for pictures: plain headless runs (tests) stay free of loads.
    if (m_window || !m_pending.empty() || !m_captures.empty()) m_sprites->Prefetch();
    if (m_window) m_window->Draw();
    // Forgets the picture of an earlier frame first, so that a failed draw below leaves -1 and
    // EndOfFrame knows it has no bytes to use.
    m_drawnFrame = -1;
    m_drawn.clear();
    if (!m_captures.empty()) {
        try {
            m_drawn = DrawPng();
            m_drawnFrame = Time::FrameCount();
        } catch (const std::exception&) {
            // EndOfFrame tries again and reports.
        }
    }
    const int frame = Time::FrameCount();
    std::vector<ScreenshotRequest> due;
    // The due requests leave m_pending before any is drawn, so a failed one is logged once and not
    // tried again, and a request scheduled while drawing cannot disturb the loop over them.
    std::erase_if(m_pending, [&](const ScreenshotRequest& r) {
        if (r.frame != frame) return false;
        due.push_back(r);
        return true;
    });
    for (const auto& request : due) Screenshot(request.path);
}

// Compares the size the renderer wants now with that of the surface it holds, and drops it on a
// mismatch. The reference returned is therefore good only until a later call that remakes the
// renderer.
SoftwareRenderer& RenderLoop::Offscreen() {
    if (m_offscreen) {
        const Vector2 size = m_offscreen->TargetSize();
        SDL_Surface* surface = m_offscreen->Surface();
        if (!surface || static_cast<float>(surface->w) != size.x || static_cast<float>(surface->h) != size.y) {
            m_offscreen.reset();
        }
    }
    if (!m_offscreen) m_offscreen = std::make_unique<SoftwareRenderer>(m_sprites);
    return *m_offscreen;
}

// Both ways of failing, SavePng returning false and a thrown exception, end in the one error log
// below.
bool RenderLoop::Screenshot(const std::string& path) {
    std::string error;
    try {
        SoftwareRenderer& renderer = Offscreen();
        renderer.Draw();
        if (renderer.SavePng(path, error)) {
            Log::Info("Screenshot written: " + LogEscape(path));
            return true;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    Log::Error("Cannot write the screenshot '" + LogEscape(path) + "': " + LogEscape(error));
    return false;
}

namespace {

// An SDL stream that appends what is written to a byte vector.
SDL_RWops* VectorWriter(std::vector<std::uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->hidden.unknown.data2 = nullptr;  // the position, as an offset
    rw->size = [](SDL_RWops* ops) -> Sint64 { return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1)->size());
        const auto at = static_cast<Sint64>(reinterpret_cast<std::intptr_t>(ops->hidden.unknown.data2));
        // A position past the end is accepted; the vector grows only when something is written
        // there.
        const Sint64 to = whence == RW_SEEK_SET ? offset : whence == RW_SEEK_CUR ? at + offset : size + offset;
        if (to < 0) return -1;
        ops->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::intptr_t>(to));
        return to;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
        auto& bytes = *static_cast<std::vector<std::uint8_t>*>(ops->hidden.unknown.data1);
        const auto at = static_cast<std::size_t>(reinterpret_cast<std::intptr_t>(ops->hidden.unknown.data2));
        const std::size_t n = size * count;
        // Grows by what is missing and overwrites the rest: with 10 bytes held, writing 4 at
        // offset 8 resizes to 12, replaces two bytes and adds two. A gap left by a seek is filled
        // with zeros.
        if (bytes.size() < at + n) bytes.resize(at + n);
        std::copy_n(static_cast<const std::uint8_t*>(data), n, bytes.begin() + static_cast<std::ptrdiff_t>(at));
        ops->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::intptr_t>(at + n));
        return count;
    };
    rw->close = [](SDL_RWops* ops) -> int {
        // Frees the stream alone; the vector belongs to the caller.
        SDL_FreeRW(ops);
        return 0;
    };
    return rw;
}

std::vector<std::uint8_t> EncodePngOf(SDL_Surface* surface) {
    std::vector<std::uint8_t> bytes;
    SDL_RWops* rw = VectorWriter(bytes);
    if (!rw) throw InvalidOperationError(std::string("Cannot encode PNG: ") + SDL_GetError());
    // The 1 makes SDL_image close the stream, so rw must not be used or freed after this call.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) throw InvalidOperationError(std::string("Cannot encode PNG: ") + IMG_GetError());
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Texture& texture) { return EncodePngOf(texture.Surface()); }

std::vector<std::uint8_t> RenderLoop::DrawPng() {
    SoftwareRenderer& renderer = Offscreen();
    renderer.Draw();
    return EncodePngOf(renderer.Surface());
}

Task<std::vector<std::uint8_t>> RenderLoop::CapturePngAsync(CancellationToken ct) {
    auto capture = std::make_unique<Capture>();
    Task<std::vector<std::uint8_t>> task = capture->completion.Task();
    // A token cancelled beforehand ends the task without entering m_captures, so it causes no
    // drawing.
    if (ct.IsCancellationRequested()) {
        capture->completion.TrySetCanceled(ct);
        return task;
    }
    capture->id = ++m_nextCapture;
    const std::uint64_t id = capture->id;
    // The captures are held by unique_ptr, so this address stays the same when the vector grows.
    Capture* raw = capture.get();
    m_captures.push_back(std::move(capture));
    raw->cancel = ct.Register([this, id, ct] {
        // Looked up by id, since EndOfFrame may have taken the capture out already; then there is
        // nothing left to cancel. It is erased before it completes, so code resumed by the
        // completion finds the list already updated.
        auto it = std::find_if(m_captures.begin(), m_captures.end(), [&](const auto& c) { return c->id == id; });
        if (it == m_captures.end()) return;
        auto cancelled = std::move(*it);
        m_captures.erase(it);
        cancelled->completion.TrySetCanceled(ct);
    });
    return task;
}

void RenderLoop::EndOfFrame() {
    if (m_captures.empty()) return;
    // Moved out first: a resumed awaiter may ask for the next capture.
    auto due = std::move(m_captures);
    m_captures.clear();
    std::vector<std::uint8_t> bytes;
    std::exception_ptr error;
    // Reuses Step's picture, also for captures asked later in the same frame. Without one, as when
    // the first capture came after Step, the frame is drawn now.
    if (m_drawnFrame == Time::FrameCount()) {
        bytes = std::move(m_drawn);
    } else {
        try {
            bytes = DrawPng();
        } catch (const std::exception& e) {
            Log::Error(std::string("Cannot capture the frame as PNG: ") + e.what());
            // Kept so that one failed drawing faults every capture waiting for it.
            error = std::current_exception();
        }
    }
    m_drawnFrame = -1;
    m_drawn.clear();
    for (auto& capture : due) {
        // Ends the registration before completing, so the token no longer calls back for a capture
        // that is done.
        capture->cancel.Dispose();
        if (error) {
            capture->completion.TrySetException(error);
        } else {
            capture->completion.TrySetResult(bytes);
        }
    }
}

void RenderLoop::ReportMissed(int lastFrame) {
    for (const auto& r : m_pending) {
        Log::Warning("The screenshot '" + r.path + "' of frame " + std::to_string(r.frame) +
                     " was not taken: the run ended at frame " + std::to_string(lastFrame) + ".");
    }
    m_pending.clear();
}

}  // namespace Zelt::Engine
