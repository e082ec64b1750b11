/*
 * Graphics is a drawing context over one destination Image. It keeps a translation, an optional
 * scale, a clip rectangle, a colour, a draw mode and a font. Each call translates its coordinates,
 * clips them and passes them on to the destination's primitives: fills, blits, stretches,
 * rotations, matrix blits and triangle strips. PushState and PopState save and restore the whole
 * GraphicsState on a stack. Text is measured and drawn through the font, with inline "^" colour
 * codes. Word wrapping is built on top of that. Quads are turned into two-triangle strips for the
 * destination's 3D path.
 */
#include "engine/graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/graphics/Span.h"
#include "engine/graphics/TextCodec.h"

namespace Kiva {

namespace {

Image emptyImage;
// Tint passed to image blits when colorizeImages is off, in place of the current colour.
constexpr Color opaqueWhite{255, 255, 255, 255};

// Conversion toward zero, saturating at the int32 range (NaN counts as far
// off to the left) so huge coordinates stay defined.
int32_t Trunc(float v)
{
    // The negated test also catches NaN, which fails every comparison. Trunc(3.9f) is 3,
    // Trunc(-3.9f) is -3, and Trunc(1e10f) is INT32_MAX.
    if (!(v > -2147483648.0f))
        return INT32_MIN;
    if (v >= 2147483648.0f)
        return INT32_MAX;
    return int32_t(v);
}

// Brings 64-bit sums of coordinates and widths back into int32 range instead of wrapping.
int32_t Saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Rectangles this far out are never on any image; drawing them is skipped
// instead of risking overflow in the corner arithmetic.
bool Absurd(const Rect& r)
{
    // 2^28 = 268435456. A rectangle within this bound keeps every x + width under 2^29, far from
    // int32 overflow.
    constexpr int32_t limit = 1 << 28;
    return std::abs(int64_t(r.x)) > limit || std::abs(int64_t(r.y)) > limit || r.width > limit || r.height > limit;
}

// Any character that is not a hex digit reads as 0, so a malformed colour code still gives a
// colour. The '?' from ColourCodeDigits becomes a 0 channel.
int32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Clips the segment to the closed box [x0, x1] x [y0, y1] (Liang-Barsky);
// false when nothing is left.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1)
{
    // The p/q pairs are the left, right, top and bottom edges. t0 is the latest entry and t1 the
    // earliest exit. For example, (-10,5) to (10,5) against [0,9] x [0,9] gives t0 = 0.5 and t1 =
    // 0.95, so the segment becomes (0,5) to (9,5).
    double t0 = 0, t1 = 1, dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
        // A zero p means the segment is parallel to that edge. It is then wholly outside if q < 0,
        // and that edge does not limit t at all.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    // The original start is kept because ax and ay are overwritten before the end point is
    // computed from them.
    double sx = ax, sy = ay;
    ax = sx + t0 * dx, ay = sy + t0 * dy;
    bx = sx + t1 * dx, by = sy + t1 * dy;
    return true;
}

} // namespace

// The clip starts as the whole destination, and the 3D flag is read from the destination once,
// here.
Graphics::Graphics(Image* image)
{
    destination = image != nullptr ? image : &emptyImage;
    clipRect = {0, 0, destination->width, destination->height};
    is3D = destination->Is3D();
}

// Only the GraphicsState part is copied. Any members Graphics adds itself are initialised afresh.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

// Heap copy made with new; the caller must delete it.
Graphics* Graphics::Create() const { return new Graphics(*this); }

// Saves only the GraphicsState slice of this context.
void Graphics::PushState() { stateStack.push_back(*this); }

void Graphics::PopState()
{
    // A PopState with no matching PushState does nothing.
    if (stateStack.empty())
        return;
    static_cast<GraphicsState&>(*this) = stateStack.back();
    stateStack.pop_back();
}

// Only stores the scale. It is applied only by the integer-position DrawImage overloads, around
// the given origin.
void Graphics::SetScale(float sx, float sy, float originX, float originY)
{
    scaleX = sx;
    scaleY = sy;
    scaleOriginX = originX;
    scaleOriginY = originY;
}

// Translations accumulate, so nested calls add up. PopState is the way to undo them.
void Graphics::Translate(int32_t x, int32_t y)
{
    translateX += float(x);
    translateY += float(y);
}

void Graphics::ClearClipRect() { clipRect = {0, 0, destination->width, destination->height}; }

// The new rectangle is translated and intersected with the current clip, so clipping can only
// shrink. ClearClipRect is the only way to widen it again.
void Graphics::ClipRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    clipRect = clipRect.Intersection(Translated(x, y, w, h));
}

// Moves only the position: width and height pass through, and scale is not applied.
Rect Graphics::Translated(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    return {Trunc(float(x) + translateX), Trunc(float(y) + translateY), w, h};
}

const Color& Graphics::Tint() const { return colorizeImages ? color : opaqueWhite; }

// ---------------------------------------------------------------- shapes

