/*
 * Sets up and presents a software display. Init checks the requested size, works out aspect ratios
 * and where the draw buffer is presented (fitted or widened to the desktop in full-screen 3D,
 * widened by a forced aspect in a window), then builds a 32-bit screen image, two cursor images
 * and, in 3D mode, the 3D device drawing into the screen. Redraw stamps the cursor into the screen
 * buffer, hands the buffer to the window and puts back the pixels under the cursor. A recursive
 * mutex guards the public entry points, and the set of registered images lets the destructor
 * detach any that outlive it.
 */
#include "engine/graphics/DDInterface.h"

#include <cstdio>
#include <numeric>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryDisplay.h"
#include "engine/graphics/PamFile.h"
#include "engine/platform/PlatformWindow.h"

namespace Kiva {

namespace {

constexpr int32_t cursorSide = 64;

std::string Format(const char* fmt, int64_t a, int64_t b, int32_t c, int32_t d)
{
    char buffer[128];
    // Both sizes are cast to unsigned long to match the %lu fields in the callers' formats; output
    // longer than the buffer is truncated.
    std::snprintf(buffer, sizeof buffer, fmt, static_cast<unsigned long>(a), static_cast<unsigned long>(b), c, d);
    return buffer;
}

// Copies a rectangle of pixels between two 32-bit images without blending.
void CopyPixels(MemoryImage& to, int32_t toX, int32_t toY, MemoryImage& from, const Rect& src)
{
    uint32_t* d = to.GetBits();
    const uint32_t* s = from.GetBits();
    if (d == nullptr || s == nullptr)
        return;
    // There are no bounds checks, so the source rectangle must lie inside from and the destination
    // rectangle inside to.
    for (int32_t y = 0; y < src.height; ++y)
        for (int32_t x = 0; x < src.width; ++x)
            d[size_t(toY + y) * size_t(to.width) + size_t(toX + x)] =
                s[size_t(src.y + y) * size_t(from.width) + size_t(src.x + x)];
    to.BitsChanged();
}

} // namespace

const char* DDInterface::ResultName(int32_t code)
{
    static const char* const names[] = {"RESULT_OK",           "RESULT_FAIL",           "RESULT_DD_CREATE_FAIL",
                                        "RESULT_SURFACE_FAIL", "RESULT_EXCLUSIVE_FAIL", "RESULT_DISPCHANGE_FAIL",
                                        "RESULT_INVALID_COLORDEPTH"};
    // The code indexes the table directly, so the names must stay in code order starting from
    // RESULT_OK at 0; codes outside that range give RESULT_UNKNOWN.
    return code >= 0 && code <= RESULT_INVALID_COLORDEPTH ? names[code] : "RESULT_UNKNOWN";
}

Point DDInterface::ReducedAspect(int32_t w, int32_t h)
{
    // Example: 1920 x 1080 has gcd 120 and gives 16:9, and 800 x 600 gives 4:3. The gcd is 0 only
    // when both are 0, which gives 0:0 rather than a division by zero.
    int32_t g = std::gcd(w, h);
    return g == 0 ? Point{0, 0} : Point{w / g, h / g};
}

int32_t DDInterface::ClampRefreshRate(int32_t reported, bool& reliable)
{
    // Rates outside 60 to 100 are clamped and marked unreliable, so 144 gives 100 and 0 gives 60.
    reliable = reported >= 60 && reported <= 100;
    return reported < 60 ? 60 : (reported > 100 ? 100 : reported);
}

DDInterface::DDInterface(const DisplaySettings& s) : settings(s) {}

DDInterface::~DDInterface()
{
    // Release destroys the screen and cursor images, which unregister themselves, so only images
    // owned elsewhere are still in the set to be detached.
    Release();
    for (DDImage* image : images)
        image->DetachDisplay();
}

void DDInterface::AddImage(DDImage* image)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    images.insert(image);
}

void DDInterface::RemoveImage(DDImage* image)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    images.erase(image);
}

void DDInterface::Release()
{
    // The device goes first because it points at the screen image.
    d3d.reset();
    screenImage.reset();
    oldCursorArea.reset();
    newCursorArea.reset();
    cursorDrawn = false;
    initialized = false;
}

void DDInterface::Fail(const char* step, const char* reason) { errorText = std::string(step) + ": " + reason; }

