// Software drawing speed: full-screen blits, rotated particle quads and a
// typical search-level frame, each side by side with a reference (memcpy,
// a naive loop, pixman, SDL's software renderer) in the same run.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/FrameMemcpy.h"
#include "bench/GoalReporter.h"
#include "engine/graphics/BlendRows.h"
#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"

namespace Kiva::Bench {
namespace {

// Screen size of every benchmark here; the shared memcpy yardstick copies a frame of this same
// 1024 x 768 size.
constexpr int32_t W = 1024, H = 768;

// ---------------------------------------------------------------- pictures

std::vector<uint32_t> TranslucentPixels(int32_t w, int32_t h)
{
    // A third transparent, a third opaque, a third with varying alpha, in
    // bands, so every path of the blitter is taken.
    std::vector<uint32_t> p(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Bands are 24 pixels wide and 16 high and step diagonally; for x = 30, y = 20 the
            // band is (1 + 1) % 3 = 2, the varying one.
            int32_t band = ((x / 24) + (y / 16)) % 3;
            // Varying alpha runs from 1 to 254, never 0 or 255, so those pixels always need a real
            // blend; at x = 30, y = 20 it is (210 + 60) % 254 + 1 = 17.
            uint32_t a = band == 0 ? 0 : (band == 1 ? 255 : uint32_t((x * 7 + y * 3) % 254 + 1));
            // Colour comes from the low bytes of x, y and x + y, so neighbouring pixels differ in
            // colour.
            p[size_t(y) * size_t(w) + size_t(x)] = (a << 24) | (uint32_t(x & 0xFF) << 16) |
                                                   (uint32_t(y & 0xFF) << 8) | uint32_t((x + y) & 0xFF);
        }
    return p;
}

// Converts straight alpha to premultiplied alpha, the form pixman's a8r8g8b8 compositing works in;
// each channel becomes channel * alpha / 255 rounded to nearest, so 200 at alpha 128 gives (25600
// + 127) / 255 = 100.
std::vector<uint32_t> Premultiplied(const std::vector<uint32_t>& in)
{
    std::vector<uint32_t> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        uint32_t a = in[i] >> 24;
        auto ch = [&](int s) { return (((in[i] >> s) & 0xFF) * a + 127) / 255; };
        out[i] = (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
    return out;
}

// Every source picture the benchmarks draw, built together; the sprites and the glyph strip reuse
// the banded pattern at their own sizes.
struct Pictures {
    std::vector<uint32_t> translucent = TranslucentPixels(W, H);
    std::vector<uint32_t> translucentPremul = Premultiplied(translucent);
    std::vector<uint32_t> sprite32 = TranslucentPixels(32, 32);
    std::vector<uint32_t> sprite96 = TranslucentPixels(96, 96);
    std::vector<uint32_t> glyphs = TranslucentPixels(256, 16);
    // The background is the same pattern with alpha forced to 255, an opaque picture.
    std::vector<uint32_t> background = [] {
        std::vector<uint32_t> p = TranslucentPixels(W, H);
        for (uint32_t& v : p)
            v |= 0xFF000000u;
        return p;
    }();
};

// A function-local static, so the pictures are built once, on the first call, which every
// benchmark makes before its timed loop.
const Pictures& Pics()
{
    static Pictures pictures;
    return pictures;
}

MemoryImage MakeImage(const std::vector<uint32_t>& p, int32_t w, int32_t h)
{
    MemoryImage image;
    image.SetBits(p.data(), w, h);
    return image;
}

// A fresh screen filled with one colour, so each benchmark starts from the same destination.
MemoryImage MakeScreen()
{
    MemoryImage screen(W, H);
    screen.SetImageMode(false, false);
    screen.FillRect({0, 0, W, H}, Color(30, 60, 90), 0);
    return screen;
}

// ---------------------------------------------------------------- blits

BENCHMARK(Kiva::Bench::FrameMemcpy)->Name("BM_FrameMemcpy");

// Blends the whole translucent frame onto the screen at the origin each iteration; DoNotOptimize
// on the screen's pixels keeps the blit from being discarded as unused.
void OurBlit(benchmark::State& state, const Color& tint, int32_t mode)
{
    MemoryImage screen = MakeScreen();
    MemoryImage src = MakeImage(Pics().translucent, W, H);
    for (auto _ : state) {
        screen.Blt(&src, 0, 0, {0, 0, W, H}, tint, mode);
        benchmark::DoNotOptimize(screen.bits.data());
    }
}
// Mode 0 is the normal blend and mode 1 the additive one, matching pixman's OVER and ADD below;
// the tinted case adds a tint with alpha 160.
void BM_AlphaBlit_Ours(benchmark::State& s) { OurBlit(s, Color::White, 0); }
void BM_TintedBlit_Ours(benchmark::State& s) { OurBlit(s, Color(255, 200, 100, 160), 0); }
void BM_AdditiveBlit_Ours(benchmark::State& s) { OurBlit(s, Color::White, 1); }
BENCHMARK(BM_AlphaBlit_Ours);
BENCHMARK(BM_TintedBlit_Ours);
BENCHMARK(BM_AdditiveBlit_Ours);

// The row loop of the blits alone in each of its forms, on every kind of pixel.
void OverOpaqueRow(benchmark::State& state, BlendRows::Loop loop)
{
    MemoryImage screen = MakeScreen();
    const std::vector<uint32_t>& src = Pics().translucent;
    for (auto _ : state) {
        // The whole frame goes in as one row of W * H = 786432 pixels.
        BlendRows::OverOpaque(screen.GetBits(), src.data(), int32_t(src.size()), 0xFFFFFFFFu, false, loop);
        benchmark::DoNotOptimize(screen.bits.data());
    }
}
void BM_OverOpaqueRow_Plain(benchmark::State& s) { OverOpaqueRow(s, BlendRows::Loop_Plain); }
void BM_OverOpaqueRow_Sse2(benchmark::State& s) { OverOpaqueRow(s, BlendRows::Loop_Sse2); }
void BM_OverOpaqueRow_Avx2(benchmark::State& s) { OverOpaqueRow(s, BlendRows::Loop_Avx2); }
BENCHMARK(BM_OverOpaqueRow_Plain);
BENCHMARK(BM_OverOpaqueRow_Sse2);
BENCHMARK(BM_OverOpaqueRow_Avx2);

// The reference for a straightforward per-pixel loop: a straight-alpha blend of each colour
// channel with an integer division, with the result's alpha forced to 255.
void BM_AlphaBlit_Naive(benchmark::State& state)
{
    MemoryImage screen = MakeScreen();
    const std::vector<uint32_t>& src = Pics().translucent;
    for (auto _ : state) {
        uint32_t* d = screen.GetBits();
        for (size_t i = 0; i < src.size(); ++i) {
            uint32_t s = src[i], a = s >> 24;
            uint32_t out = 0xFF000000u;
            for (int sh = 0; sh < 24; sh += 8)
                out |= ((((s >> sh) & 0xFF) * a + ((d[i] >> sh) & 0xFF) * (255 - a)) / 255) << sh;
            d[i] = out;
        }
        benchmark::DoNotOptimize(screen.bits.data());
    }
}
BENCHMARK(BM_AlphaBlit_Naive);

// Owns one reference to a pixman image over caller-owned pixels with a stride of w * 4 bytes; the
// pixels must outlive it.
struct PixmanImage {
    pixman_image_t* image;
    PixmanImage(pixman_format_code_t format, int32_t w, int32_t h, uint32_t* bits)
        : image(pixman_image_create_bits(format, w, h, bits, w * 4))
    {
    }
    ~PixmanImage() { pixman_image_unref(image); }
};

void PixmanBlit(benchmark::State& state, pixman_op_t op, bool withMask)
{
    MemoryImage screen = MakeScreen();
    // A copy of the premultiplied frame, because pixman_image_create_bits takes a non-const
    // pointer.
    std::vector<uint32_t> src = Pics().translucentPremul;
    // The destination wraps the screen's own pixels, so compositing writes straight into the
    // screen; x8r8g8b8 ignores its alpha byte.
    PixmanImage dst(PIXMAN_x8r8g8b8, W, H, screen.GetBits());
    PixmanImage s(PIXMAN_a8r8g8b8, W, H, src.data());
    // Each channel is 0xA0A0 of 0xFFFF, about 160/255, so the mask scales every source pixel
    // uniformly, the counterpart of the tint alpha 160 in BM_TintedBlit_Ours.
    pixman_color_t maskColor{0xA0A0, 0xA0A0, 0xA0A0, 0xA0A0};
    pixman_image_t* mask = withMask ? pixman_image_create_solid_fill(&maskColor) : nullptr;
    for (auto _ : state) {
        pixman_image_composite32(op, s.image, mask, dst.image, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::DoNotOptimize(screen.bits.data());
    }
    if (mask != nullptr)
        pixman_image_unref(mask);
}
void BM_AlphaBlit_Pixman(benchmark::State& s) { PixmanBlit(s, PIXMAN_OP_OVER, false); }
void BM_TintedBlit_Pixman(benchmark::State& s) { PixmanBlit(s, PIXMAN_OP_OVER, true); }
void BM_AdditiveBlit_Pixman(benchmark::State& s) { PixmanBlit(s, PIXMAN_OP_ADD, false); }
BENCHMARK(BM_AlphaBlit_Pixman);
BENCHMARK(BM_TintedBlit_Pixman);
BENCHMARK(BM_AdditiveBlit_Pixman);

// ---------------------------------------------------------------- quads

struct Quad {
    // Centre, half width and half height in pixels, and the rotation in radians.
    float cx, cy, halfW, halfH, angle;
};

// Deterministic: a linear congruential generator starts from seed 12345 on every call, so sets of
// different sizes begin with the same centres and angles; next() takes 16 bits of the state and
// scales them to 0..1.
std::vector<Quad> Particles(int count, float half)
{
    std::vector<Quad> q;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < count; ++i)
        q.push_back({next() * W, next() * H, half, half, next() * 6.2831853f});
    return q;
}

// Corners in strip order bottom-left, top-left, bottom-right, top-right.
void Corners(const Quad& q, float out[4][2])
{
    // Unit corners with y growing downward, so y = 1 is the bottom edge; in strip order the
    // triangles are 0-1-2 and 1-2-3.
    const float local[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    float c = std::cos(q.angle), s = std::sin(q.angle);
    for (int i = 0; i < 4; ++i) {
        float x = local[i][0] * q.halfW, y = local[i][1] * q.halfH;
        // Scales each corner and then rotates it about the centre; for angle 0, half 16 and centre
        // (100, 50), corner 0 is (84, 66).
        out[i][0] = q.cx + x * c - y * s;
        out[i][1] = q.cy + x * s + y * c;
    }
}

void OurQuads(D3DInterface& device, MemoryImage& texture, const std::vector<Quad>& quads, const Color& tint,
              int32_t mode)
{
    static const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (const Quad& q : quads) {
        float c[4][2];
        Corners(q, c);
        Vertex3D v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = {c[i][0], -c[i][1], 1, uv[i][0], uv[i][1], 0, 0, 0};
        // Two triangles from the four strip vertices, with the full-screen rectangle and the given
        // tint and blend mode.
        device.DrawTriangleStrip(&texture, nullptr, v, 2, {0, 0, W, H}, tint, mode, 0, 0, false, false);
    }
}

// SDL's software renderer drawing into a W x H ARGB8888 surface in memory, so SDL also draws on
// the CPU; the renderer is destroyed before the surface it draws into.
struct SdlCanvas {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SdlCanvas()
    {
        surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SdlCanvas()
    {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // Uploads the pixels once as a static texture with a pitch of w * 4 bytes; the caller destroys
    // it.
    SDL_Texture* Texture(const std::vector<uint32_t>& pixels, int32_t w, int32_t h, SDL_BlendMode mode)
    {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(t, mode);
        return t;
    }
};

// Builds the vertices and indices of every quad on each call, as OurQuads computes corners on each
// call, and then submits them all in a single SDL_RenderGeometry call.
void SdlQuads(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<Quad>& quads, SDL_Color color)
{
    static const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const Quad& q : quads) {
        float c[4][2];
        Corners(q, c);
        int base = int(vertices.size());
        for (int i = 0; i < 4; ++i)
            vertices.push_back({{c[i][0], c[i][1]}, color, {uv[i][0], uv[i][1]}});
        // Indices 0, 1, 2, 1, 2, 3 turn the strip order of Corners into the two listed triangles
        // that SDL_RenderGeometry takes.
        for (int k : {0, 1, 2, 1, 2, 3})
            indices.push_back(base + k);
    }
    SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
}

const std::vector<Quad>& ParticleSet()
{
    // With 16-pixel halves each particle is 32 x 32, the sprite's own size.
    static const std::vector<Quad> quads = Particles(1000, 16);
    return quads;
}

void BM_Particles1000_Ours(benchmark::State& state)
{
    MemoryImage screen = MakeScreen();
    MemoryImage texture = MakeImage(Pics().sprite32, 32, 32);
    D3DInterface device(&screen);
    for (auto _ : state)
        OurQuads(device, texture, ParticleSet(), Color(255, 220, 180, 200), 0);
}
BENCHMARK(BM_Particles1000_Ours);

void BM_Particles1000_Sdl(benchmark::State& state)
{
    SdlCanvas canvas;
    // Straight-alpha blending, tinted by the vertex colour with alpha 200, as in
    // BM_Particles1000_Ours.
    SDL_Texture* texture = canvas.Texture(Pics().sprite32, 32, 32, SDL_BLENDMODE_BLEND);
    for (auto _ : state)
        SdlQuads(canvas.renderer, texture, ParticleSet(), {255, 220, 180, 200});
    SDL_DestroyTexture(texture);
}
BENCHMARK(BM_Particles1000_Sdl);

void BM_Particles1000_Pixman(benchmark::State& state)
{
    MemoryImage screen = MakeScreen();
    // Pixman works on premultiplied pixels, so the sprite is converted once, before timing.
    std::vector<uint32_t> sprite = Premultiplied(Pics().sprite32);
    PixmanImage dst(PIXMAN_x8r8g8b8, W, H, screen.GetBits());
    PixmanImage src(PIXMAN_a8r8g8b8, 32, 32, sprite.data());
    pixman_image_set_filter(src.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state)
        for (const Quad& q : ParticleSet()) {
            // Destination pixel -> source pixel: rotate back about the centre.
            float c = std::cos(q.angle), s = std::sin(q.angle);
            // The rotated square lies within the half width times sqrt 2 of its centre; for half
            // 16 that is ceil(22.63) = 23, a 46 x 46 box.
            int32_t extent = int32_t(std::ceil(q.halfW * 1.4143f));
            int32_t x0 = int32_t(q.cx) - extent, y0 = int32_t(q.cy) - extent;
            pixman_transform_t t;
            pixman_transform_init_identity(&t);
            // The transform maps a destination pixel of the box to the sprite: it moves the pixel
            // to be relative to the box centre, rotates it back by the angle and shifts it to the
            // centre (16, 16) of the 32 x 32 sprite.
            pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(-extent), pixman_double_to_fixed(-extent));
            pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(c), pixman_double_to_fixed(-s));
            pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(16), pixman_double_to_fixed(16));
            pixman_image_set_transform(src.image, &t);
            // Composites only the bounding box at (x0, y0); box pixels that the transform places
            // outside the sprite add nothing.
            pixman_image_composite32(PIXMAN_OP_OVER, src.image, nullptr, dst.image, 0, 0, 0, 0, x0, y0, 2 * extent,
                                     2 * extent);
        }
}
BENCHMARK(BM_Particles1000_Pixman);

void BM_FullScreenQuad_Ours(benchmark::State& state)
{
    MemoryImage screen = MakeScreen();
    MemoryImage texture = MakeImage(Pics().translucent, W, H);
    D3DInterface device(&screen);
    // One unrotated quad with halves W/2 and H/2 covers the whole screen with the whole frame
    // texture at alpha 200.
    const std::vector<Quad> one{{W / 2.0f, H / 2.0f, W / 2.0f, H / 2.0f, 0}};
    for (auto _ : state)
        OurQuads(device, texture, one, Color(255, 255, 255, 200), 0);
}
BENCHMARK(BM_FullScreenQuad_Ours);

void BM_FullScreenQuad_Sdl(benchmark::State& state)
{
    SdlCanvas canvas;
    SDL_Texture* texture = canvas.Texture(Pics().translucent, W, H, SDL_BLENDMODE_BLEND);
    const std::vector<Quad> one{{W / 2.0f, H / 2.0f, W / 2.0f, H / 2.0f, 0}};
    for (auto _ : state)
        SdlQuads(canvas.renderer, texture, one, {255, 255, 255, 200});
    SDL_DestroyTexture(texture);
}
BENCHMARK(BM_FullScreenQuad_Sdl);

// ---------------------------------------------------------------- frame
// Background quad, 40 item sprites, 20 lines of 40 glyphs, 2000 particles.

const std::vector<Quad>& Items()
{
    // Item sprites: 40 quads of half 48 draw the 96 x 96 sprite at its own size; from the same
    // seed, their centres are the first 40 of the particle sets.
    static const std::vector<Quad> quads = Particles(40, 48);
    return quads;
}

const std::vector<Quad>& FrameParticles()
{
    // 2000 particles of half 8 draw the 32 x 32 sprite at half size.
    static const std::vector<Quad> quads = Particles(2000, 8);
    return quads;
}

// Each iteration draws, in order, the opaque background over the whole screen, the items, 800
// glyphs and the additive particles, all onto the same screen.
void BM_TypicalFrame_Ours(benchmark::State& state)
{
    MemoryImage screen = MakeScreen();
    MemoryImage background = MakeImage(Pics().background, W, H);
    MemoryImage item = MakeImage(Pics().sprite96, 96, 96);
    MemoryImage glyphs = MakeImage(Pics().glyphs, 256, 16);
    MemoryImage particle = MakeImage(Pics().sprite32, 32, 32);
    D3DInterface device(&screen);
    const std::vector<Quad> full{{W / 2.0f, H / 2.0f, W / 2.0f, H / 2.0f, 0}};
    // Glyphs go through Graphics::DrawImage, not through the 3D device.
    Graphics g(&screen);
    for (auto _ : state) {
        OurQuads(device, background, full, Color::White, 0);
        OurQuads(device, item, Items(), Color::White, 0);
        for (int line = 0; line < 20; ++line)
            for (int ch = 0; ch < 40; ++ch)
                g.DrawImage(&glyphs, 100 + ch * 10, 100 + line * 20, Rect{(ch * 11) % 240, 0, 10, 16});
        // Mode 1 is additive, matching SDL_BLENDMODE_ADD on the particle texture below.
        OurQuads(device, particle, FrameParticles(), Color(255, 200, 120, 180), 1);
    }
}
BENCHMARK(BM_TypicalFrame_Ours);

void BM_TypicalFrame_Sdl(benchmark::State& state)
{
    SdlCanvas canvas;
    SDL_Texture* background = canvas.Texture(Pics().background, W, H, SDL_BLENDMODE_BLEND);
    SDL_Texture* item = canvas.Texture(Pics().sprite96, 96, 96, SDL_BLENDMODE_BLEND);
    SDL_Texture* glyphs = canvas.Texture(Pics().glyphs, 256, 16, SDL_BLENDMODE_BLEND);
    SDL_Texture* particle = canvas.Texture(Pics().sprite32, 32, 32, SDL_BLENDMODE_ADD);
    const std::vector<Quad> full{{W / 2.0f, H / 2.0f, W / 2.0f, H / 2.0f, 0}};
    for (auto _ : state) {
        SdlQuads(canvas.renderer, background, full, {255, 255, 255, 255});
        SdlQuads(canvas.renderer, item, Items(), {255, 255, 255, 255});
        for (int line = 0; line < 20; ++line)
            for (int ch = 0; ch < 40; ++ch) {
                // The same glyph cells and positions as in BM_TypicalFrame_Ours, copied unscaled.
                SDL_Rect src{(ch * 11) % 240, 0, 10, 16}, dst{100 + ch * 10, 100 + line * 20, 10, 16};
                SDL_RenderCopy(canvas.renderer, glyphs, &src, &dst);
            }
        SdlQuads(canvas.renderer, particle, FrameParticles(), {255, 200, 120, 180});
        // Draws everything queued, so SDL's batched commands finish inside the timed iteration.
        SDL_RenderFlush(canvas.renderer);
    }
    for (SDL_Texture* t : {background, item, glyphs, particle})
        SDL_DestroyTexture(t);
}
BENCHMARK(BM_TypicalFrame_Sdl);

} // namespace
} // namespace Kiva::Bench