void Graphics::FillRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // A fully transparent colour draws nothing. ClearRect below has no such check because it
    // clears rather than paints.
    if (color.alpha == 0)
        return;
    Rect r = Translated(x, y, w, h).Intersection(clipRect);
    if (r.width > 0 && r.height > 0)
        destination->FillRect(r, color, drawMode);
}

void Graphics::ClearRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    Rect r = Translated(x, y, w, h).Intersection(clipRect);
    if (r.width > 0 && r.height > 0)
        destination->ClearRect(r);
}

void Graphics::DrawRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The outline covers w + 1 by h + 1 pixels, so w = h = 2 gives a 3 x 3 frame. Rectangles past
    // Absurd's bound are skipped before w + 1 and h + 1 are formed.
    if (color.alpha == 0 || w < 0 || h < 0 || Absurd({x, y, w, h}))
        return;
    Rect outer = Translated(x, y, w + 1, h + 1);
    // The single destination call is used only when the whole frame lies inside the clip.
    // Otherwise four one-pixel-wide fills are used, and each clips on its own.
    if (outer.Intersection(clipRect) == outer) {
        destination->DrawRect({outer.x, outer.y, w, h}, color, drawMode);
        return;
    }
    FillRect(x, y, w + 1, 1);
    FillRect(x, y + h, w + 1, 1);
    // The side edges run between the top and bottom rows, so corner pixels are painted once.
    FillRect(x, y + 1, 1, h - 1);
    FillRect(x + w, y + 1, 1, h - 1);
}

void Graphics::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // An empty clip must be rejected here, since the box below would then have its far edge before
    // its near edge.
    if (color.alpha == 0 || clipRect.width <= 0 || clipRect.height <= 0)
        return;
    // Endpoints are translated and truncated to whole pixels first. They are then clipped against
    // a closed box whose far edges are the last column and row inside the clip.
    double ax = Trunc(float(x1) + translateX), ay = Trunc(float(y1) + translateY);
    double bx = Trunc(float(x2) + translateX), by = Trunc(float(y2) + translateY);
    if (!ClipSegment(ax, ay, bx, by, clipRect.x, clipRect.y, clipRect.x + clipRect.width - 1,
                     clipRect.y + clipRect.height - 1))
        return;
    // Clipping yields fractional endpoints, so they are rounded back to pixels. The antialiased
    // version below passes them on unrounded.
    destination->DrawLine(std::round(ax), std::round(ay), std::round(bx), std::round(by), color, drawMode);
}

void Graphics::DrawLineAA(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (color.alpha == 0 || clipRect.width <= 0 || clipRect.height <= 0)
        return;
    double ax = Trunc(float(x1) + translateX), ay = Trunc(float(y1) + translateY);
    double bx = Trunc(float(x2) + translateX), by = Trunc(float(y2) + translateY);
    if (!ClipSegment(ax, ay, bx, by, clipRect.x, clipRect.y, clipRect.x + clipRect.width - 1,
                     clipRect.y + clipRect.height - 1))
        return;
    destination->DrawLineAA(ax, ay, bx, by, color, drawMode);
}

void Graphics::PolyFill(const Point* points, int32_t count)
{
    if (points == nullptr || count < 3 || color.alpha == 0)
        return;
    int32_t tx = Trunc(translateX), ty = Trunc(translateY);
    // The destination gets the first chance to fill the polygon, for example through 3D. Only when
    // it returns false is the polygon rasterised into spans here.
    if (destination->FillPolygon3D(points, count, &clipRect, color, drawMode, tx, ty))
        return;
    double top = 1e300, bottom = -1e300;
    for (int32_t i = 0; i < count; ++i) {
        top = std::min<double>(top, double(points[i].y) + ty);
        bottom = std::max<double>(bottom, double(points[i].y) + ty);
    }
    // Rows run from ceil(top) up to but not including ceil(bottom), limited to the clip. A polygon
    // spanning y 0 to 3 fills rows 0, 1 and 2.
    int32_t y0 = std::max<int32_t>(int32_t(std::ceil(top)), clipRect.y);
    int32_t y1 = std::min<int32_t>(int32_t(std::ceil(bottom)), clipRect.y + clipRect.height);
    std::vector<Span> spans;
    std::vector<double> crossings;
    for (int32_t y = y0; y < y1; ++y) {
        crossings.clear();
        for (int32_t i = 0; i < count; ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % count];
            double ay = double(a.y) + ty, by = double(b.y) + ty;
            // Half-open in y so a vertex shared by two edges counts once.
            if ((ay <= y && y < by) || (by <= y && y < ay))
                crossings.push_back(double(a.x) + tx + (y - ay) * double(b.x - a.x) / (by - ay));
        }
        // Sorted crossings pair up as inside intervals (even-odd rule). Crossings at 2.3 and 7.0
        // give columns 3 to 6, a span of width 4 that starts at ceil of each crossing.
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            double left = std::max<double>(std::ceil(crossings[i]), clipRect.x);
            double right = std::min<double>(std::ceil(crossings[i + 1]), double(clipRect.x) + clipRect.width);
            if (right > left)
                spans.push_back({y, int32_t(left), int32_t(right - left)});
        }
    }
    // All spans go to the destination in one call, as row, first column and width.
    if (!spans.empty())
        destination->FillScanLines(spans.data(), int32_t(spans.size()), color, drawMode);
}

