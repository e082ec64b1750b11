// The display: sizes the draw buffer, places it in the window (letterbox or
// pillarbox), presents each frame through the platform window, draws the
// software cursor and owns the software 3D device. Needs the graphics images
// and the PlatformWindow interface; never includes a platform header.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DisplaySettings.h"
#include "engine/graphics/NativeDisplay.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/Point.h"

namespace Kiva {

class DDInterface : public NativeDisplay {
public:
    enum InitResult : int32_t {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        RESULT_3D_FAIL = 7,
    };
    // "RESULT_OK" ... ; code 7 and unknown codes read "RESULT_UNKNOWN".
    static const char* ResultName(int32_t code);
    // numerator:denominator of w:h reduced by their greatest common divisor.
    static Point ReducedAspect(int32_t w, int32_t h);
    // Monitor rate clamped to 60..100 Hz; reliable is false when clamped.
    static int32_t ClampRefreshRate(int32_t reported, bool& reliable);

    explicit DDInterface(const DisplaySettings& settings);
    ~DDInterface() override;

    int32_t Init(PlatformWindow* window, bool windowed) override;
    std::string GetResultName(int32_t result) const override { return ResultName(result); }
    std::string GetErrorText() const override { return errorText; }
    DDImage* GetScreenImage() override { return screenImage.get(); }
    // Takes effect at the next Init.
    void Set3D(bool use3D) override { settings.is3D = use3D; }
    void BeginDrawing() override {}
    void EndDrawing() override {}
    // Redraw with the given vertical sync choice.
    bool Present(bool waitForVSync) override;
    // Presents the whole draw buffer (a partial rectangle is not worth a
    // separate upload); false when not initialised or the window failed.
    bool Redraw(const Rect* rect = nullptr);
    bool SetCursorImage(Image* image) override;
    Point GetCursorDrawnPosition() const override { return cursorDrawnAt; }
    // The frame is presented from the main thread only, so a move from the
    // cursor thread shows with the next present.
    void MoveCursor(int32_t x, int32_t y) override { SetPendingCursorPosition(x, y); }
    void SetPendingCursorPosition(int32_t x, int32_t y) override;

    void AddImage(DDImage* image);
    void RemoveImage(DDImage* image);
    // Null unless initialised in 3D mode.
    D3DInterface* GetD3D() const { return d3d.get(); }
    // Writes the current draw buffer as a PAM file.
    bool WriteScreenshot(const std::string& path);

    DisplaySettings settings;
    bool initialized = false;
    int32_t initCount = 0;
    bool windowed = true;
    bool letterboxed = false;
    Point drawAspect, desktopAspect, displayAspect;
    int32_t displayWidth = 0, displayHeight = 0;
    PixelFormat screenFormat;
    // Diagnostic lines written during Init.
    std::vector<std::string> log;

private:
    void Release();
    void Fail(const char* step, const char* reason);
    void DrawCursor();
    void RestoreCursorArea();

    PlatformWindow* window = nullptr;
    std::unique_ptr<DDImage> screenImage;
    std::unique_ptr<D3DInterface> d3d;
    std::set<DDImage*> images;
    std::string errorText;
    // Software cursor: the image, the 64 x 64 areas saved under it and the
    // animation counter (rows of an animated cursor).
    Image* cursorImage = nullptr;
    std::unique_ptr<DDImage> oldCursorArea, newCursorArea;
    Rect cursorArea;     // where the areas were taken from, in the draw buffer
    bool cursorDrawn = false;
    Point mousePos{-1000, -1000};
    Point cursorDrawnAt{-1000, -1000};
    float cursorFrame = 0;
};

} // namespace Kiva
