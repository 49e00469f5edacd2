/*
 * Converts between RGBA8 bytes and float colours through PixelView, which checks the bounds, while
 * RenderTarget owns the bytes and lends them out as views.
 */
#include "engine/render/RenderTarget.h"

#include <cmath>
#include <cstddef>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

Color PixelView::GetPixel(int x, int y) const {
    if (Empty() || x < 0 || y < 0 || x >= width || y >= height) return Color(0.0f, 0.0f, 0.0f, 0.0f);
    // Rows are pitch bytes apart, which may be more than width · 4: with pitch 400, pixel (3, 2)
    // starts at 2 · 400 + 3 · 4 = 812.
    const std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * 4;
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void PixelView::SetPixel(int x, int y, Color color) const {
    if (Empty() || x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * 4;
    p[0] = ChannelByte(color.r);
    p[1] = ChannelByte(color.g);
    p[2] = ChannelByte(color.b);
    p[3] = ChannelByte(color.a);
}

RenderTarget::RenderTarget(int width, int height) : m_width(width), m_height(height) {
    if (width <= 0 || height <= 0) throw ArgumentOutOfRangeError("A render target needs a positive size.");
    m_bytes.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

// Points into m_bytes, so the view must not outlive the target.
PixelView RenderTarget::View() { return PixelView{m_bytes.data(), m_width * 4, m_width, m_height}; }

Color RenderTarget::GetPixel(int x, int y) const {
    // The cast only serves to build a view; nothing is written through it.
    return PixelView{const_cast<std::uint8_t*>(m_bytes.data()), m_width * 4, m_width, m_height}.GetPixel(x, y);
}

}  // namespace Zelt::Engine