// Each goal compares two benchmarks of this run by name; with atMost false it needs
// time(reference) / time(ours) to be at least the bound.
int main(int argc, char** argv)
{
    using Kiva::Bench::GoalReporter;
    GoalReporter reporter;
    reporter.AddGoal({"alpha-blit-speedup-vs-pixman", "BM_AlphaBlit_Ours", "BM_AlphaBlit_Pixman", 1.0, false});
    reporter.AddGoal({"particles-speedup-vs-sdl", "BM_Particles1000_Ours", "BM_Particles1000_Sdl", 4.0, false});
    reporter.AddGoal({"particles-speedup-vs-pixman", "BM_Particles1000_Ours", "BM_Particles1000_Pixman", 1.0, false});
    // Example: SDL at 20 ms and ours at 1.5 ms give 20 / 1.5 = 13.3, which meets the bound of 10.
    reporter.AddGoal({"frame-speedup-vs-sdl", "BM_TypicalFrame_Ours", "BM_TypicalFrame_Sdl", 10.0, false});
    // With atMost true the ratio is ours / memcpy, so a 0.2 ms memcpy allows the typical frame up
    // to 6 ms.
    reporter.AddGoal({"frame-in-memcpy-units", "BM_TypicalFrame_Ours", "BM_FrameMemcpy", 30.0, true});
    // The exit status is Run's 0 whatever the goals show; PASS or MISS appears only in the GOAL
    // lines.
    return reporter.Run(argc, argv);
}