int32_t DDInterface::Init(PlatformWindow* w, bool isWindowed)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Init may run again, so everything from an earlier Init is dropped first.
    Release();
    log.clear();
    errorText.clear();
    window = w;
    windowed = isWindowed;
    letterboxed = false;
    if (window == nullptr) {
        Fail("DirectDrawCreate", "no window");
        return RESULT_DD_CREATE_FAIL;
    }
    is3D = settings.is3D;
    width = settings.width;
    height = settings.height;
    if (width <= 0 || height <= 0) {
        Fail("CreateSurface DrawSurface", "invalid size");
        return RESULT_SURFACE_FAIL;
    }
    drawAspect = ReducedAspect(width, height);
    desktopAspect = ReducedAspect(settings.desktopWidth, settings.desktopHeight);
    displayWidth = width;
    displayHeight = height;
    presentRect = {0, 0, width, height};
    log.push_back(Format("Application requests %4lu x %4lu [%2d:%2d]\n", width, height, drawAspect.x, drawAspect.y));
    if (!windowed) {
        log.push_back(Format("Desktop is           %4lu x %4lu [%2d:%2d]\n", settings.desktopWidth,
                             settings.desktopHeight, desktopAspect.x, desktopAspect.y));
        // In full-screen 3D on a desktop of another aspect, the display takes the desktop size.
        // The buffer is then either widened to the desktop's aspect and stretched over the whole
        // display, or kept and fitted inside.
        if (is3D && settings.desktopWidth > 0 && settings.desktopHeight > 0 && desktopAspect != drawAspect) {
            displayWidth = settings.desktopWidth;
            displayHeight = settings.desktopHeight;
            letterboxed = true;
            if (settings.wideScreen) {
                // Example: height 600 on a 16:9 desktop gives 16 * 600 / 9 = 1066, truncated. The
                // 64-bit product guards against overflow.
                width = int32_t(int64_t(desktopAspect.x) * height / desktopAspect.y);
                presentRect = {0, 0, displayWidth, displayHeight};
            } else {
                presentRect = MemoryDisplay::FitRect(width, height, displayWidth, displayHeight);
            }
        }
        displayAspect = ReducedAspect(displayWidth, displayHeight);
        log.push_back(Format("Display is           %4lu x %4lu [%2d:%2d]\n", displayWidth, displayHeight,
                             displayAspect.x, displayAspect.y));
    } else {
        Point forced{settings.forcedAspectNumerator, settings.forcedAspectDenominator};
        char line[64];
        std::snprintf(line, sizeof line, "Hack aspect is                   [%2d:%2d]\n", forced.x, forced.y);
        log.push_back(line);
        // In a window, a forced aspect that differs from the buffer's widens the window to that
        // aspect at the buffer's height.
        if (forced.x > 0 && forced.y > 0 && ReducedAspect(forced.x, forced.y) != drawAspect) {
            displayWidth = int32_t(int64_t(forced.x) * height / forced.y);
            displayHeight = height;
            if (settings.wideScreen) {
                width = displayWidth;
                presentRect = {0, 0, displayWidth, displayHeight};
            } else {
                // Example: an 800 x 600 buffer with a forced 16:9 gives a window 1066 wide, with
                // the picture centred at x = 133.
                presentRect = {(displayWidth - width) / 2, 0, width, height};
            }
        }
        displayAspect = ReducedAspect(displayWidth, displayHeight);
        log.push_back(Format("Window is            %4lu x %4lu [%2d:%2d]\n", displayWidth, displayHeight,
                             displayAspect.x, displayAspect.y));
        // The desktop depth is checked only in windowed mode, and only after the aspect work has
        // been done.
        if (settings.desktopBitsPerPixel != 16 && settings.desktopBitsPerPixel != 32) {
            Fail("CreateSurface Windowed Primary", "desktop is neither 16 nor 32 bits per pixel");
            return RESULT_INVALID_COLORDEPTH;
        }
    }
    // This is recomputed because the wide-screen branches may have changed width.
    drawAspect = ReducedAspect(width, height);
    log.push_back(Format("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", width, height, drawAspect.x, drawAspect.y));
    refreshRate = ClampRefreshRate(settings.monitorRefreshRate, refreshRateReliable);
    // One cursor image keeps the pixels under the cursor and the other is the copy the cursor is
    // drawn into; both are cursorSide pixels square.
    oldCursorArea = std::make_unique<DDImage>(this);
    newCursorArea = std::make_unique<DDImage>(this);
    oldCursorArea->Create(cursorSide, cursorSide);
    newCursorArea->Create(cursorSide, cursorSide);
    screenFormat = PixelFormat::A8R8G8B8();
    screenImage = std::make_unique<DDImage>(this);
    screenImage->Create(width, height);
    screenImage->SetImageMode(false, false);
    screenImage->FillRect({0, 0, width, height}, Color::Black, 0);
    // The device exists only in 3D mode, which DDImage::Is3D checks through GetD3D.
    if (is3D)
        d3d = std::make_unique<D3DInterface>(screenImage.get());
    ++initCount;
    initialized = true;
    return RESULT_OK;
}