// ---------------------------------------------------------------- images

void Graphics::DrawImage(Image* image, int32_t x, int32_t y)
{
    if (image == nullptr)
        return;
    // Any scale other than 1 goes through the source-rectangle overload, which is the one that
    // applies it.
    if (scaleX != 1 || scaleY != 1) {
        DrawImage(image, x, y, Rect{0, 0, image->width, image->height});
        return;
    }
    Rect at = Translated(x, y, image->width, image->height);
    Rect d = at.Intersection(clipRect);
    if (d.width < 1 || d.height < 1)
        return;
    // The source offset is how far clipping moved the top-left corner. With at.x = -5 and clip x =
    // 0, drawing starts at 0 from source column 5.
    destination->Blt(image, d.x, d.y, {d.x - at.x, d.y - at.y, d.width, d.height}, Tint(), drawMode);
}

void Graphics::DrawImage(Image* image, int32_t x, int32_t y, const Rect& src)
{
    // The source must lie wholly inside the image, or nothing is drawn. The sums are widened to 64
    // bits so a huge width cannot wrap past the check.
    if (image == nullptr || src.x < 0 || src.y < 0 || src.width <= 0 || src.height <= 0 ||
        int64_t(src.x) + src.width > image->width || int64_t(src.y) + src.height > image->height)
        return;
    int32_t xt = Trunc(float(x) + translateX), yt = Trunc(float(y) + translateY);
    if (scaleX == 1 && scaleY == 1) {
        Rect d = Rect{xt, yt, src.width, src.height}.Intersection(clipRect);
        if (d.width <= 0 || d.height <= 0)
            return;
        destination->Blt(image, d.x, d.y, {src.x + d.x - xt, src.y + d.y - yt, d.width, d.height}, Tint(), drawMode);
        return;
    }
    // Position scales about the scale origin. With xt = 100, origin 0 and scaleX = 2, px is 200. A
    // 30-wide source becomes pw = 60, and the destination rectangle takes floor of the position
    // and ceil of the size.
    float px = (float(xt) - scaleOriginX) * scaleX, py = (float(yt) - scaleOriginY) * scaleY;
    float pw = float(src.width) * scaleX, ph = float(src.height) * scaleY;
    Rect dest{Trunc(std::floor(px) + scaleOriginX), Trunc(std::floor(py) + scaleOriginY), Trunc(std::ceil(pw)),
              Trunc(std::ceil(ph))};
    destination->StretchBlt(image, dest, src, clipRect, Tint(), drawMode, fastStretch);
}

// This overload ignores scaleX and scaleY and does not check src; the stretch gets the rectangles
// as given and clips against clipRect.
void Graphics::DrawImage(Image* image, const Rect& destRect, const Rect& src)
{
    if (image == nullptr)
        return;
    Rect d = Translated(destRect.x, destRect.y, destRect.width, destRect.height);
    destination->StretchBlt(image, d, src, clipRect, Tint(), drawMode, fastStretch);
}

void Graphics::DrawImageF(Image* image, float x, float y)
{
    if (image != nullptr)
        DrawImageF(image, x, y, Rect{0, 0, image->width, image->height});
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& src)
{
    // Float positions are translated but not truncated. BltF clips against clipRect itself.
    if (image != nullptr)
        destination->BltF(image, x + translateX, y + translateY, src, clipRect, Tint(), drawMode);
}

void Graphics::DrawImageMirror(Image* image, int32_t x, int32_t y, const Rect& src)
{
    if (image == nullptr || src.x < 0 || src.y < 0 || src.width <= 0 || src.height <= 0 ||
        int64_t(src.x) + src.width > image->width || int64_t(src.y) + src.height > image->height)
        return;
    int32_t xt = Trunc(float(x) + translateX), yt = Trunc(float(y) + translateY);
    Rect d = Rect{xt, yt, src.width, src.height}.Intersection(clipRect);
    if (d.width <= 0 || d.height <= 0)
        return;
    // The image is flipped horizontally, so clipping the destination's left edge trims the
    // source's right edge. For src {0,0,10,h} at xt = -3 with clip x = 0: d.x = 0 and d.width = 7,
    // mirrored x = 0 + 10 - 3 - 0 - 7 = 0. Source columns 0 to 6 are drawn, and the three
    // right-hand ones are dropped.
    Rect mirrored{Saturate(int64_t(src.x) + src.width + xt - d.x - d.width), Saturate(int64_t(src.y) + d.y - yt),
                  d.width, d.height};
    destination->BltMirror(image, d.x, d.y, mirrored, Tint(), drawMode);
}

