#pragma once
// Render targets of the render passes: RGBA8 pixel buffers (row-major from the top row). PixelView is a
// window onto pixels someone else owns: a temporary target's, or the camera's part of the frame.

#include <cstdint>
#include <vector>

#include "engine/runtime/Math.h"

namespace Zelt::Engine {

struct PixelView {
    std::uint8_t* pixels = nullptr;  // the top-left pixel
    int pitch = 0;                   // bytes from one row to the next
    int width = 0;
    int height = 0;

    bool Empty() const { return !pixels || width <= 0 || height <= 0; }
    // Out of range: transparent black, and writes are dropped.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color) const;
};

class RenderTarget {
public:
    RenderTarget() = default;
    // Transparent black; a size that is not positive: ArgumentOutOfRangeError.
    RenderTarget(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    PixelView View();
    Color GetPixel(int x, int y) const;
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_bytes;
};

// Where a command buffer reads or writes: nothing, the camera's target, or a temporary target by id.
struct RenderTargetIdentifier {
    enum class Kind { None, CameraTarget, Temporary };

    RenderTargetIdentifier() = default;
    // A temporary target.
    RenderTargetIdentifier(int temporaryId) : kind(Kind::Temporary), id(temporaryId) {}
    static RenderTargetIdentifier CameraTarget() {
        RenderTargetIdentifier target;
        target.kind = Kind::CameraTarget;
        return target;
    }

    Kind kind = Kind::None;
    int id = 0;
    bool operator==(const RenderTargetIdentifier&) const = default;
};

}  // namespace Zelt::Engine