bool DDInterface::SetCursorImage(Image* image)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Passing the current image again returns false and keeps the animation frame, while a new
    // image restarts it at frame 0.
    if (image == cursorImage)
        return false;
    cursorImage = image;
    cursorFrame = 0;
    return true;
}

void DDInterface::SetPendingCursorPosition(int32_t x, int32_t y)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The position is only stored here; it is used when Redraw draws the cursor.
    mousePos = {x, y};
}

void DDInterface::DrawCursor()
{
    cursorDrawn = false;
    if (cursorImage == nullptr || screenImage == nullptr)
        return;
    Rect area{mousePos.x - cursorSide / 2, mousePos.y - cursorSide / 2, cursorSide, cursorSide};
    // The square centred on the mouse is cut to the screen. A cursor wholly off screen leaves
    // cursorDrawn false, so nothing is restored.
    cursorArea = area.Intersection({0, 0, width, height});
    if (cursorArea.width <= 0 || cursorArea.height <= 0)
        return;
    // Save what lies under the cursor, draw the cursor into a copy of it and
    // put the copy on the screen; RestoreCursorArea puts the saved pixels back.
    int32_t offX = cursorArea.x - area.x, offY = cursorArea.y - area.y;
    // offX and offY keep the clipped part where it sits in the unclipped square. Example: a mouse
    // at (10, 10) gives area x = -22, cursorArea x = 0 and offX = 22.
    CopyPixels(*oldCursorArea, offX, offY, *screenImage, cursorArea);
    CopyPixels(*newCursorArea, offX, offY, *screenImage, cursorArea);
    Graphics g(newCursorArea.get());
    g.ClipRect(offX, offY, cursorArea.width, cursorArea.height);
    int32_t rows = cursorImage->numRows;
    int32_t cel = 0;
    // With two or more rows, the row advances 0.3 per drawn frame and wraps at rows, so each row
    // shows for about three frames; the cel drawn is the first one in that row.
    if (rows >= 2) {
        cel = int32_t(cursorFrame);
        cursorFrame += 0.3f;
        if (cursorFrame >= float(rows))
            cursorFrame -= float(rows);
    }
    int32_t celW = cursorImage->GetCelWidth(), celH = cursorImage->GetCelHeight();
    // Centring the cel in the square puts it on the mouse position.
    g.DrawImageCel(cursorImage, (cursorSide - celW) / 2, (cursorSide - celH) / 2, cel * cursorImage->numCols);
    CopyPixels(*screenImage, cursorArea.x, cursorArea.y, *newCursorArea,
               {offX, offY, cursorArea.width, cursorArea.height});
    cursorDrawn = true;
    cursorDrawnAt = mousePos;
}

void DDInterface::RestoreCursorArea()
{
    if (!cursorDrawn)
        return;
    // The source offset is rebuilt from mousePos. It matches DrawCursor's because Redraw holds the
    // lock across both calls and SetPendingCursorPosition takes the same lock.
    Rect area{mousePos.x - cursorSide / 2, mousePos.y - cursorSide / 2, cursorSide, cursorSide};
    CopyPixels(*screenImage, cursorArea.x, cursorArea.y, *oldCursorArea,
               {cursorArea.x - area.x, cursorArea.y - area.y, cursorArea.width, cursorArea.height});
    cursorDrawn = false;
}

bool DDInterface::Redraw(const Rect*)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!initialized || window == nullptr)
        return false;
    // The whole buffer is presented; the window may have been resized, so the
    // placement is recomputed to keep the picture's aspect.
    Point client = window->GetClientSize();
    // The placement is redone only when the client size differs from the display size Init chose.
    // Wide-screen stretches over the whole client area; otherwise FitRect keeps the buffer's
    // aspect.
    if (client.x > 0 && client.y > 0 && (client.x != displayWidth || client.y != displayHeight))
        presentRect = settings.wideScreen ? Rect{0, 0, client.x, client.y}
                                          : MemoryDisplay::FitRect(width, height, client.x, client.y);
    DrawCursor();
    // The cursor is in the buffer only during this call, so drawing never sees it between frames.
    bool ok = window->Present(screenImage->GetBits(), width, height, width, presentRect, settings.vsync);
    RestoreCursorArea();
    if (!ok)
        Fail(windowed ? "Redraw Windowed" : "Redraw FullScreen Blt", "the window could not show the frame");
    return ok;
}

bool DDInterface::Present(bool waitForVSync)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The vsync choice stays in settings for later Redraw calls.
    settings.vsync = waitForVSync;
    return Redraw();
}

bool DDInterface::WriteScreenshot(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // This is false before Init or after Release, when there is no screen image.
    return screenImage != nullptr && PamFile::Write(path, *screenImage);
}

} // namespace Kiva