void Graphics::DrawImageMirror(Image* image, const Rect& destRect, const Rect& src, bool mirror)
{
    // Without mirroring this is a plain stretch, so one call site can pass the flag through.
    if (!mirror) {
        DrawImage(image, destRect, src);
        return;
    }
    if (image == nullptr)
        return;
    Rect d = Translated(destRect.x, destRect.y, destRect.width, destRect.height);
    destination->StretchBltMirror(image, d, src, clipRect, Tint(), drawMode, fastStretch);
}

void Graphics::DrawImageRotated(Image* image, int32_t x, int32_t y, double angle, int32_t centerX, int32_t centerY,
                                const Rect* src)
{
    DrawImageRotatedF(image, float(x), float(y), angle, float(centerX), float(centerY), src);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const Rect* src)
{
    if (image == nullptr)
        return;
    // A null src means the whole image.
    Rect s = src != nullptr ? *src : Rect{0, 0, image->width, image->height};
    destination->BltRotated(image, x + translateX, y + translateY, s, clipRect, Tint(), drawMode, angle, centerX,
                            centerY);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& src, float x, float y)
{
    if (image != nullptr)
        destination->BltMatrix(image, x + translateX, y + translateY, matrix, clipRect, Tint(), drawMode, src,
                               linearBlend);
}

void Graphics::DrawImageTransform(Image* image, Transform& transform, float x, float y)
{
    if (image != nullptr)
        TransformedImage(image, transform, x, y, {0, 0, image->width, image->height}, false);
}

void Graphics::DrawImageTransformF(Image* image, Transform& transform, float x, float y)
{
    if (image != nullptr)
        TransformedImage(image, transform, x, y, {0, 0, image->width, image->height}, true);
}

void Graphics::TransformedImage(Image* image, Transform& t, float x, float y, const Rect& src, bool useFloat)
{
    // Complex transforms take the matrix path. So does float drawing on a 3D destination, which
    // can place an image at sub-pixel positions. Other transforms go to a cheaper blit that
    // matches their kind.
    if (t.complex || (is3D && useFloat)) {
        DrawImageMatrix(image, t.GetMatrix(), src, x, y);
        return;
    }
    // Transforms pivot on the centre of the source rectangle. The +0.5f below makes truncation
    // round to nearest for non-negative positions.
    float halfW = float(src.width) * 0.5f, halfH = float(src.height) * 0.5f;
    if (t.hasRotation) {
        // The rotation centre is the rectangle's centre shifted by translate1. Placing the image
        // at px puts that centre on x + translate2X.
        float cx = halfW - t.translate1X, cy = halfH - t.translate1Y;
        float px = x + t.translate2X - cx + 0.5f, py = y + t.translate2Y - cy + 0.5f;
        if (useFloat)
            DrawImageRotatedF(image, px, py, t.rotation, cx, cy, &src);
        else
            DrawImageRotated(image, Trunc(px), Trunc(py), t.rotation, Trunc(cx), Trunc(cy), &src);
    } else if (t.hasScale && t.scaleX == -1 && t.scaleY == 1) {
        DrawImageMirror(image, Trunc(x + t.translate1X + t.translate2X - halfW + 0.5f),
                        Trunc(y + t.translate1Y + t.translate2Y - halfH + 0.5f), src);
    } else if (t.hasScale) {
        // The scaled image is centred on x + translate2X, with size src.width * scaleX. Only a
        // scaleX of exactly -1 mirrors it.
        float w = halfW * t.scaleX, h = halfH * t.scaleY;
        Rect dest{Trunc(x + t.translate2X - w), Trunc(y + t.translate2Y - h), Trunc(2 * w), Trunc(2 * h)};
        DrawImageMirror(image, dest, src, t.scaleX == -1);
    } else {
        float px = x + t.translate1X + t.translate2X - halfW + 0.5f;
        float py = y + t.translate1Y + t.translate2Y - halfH + 0.5f;
        if (useFloat)
            DrawImageF(image, px, py, src);
        else
            DrawImage(image, Trunc(px), Trunc(py), src);
    }
}

void Graphics::DrawImageBox(Image* image, const Rect& destRect)
{
    if (image != nullptr)
        DrawImageBox(image, destRect, {0, 0, image->width, image->height});
}

