/*
 * Checks that the render loop turns a finished frame into PNG bytes and delivers them through
 * tasks. A request waits until the end of the current frame step, after the end-of-frame hooks
 * have run, and requests waiting together get the same picture. Cancelling settles a waiting task
 * at once and leaves its neighbours alone. The bytes are decoded again through SDL, so the checks
 * are made on real pixels and not on the encoder's own view of them.
 */
#include <cstdint>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/RenderLoop.h"
#include "engine/render/Texture.h"
#include "engine/scene/FrameLoop.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::Engine::Test {
namespace {

// PNG bytes decoded to RGBA.
class DecodedPng {
public:
    // The memory stream does not copy the bytes, so they must live until the load returns; the
    // final 1 makes the load close the stream. If decoding fails, the surface stays null, and
    // callers must check Surface() before using AtScreen.
    explicit DecodedPng(const std::vector<std::uint8_t>& bytes) {
        if (SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1)) {
            // This format stores red, green, blue, alpha in that byte order on any machine, which
            // is what lets AtScreen index the bytes directly. The converted surface is a new one,
            // so the loaded one is freed straight after.
            m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~DecodedPng() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    // The surface is owned through a raw pointer, so a copy would free it twice.
    DecodedPng(const DecodedPng&) = delete;
    DecodedPng& operator=(const DecodedPng&) = delete;

    SDL_Surface* Surface() const { return m_surface; }
    // A point of the UI screen (origin bottom-left).
    Color AtScreen(int x, int y) const {
        // Surface rows start at the top while y counts from the bottom: in a picture 100 high, y =
        // 50 is row 49. The step between rows is the pitch in bytes, which may be more than width
        // × 4.
        const auto* p = static_cast<const Uint8*>(m_surface->pixels) +
                        static_cast<std::ptrdiff_t>(m_surface->h - 1 - y) * m_surface->pitch + x * 4;
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }

private:
    SDL_Surface* m_surface = nullptr;
};

class CaptureTest : public RenderTest {
protected:
    RenderLoop& Loop() { return app.App().Render(); }
};

TEST_F(CaptureTest, CompletesAtTheEndOfTheFrameWithItsPixels) {
    // Covers the left half of the 200 × 100 picture, so x = 50 is green and x = 150 is the black
    // background.
    ColorBox("Box", *canvas, {0, 0, 100, 100}, Color(0.0f, 1.0f, 0.0f, 1.0f));
    auto task = Loop().CapturePngAsync();
    auto other = Loop().CapturePngAsync();
    std::vector<TaskStatus> seen;
    Connection render = FrameLoop::AddHook(FrameStep::Render, [&] { seen.push_back(task.Status()); });
    Connection end = FrameLoop::AddHook(FrameStep::EndOfFrame, [&] { seen.push_back(task.Status()); });
    EXPECT_FALSE(task.IsDone());
    app.StepFrames(1);
    // Still pending even in the end-of-frame hook: the capture is taken after those hooks, within
    // the same StepFrames call.
    EXPECT_EQ(seen, (std::vector<TaskStatus>{TaskStatus::Pending, TaskStatus::Pending}));
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    ASSERT_EQ(other.Status(), TaskStatus::Succeeded);
    const std::vector<std::uint8_t> bytes = task.Result();
    EXPECT_EQ(other.Result(), bytes);
    DecodedPng png(bytes);
    ASSERT_NE(png.Surface(), nullptr) << SDL_GetError();
    EXPECT_EQ(png.Surface()->w, 200);
    EXPECT_EQ(png.Surface()->h, 100);
    EXPECT_TRUE(SameColor(png.AtScreen(50, 50), Color(0.0f, 1.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(SameColor(png.AtScreen(150, 50), Color(0.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(app.Log().Lines(LogLevel::Error).empty());
}

TEST_F(CaptureTest, ACancelledCaptureEndsCancelledAndLeavesTheOthers) {
    CancellationTokenSource early;
    early.Cancel();
    auto already = Loop().CapturePngAsync(early.Token());
    // A token cancelled beforehand gives a task that is already finished, with no frame needed.
    EXPECT_EQ(already.Status(), TaskStatus::Canceled);

    CancellationTokenSource cts;
    auto cancelled = Loop().CapturePngAsync(cts.Token());
    auto kept = Loop().CapturePngAsync();
    cts.Cancel();
    // Cancelling settles the task immediately. The frame that follows must not turn it into a
    // success, hence the same check again after it.
    EXPECT_EQ(cancelled.Status(), TaskStatus::Canceled);
    EXPECT_FALSE(kept.IsDone());
    app.StepFrames(1);
    EXPECT_EQ(cancelled.Status(), TaskStatus::Canceled);
    EXPECT_EQ(kept.Status(), TaskStatus::Succeeded);
    // Cancelling after completion changes nothing.
    CancellationTokenSource late;
    auto done = Loop().CapturePngAsync(late.Token());
    app.StepFrames(1);
    late.Cancel();
    EXPECT_EQ(done.Status(), TaskStatus::Succeeded);
    EXPECT_TRUE(app.Log().Lines(LogLevel::Error).empty());
}

TEST_F(CaptureTest, ACaptureAskedAtTheEndOfAFrameTakesThatFrame) {
    Task<std::vector<std::uint8_t>> task;
    bool asked = false;
    Connection end = FrameLoop::AddHook(FrameStep::EndOfFrame, [&] {
        // The exchange makes only the first run of the hook ask for a capture. Since pending
        // requests are served after the hooks, this one is still met in the same step.
        if (!std::exchange(asked, true)) task = Loop().CapturePngAsync();
    });
    app.StepFrames(1);
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
}

TEST_F(CaptureTest, EncodePngRoundTripsATexture) {
    // Read as RGBA, the last pixel is white with zero alpha and the second is half transparent.
    // Both would come back changed if the colours were multiplied by alpha on the way.
    const std::vector<std::uint32_t> pixels = {0xff0000ffu, 0x00ff0080u, 0x0000ffffu, 0xffffff00u};
    auto texture = Texture::FromPixels(2, 2, pixels);
    auto decoded = Texture::FromBytes(EncodePng(*texture), "round trip");
    ASSERT_EQ(decoded->Width(), 2);
    // The index walks (0,0), (1,0), (0,1), (1,1). Four different pixels make a swapped row or
    // column show up.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(decoded->GetPixel(i % 2, i / 2), texture->GetPixel(i % 2, i / 2)) << i;
}

}  // namespace
}  // namespace Zelt::Engine::Test