void Graphics::DrawImageBox(Image* image, const Rect& destRect, const Rect& src)
{
    if (image == nullptr || src.width <= 0 || src.height <= 0 || Absurd(destRect) || destRect.width < 0 ||
        destRect.height < 0)
        return;
    // Each corner is a third of the source and the middle gets the remainder, so mw and mh are at
    // least 1 and the divisions below cannot be by zero. For a 30 x 30 source into 100 x 50:
    // corners 10 x 10, inner 80 x 30, 8 columns and 3 rows of tiles.
    int32_t cw = src.width / 3, ch = src.height / 3;
    int32_t mw = src.width - 2 * cw, mh = src.height - 2 * ch;
    int32_t right = destRect.x + destRect.width - cw, bottom = destRect.y + destRect.height - ch;
    // Corners are drawn unscaled, pinned to the destination's corners. If the destination is
    // narrower than two corners, they overlap and no edge tiles are drawn.
    DrawImage(image, destRect.x, destRect.y, {src.x, src.y, cw, ch});
    DrawImage(image, right, destRect.y, {src.x + cw + mw, src.y, cw, ch});
    DrawImage(image, destRect.x, bottom, {src.x, src.y + ch + mh, cw, ch});
    DrawImage(image, right, bottom, {src.x + cw + mw, src.y + ch + mh, cw, ch});
    int32_t innerW = destRect.width - 2 * cw, innerH = destRect.height - 2 * ch;
    int32_t columns = innerW > 0 ? (innerW + mw - 1) / mw : 0;
    int32_t rows = innerH > 0 ? (innerH + mh - 1) / mh : 0;
    {
        // Each band is tiled on a copy of this context. The copy's clip cuts the last partial
        // tile, so it does not overrun the far corner, and this context's clip stays unchanged.
        Graphics g(*this);
        g.ClipRect(destRect.x + cw, destRect.y, innerW, destRect.height);
        for (int32_t i = 0; i < columns; ++i) {
            g.DrawImage(image, destRect.x + cw + i * mw, destRect.y, {src.x + cw, src.y, mw, ch});
            g.DrawImage(image, destRect.x + cw + i * mw, bottom, {src.x + cw, src.y + ch + mh, mw, ch});
        }
    }
    {
        Graphics g(*this);
        g.ClipRect(destRect.x, destRect.y + ch, destRect.width, innerH);
        for (int32_t i = 0; i < rows; ++i) {
            g.DrawImage(image, destRect.x, destRect.y + ch + i * mh, {src.x, src.y + ch, cw, mh});
            g.DrawImage(image, right, destRect.y + ch + i * mh, {src.x + cw + mw, src.y + ch, cw, mh});
        }
    }
    Graphics g(*this);
    g.ClipRect(destRect.x + cw, destRect.y + ch, innerW, innerH);
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j)
            g.DrawImage(image, destRect.x + cw + i * mw, destRect.y + ch + j * mh, {src.x + cw, src.y + ch, mw, mh});
}

// ---------------------------------------------------------------- cels

void Graphics::DrawImageCel(Image* image, int32_t x, int32_t y, int32_t cel)
{
    if (image == nullptr || image->numCols <= 0 || cel < 0)
        return;
    // Cels are numbered row by row: with 3 columns, cel 7 is column 1, row 2.
    DrawImageCel(image, x, y, cel % image->numCols, cel / image->numCols);
}

void Graphics::DrawImageCel(Image* image, int32_t x, int32_t y, int32_t column, int32_t row)
{
    // Out-of-range cels draw nothing. Cel size comes from the image's grid.
    if (image == nullptr || column < 0 || row < 0 || column >= image->numCols || row >= image->numRows)
        return;
    int32_t cw = image->GetCelWidth(), ch = image->GetCelHeight();
    DrawImage(image, x, y, {column * cw, row * ch, cw, ch});
}

void Graphics::DrawImageCelF(Image* image, float x, float y, int32_t column, int32_t row, bool mirror)
{
    if (image == nullptr || column < 0 || row < 0 || column >= image->numCols || row >= image->numRows)
        return;
    int32_t cw = image->GetCelWidth(), ch = image->GetCelHeight();
    Rect cell{column * cw, row * ch, cw, ch};
    // The mirrored path needs integer positions, so x and y are truncated here and lose their
    // fraction.
    if (mirror)
        DrawImageMirror(image, Trunc(x), Trunc(y), cell);
    else
        DrawImageF(image, x, y, cell);
}

void Graphics::DrawImageCelTransform(Image* image, float x, float y, int32_t column, int32_t row,
                                     Transform& transform)
{
    if (image == nullptr || column < 0 || row < 0 || column >= image->numCols || row >= image->numRows)
        return;
    int32_t cw = image->GetCelWidth(), ch = image->GetCelHeight();
    // Cels always take the float branches of TransformedImage.
    TransformedImage(image, transform, x, y, {column * cw, row * ch, cw, ch}, true);
}

// ---------------------------------------------------------------- text

namespace {

// Byte offset just past `count` characters from `at`; npos when the text
// ends before them.
size_t SkipChars(std::string_view text, size_t at, int32_t count)
{
    // Steps by whole encoded characters, not bytes, so a count of 8 covers a code written with
    // multi-byte characters too.
    for (; count > 0; --count) {
        if (at >= text.size())
            return std::string_view::npos;
        at += TextCodec::Decode(text, at).length;
    }
    return at;
}

// The six characters of a colour code starting at `at`, each as itself when
// ASCII and as '?' (no hex digit) otherwise.
std::string ColourCodeDigits(std::string_view text, size_t at)
{
    std::string digits;
    for (int i = 0; i < 6; ++i) {
        // NextChar advances `at`, so the six reads take consecutive characters.
        const char32_t c = TextCodec::NextChar(text, at);
        digits += c < 0x80 ? char(c) : '?';
    }
    return digits;
}

} // namespace

void Graphics::DrawString(const std::string& text, int32_t x, int32_t y)
{
    // Without a font, or with empty text, nothing is drawn.
    if (font != nullptr && !text.empty())
        font->DrawString(this, x, y, text, color, clipRect);
}

int32_t Graphics::WriteString(const std::string& text, int32_t x, int32_t y, int32_t width, int32_t justification,
                              bool draw, int32_t offset, int32_t length, int32_t oldColor)
{
    if (font == nullptr)
        return 0;
    // -1 means the colour at entry. That is what an "oldclr" code restores.
    if (oldColor == -1)
        oldColor = int32_t(color.ToInt());
    // Justification 0 centres and 1 right-aligns within width, measured by a non-drawing pass with
    // justification -1. With width 200 and text 80 wide, x moves by 60 for 0 and by 120 for 1.
    if (draw && (justification == 0 || justification == 1)) {
        int32_t measured = WriteString(text, x, y, width, -1, false, offset, length, oldColor);
        x = Saturate(int64_t(x) + (justification == 0 ? (int64_t(width) - measured) / 2 : int64_t(width) - measured));
    }
    int32_t size = int32_t(text.size());
    // The byte range is clamped to the text. With size 10, offset 4 and length 20 it becomes bytes
    // 4 to 10, and a negative length also means to the end.
    int32_t start = std::clamp(offset, 0, size);
    int32_t end = (length < 0 || int64_t(start) + length > size) ? size : start + length;
    // Characters are decoded within the range only, so none reaches past it.
    const std::string_view range = std::string_view(text).substr(0, size_t(end));
    std::string segment;
    int32_t done = 0;
    for (int32_t i = start; i < end;) {
        char c = text[size_t(i)];
        // Plain bytes are copied one at a time, so multi-byte characters pass through intact into
        // the segment.
        if (c != '^' || !writeColoredString) {
            segment += c;
            ++i;
            continue;
        }
        // "^^" stands for one literal caret.
        if (i + 1 < end && text[size_t(i) + 1] == '^') {
            segment += '^';
            i += 2;
            continue;
        }
        // "^", six characters and one more that is never drawn.
        const size_t codeEnd = SkipChars(range, size_t(i), 8);
        // A code cut short by the end of the range ends the loop. The code and anything after it
        // are dropped, and the text before it is still drawn below.
        if (codeEnd == std::string_view::npos)
            break;
        const std::string code = ColourCodeDigits(range, size_t(i) + 1);
        // The segment so far is drawn in the old colour before the switch. The new colour keeps
        // the current alpha and is still set when WriteString returns.
        if (draw) {
            DrawString(segment, Saturate(int64_t(x) + done), y);
            if (code == "oldclr") {
                color = Color::FromPacked(uint32_t(oldColor));
            } else {
                int32_t alpha = color.alpha;
                color = {HexDigit(code[0]) * 16 + HexDigit(code[1]), HexDigit(code[2]) * 16 + HexDigit(code[3]),
                         HexDigit(code[4]) * 16 + HexDigit(code[5]), alpha};
            }
        }
        // Widths add up whether or not drawing, so the measuring pass and the drawing pass agree
        // on the total.
        done += font->StringWidth(segment);
        segment.clear();
        i = int32_t(codeEnd);
    }
    if (draw)
        DrawString(segment, Saturate(int64_t(x) + done), y);
    // Total pixel width of the range with colour codes removed.
    return done + font->StringWidth(segment);
}

int32_t Graphics::WriteWordWrapped(const Rect& rect, const std::string& text, int32_t lineSpacing,
                                   int32_t justification, int32_t* maxWidthOut, int32_t maxChars,
                                   int32_t* lastWidthInOut)
{
    if (font == nullptr)
        return 0;
    // WriteString leaves colour codes' colours in place, so the entry colour is restored at the
    // end.
    const Color saved = color;
    uint32_t packed = color.ToInt();
    // For an opaque colour only the low 24 bits of the packed value are kept. This is passed to
    // every line as the colour "oldclr" returns to.
    int32_t oldColor = int32_t(color.alpha == 255 ? (packed & 0xFFFFFF) : packed);
    int32_t length = int32_t(text.size());
    // Drawing stops where character maxChars starts.
    const int32_t drawEnd = maxChars < 0 ? length : int32_t(TextCodec::ByteOffset(text, size_t(maxChars)));
    // lineY is the first baseline's offset below rect.y.
    int32_t lineY = font->GetAscent() - font->GetAscentPadding();
    if (lineSpacing == -1)
        lineSpacing = font->GetLineSpacing();
    // The first line may continue after an earlier call's last line, starting lastWidthInOut
    // pixels in. Every later line starts at the left edge.
    int32_t indent = lastWidthInOut != nullptr ? *lastWidthInOut : 0;
    int32_t lineWidth = indent;
    int32_t lineStart = 0, lastSpace = -1, widest = 0;
    char32_t previous = 0, c = 0;
    // Draws bytes [start, start + count) cut at drawEnd; -1 when none.
    auto drawLine = [&](int32_t start, int32_t count) {
        // A line starting at or past drawEnd returns -1, which stops wrapping once maxChars is
        // reached.
        if (start + count > drawEnd) {
            count = drawEnd - start;
            if (count <= 0)
                return -1;
        }
        return WriteString(text, Saturate(int64_t(rect.x) + indent), Saturate(int64_t(rect.y) + lineY), rect.width,
                           justification, true, start, count, oldColor);
    };
    int32_t p = 0;
    // p is a byte index. Widths grow per character with kerning, and a line breaks once the width
    // passes rect.width.
    while (p < length) {
        size_t nextChar = size_t(p);
        c = TextCodec::NextChar(text, nextChar);
        if (c == '^' && writeColoredString) {
            // For "^^", p moves to the second caret so one '^' is measured. A colour code is
            // skipped with no width at all.
            if (nextChar < size_t(length) && text[nextChar] == '^') {
                ++p;
                ++nextChar;
            } else {
                // The colour code and the character after it.
                const size_t codeEnd = SkipChars(text, size_t(p), 8);
                p = codeEnd == std::string_view::npos ? length : int32_t(codeEnd);
                continue;
            }
        }
        if (c == ' ') {
            lastSpace = p;
        } else if (c == '\n') {
            lastSpace = p;
            // A newline forces the overflow branch, breaking at the newline itself. p moves past
            // it.
            lineWidth = rect.width + 1;
            p = int32_t(nextChar);
        }
        lineWidth += font->CharWidthKern(c, previous);
        previous = c;
        if (lineWidth <= rect.width) {
            p = int32_t(nextChar);
            continue;
        }
        int32_t lineResult;
        if (lastSpace >= 0) {
            // A line broken at a space is drawn only if its baseline lies within the clip's rows,
            // or one line spacing below them. Lines outside are laid out but not drawn.
            int32_t screenY = Trunc(translateY + float(int64_t(rect.y) + lineY));
            if (screenY >= clipRect.y && screenY < int64_t(clipRect.y) + clipRect.height + lineSpacing &&
                drawLine(lineStart, lastSpace - lineStart) < 0)
                break;
            lineResult = lineWidth + indent;
            // The next line starts after the space. Further spaces are skipped so no line starts
            // blank, except after a newline.
            p = lastSpace + 1;
            if (c != '\n')
                while (p < length && text[size_t(p)] == ' ')
                    ++p;
        } else {
            // With no space on the line, it breaks mid-word before the overflowing character. If
            // even the first character is too wide, it is taken anyway, so each line advances by
            // at least one character.
            if (p <= lineStart)
                p = int32_t(nextChar);
            lineResult = drawLine(lineStart, p - lineStart);
            if (lineResult < 0)
                break;
            if (maxWidthOut != nullptr && lineResult > *maxWidthOut)
                *maxWidthOut = lineResult;
            if (lastWidthInOut != nullptr)
                *lastWidthInOut = lineResult;
        }
        widest = std::max(widest, lineResult);
        lineY += lineSpacing;
        lineStart = p;
        lastSpace = -1;
        lineWidth = 0;
        previous = 0;
        indent = 0;
    }
    // The remainder is the last line and is drawn without the clip test.
    if (lineStart < length) {
        int32_t w = drawLine(lineStart, length - lineStart);
        if (w >= 0) {
            widest = std::max(widest, w);
            if (lastWidthInOut != nullptr)
                *lastWidthInOut = w;
        }
        lineY += lineSpacing;
    } else if (c == '\n') {
        lineY += lineSpacing;
        if (lastWidthInOut != nullptr)
            *lastWidthInOut = 0;
    }
    color = saved;
    if (maxWidthOut != nullptr)
        *maxWidthOut = widest;
    // Height used: last baseline plus descent. With ascent 12, padding 2, descent 4 and spacing
    // 18, two lines put baselines at 10 and 28, giving 46 - 18 + 4 = 32.
    return lineY - lineSpacing + font->GetDescent();
}

// ---------------------------------------------------------------- 3D

void Graphics::QuadVertices(const PointF q[4], Vertex3D out[4])
{
    // Strip order is q[3], q[0], q[2], q[1], making triangles (q3, q0, q2) and (q0, q2, q1). y is
    // negated, so screen y runs upward here.
    const PointF* order[4] = {&q[3], &q[0], &q[2], &q[1]};
    for (int i = 0; i < 4; ++i) {
        out[i] = Vertex3D{};
        out[i].x = order[i]->x;
        out[i].y = -order[i]->y;
        out[i].z = 1;
    }
}

void Graphics::DrawQuad3DCel(Image* image, const PointF quad[4], int32_t column, int32_t row)
{
    if (image == nullptr || quad == nullptr || image->numCols <= 0 || image->numRows <= 0)
        return;
    Vertex3D v[4];
    QuadVertices(quad, v);
    float du = 1.0f / float(image->numCols), dv = 1.0f / float(image->numRows);
    float u = float(column) * du, vv = float(row) * dv;
    // A cel spans u - du to u and vv - dv to vv. Column c selects the cel whose right edge is at c
    // / numCols: with 4 columns, column 1 covers u 0 to 0.25.
    const float uv[4][2] = {{u - du, vv}, {u - du, vv - dv}, {u, vv}, {u, vv - dv}};
    for (int i = 0; i < 4; ++i)
        v[i].tu = uv[i][0], v[i].tv = uv[i][1];
    DrawTriangleStripTex(image, v, 2);
}

void Graphics::DrawQuad3DFraction(Image* image, const PointF quad[4], float t)
{
    if (image == nullptr || quad == nullptr)
        return;
    PointF q[4] = {quad[0], quad[1], quad[2], quad[3]};
    // The right-hand corners move toward the left ones by t, and u runs only to t. With t = 0.5
    // the left half of the quad shows the left half of the texture, unstretched.
    q[2] = {q[3].x + (quad[2].x - q[3].x) * t, q[3].y + (quad[2].y - q[3].y) * t};
    q[1] = {q[0].x + (quad[1].x - q[0].x) * t, q[0].y + (quad[1].y - q[0].y) * t};
    Vertex3D v[4];
    QuadVertices(q, v);
    const float uv[4][2] = {{0, 1}, {0, 0}, {t, 1}, {t, 0}};
    for (int i = 0; i < 4; ++i)
        v[i].tu = uv[i][0], v[i].tv = uv[i][1];
    DrawTriangleStripTex(image, v, 2);
}

void Graphics::DrawQuad3DScroll(Image* image, const PointF quad[4], float offsetU, float offsetV)
{
    if (image == nullptr || quad == nullptr)
        return;
    Vertex3D v[4];
    QuadVertices(quad, v);
    // Offsets shift a full 1 x 1 texture window, and the repeat strip wraps it. Offsets of 0.5
    // show the texture shifted by half in each direction.
    const float uv[4][2] = {
        {offsetU, offsetV + 1}, {offsetU, offsetV}, {offsetU + 1, offsetV + 1}, {offsetU + 1, offsetV}};
    for (int i = 0; i < 4; ++i)
        v[i].tu = uv[i][0], v[i].tv = uv[i][1];
    DrawTriangleStripTexRepeat(image, v, 2);
}

void Graphics::DrawQuad3DTwoTextures(Image* image, Image* image2, const PointF quad[4], float left, float top,
                                     float right, float bottom)
{
    if (image == nullptr || image2 == nullptr || quad == nullptr)
        return;
    Vertex3D v[4];
    QuadVertices(quad, v);
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    // The second texture covers only the given sub-rectangle of its coordinates. The first covers
    // the quad from (0,0) at q[0] to (1,1) at q[2].
    const float uv2[4][2] = {{left, bottom}, {left, top}, {right, bottom}, {right, top}};
    for (int i = 0; i < 4; ++i) {
        v[i].tu = uv[i][0], v[i].tv = uv[i][1];
        v[i].tu2 = uv2[i][0], v[i].tv2 = uv2[i][1];
    }
    DrawTriangleStripTwoTextures(image, v, 2, image2);
}

void Graphics::DrawTriangleStripTex(Image* image, const Vertex3D* vertices, int32_t triangleCount)
{
    if (image != nullptr && vertices != nullptr && triangleCount > 0)
        destination->DrawTriangleStrip3D(image, nullptr, vertices, triangleCount, clipRect, Tint(), drawMode,
                                         translateX, translateY, linearBlend, false);
}

void Graphics::DrawTriangleStripTexRepeat(Image* image, const Vertex3D* vertices, int32_t triangleCount)
{
    if (image != nullptr && vertices != nullptr && triangleCount > 0)
        destination->DrawTriangleStrip3D(image, nullptr, vertices, triangleCount, clipRect, Tint(), drawMode,
                                         translateX, translateY, linearBlend, true);
}

void Graphics::DrawTriangleStripTwoTextures(Image* image, const Vertex3D* vertices, int32_t triangleCount,
                                            Image* image2)
{
    if (image != nullptr && image2 != nullptr && vertices != nullptr && triangleCount > 0)
        destination->DrawTriangleStrip3D(image, image2, vertices, triangleCount, clipRect, Tint(), drawMode,
                                         translateX, translateY, linearBlend, false);
}

void Graphics::Begin3D(const Matrix4& world, const Matrix4& projection, const Matrix4& view)
{
    // Sets the matrices for 3D drawing on the destination; pair each call with End3D.
    destination->Begin3D(world, projection, view);
}

void Graphics::End3D() { destination->End3D(); }

void Graphics::FillRect3D(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (color.alpha == 0)
        return;
    Rect r = Translated(x, y, w, h).Intersection(clipRect);
    if (r.width > 0 && r.height > 0)
        destination->FillRect3D(r, color, drawMode);
}

} // namespace Kiva
