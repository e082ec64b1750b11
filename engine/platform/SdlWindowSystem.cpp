/*
 * Runs the window system on SDL's video and event subsystems. The constructor sets hints, starts
 * SDL and builds the cursor set; ready records success, and every method checks it.
 * SdlPlatformWindow owns its SDL window and lazily builds a renderer and streaming texture for
 * Present. PumpMessages drains SDL's queue through SdlEventTranslator, then fires timers recorded
 * by SetTimer, using the shared Clock for both pacing and timing. Message boxes fall back to
 * standard error when no real display is present.
 */
#include "engine/platform/SdlWindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "engine/platform/SdlEventTranslator.h"

namespace Kiva {

namespace {

// The two built-in 32 x 32 monochrome cursors: 'X' black, '.' white, ' ' clear.
const char* const handCursorArt[32] = {
    "           XX                   ",
    "          X..X                  ",
    "          X..X                  ",
    "          X..X                  ",
    "          X..X                  ",
    "          X..XXX                ",
    "          X..X..XXX             ",
    "          X..X..X..XX           ",
    "          X..X..X..X.X          ",
    "      XX  X..X..X..X..X         ",
    "     X..X X........X..X         ",
    "     X...XX...........X         ",
    "      X...X...........X         ",
    "       X..............X         ",
    "       X..............X         ",
    "        X.............X         ",
    "        X............X          ",
    "         X...........X          ",
    "         X..........X           ",
    "          X.........X           ",
    "          X.........X           ",
    "          XXXXXXXXXXX           ",
    "", "", "", "", "", "", "", "", "", "",
};
const char* const dragCursorArt[32] = {
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "          XX XX XX              ",
    "         X..X..X..XX            ",
    "         X..X..X..X.X           ",
    "       XXX........X..X          ",
    "      X..X...........X          ",
    "      X...............X         ",
    "       X..............X         ",
    "       X..............X         ",
    "        X.............X         ",
    "        X............X          ",
    "         X...........X          ",
    "         X..........X           ",
    "          X.........X           ",
    "          X.........X           ",
    "          XXXXXXXXXXX           ",
    "", "", "", "", "", "", "", "", "", "",
};

SDL_Cursor* MakeCursor(const char* const art[32], int hotX, int hotY)
{
    // SDL expects one bit per pixel, 4 bytes per 32-pixel row, most significant bit leftmost.
    uint8_t data[32 * 4] = {};
    uint8_t mask[32 * 4] = {};
    for (int y = 0; y < 32; ++y) {
        // Short or empty rows leave the rest of the row clear.
        size_t len = std::strlen(art[y]);
        for (int x = 0; x < 32 && size_t(x) < len; ++x) {
            uint8_t bit = uint8_t(0x80 >> (x % 8));
            char c = art[y][x];
            if (c == 'X') {
                // Each 'X' sets both data and mask bits, '.' sets only the mask bit, and any other
                // character leaves both clear.
                data[y * 4 + x / 8] |= bit;
                mask[y * 4 + x / 8] |= bit;
            } else if (c == '.') {
                mask[y * 4 + x / 8] |= bit;
            }
        }
    }
    return SDL_CreateCursor(data, mask, 32, 32, hotX, hotY);
}

// One SDL window with a renderer and a streaming texture for presenting.
class SdlPlatformWindow : public PlatformWindow {
public:
    explicit SdlPlatformWindow(SDL_Window* w) : window(w) {}
    ~SdlPlatformWindow() override
    {
        // The texture and renderer are destroyed before the window that owns them; either may be
        // absent if Present was never called or failed.
        if (texture != nullptr)
            SDL_DestroyTexture(texture);
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }

    uint32_t GetId() const override { return SDL_GetWindowID(window); }
    void Show(bool activate) override
    {
        SDL_ShowWindow(window);
        if (activate)
            SDL_RaiseWindow(window);
    }
    void Hide() override { SDL_HideWindow(window); }
    void SetTitle(const std::string& title) override { SDL_SetWindowTitle(window, title.c_str()); }
    void SetPosition(int32_t x, int32_t y) override { SDL_SetWindowPosition(window, x, y); }
    Point GetPosition() const override
    {
        Point p;
        SDL_GetWindowPosition(window, &p.x, &p.y);
        return p;
    }
    Point GetClientSize() const override
    {
        Point p;
        // The renderer's output size is in drawable pixels, which can exceed the window size on
        // high-density displays. The window size is used only until a renderer exists.
        if (renderer != nullptr && SDL_GetRendererOutputSize(renderer, &p.x, &p.y) == 0)
            return p;
        SDL_GetWindowSize(window, &p.x, &p.y);
        return p;
    }
    bool IsMinimized() const override { return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0; }
    bool IsMaximized() const override { return (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0; }
    void Restore() override { SDL_RestoreWindow(window); }
    void Raise() override { SDL_RaiseWindow(window); }
    bool IsActive() const override { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }
    void SetMouseCapture(bool capture) override { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }
    bool GetMousePosition(Point& client) const override
    {
        // The position is always written. The result says whether this window has the pointer.
        SDL_GetMouseState(&client.x, &client.y);
        return SDL_GetMouseFocus() == window;
    }

    bool Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch, const Rect& dest,
                 bool vsync) override
    {
        if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width)
            return false;
        // The renderer is created on the first Present.
        if (renderer == nullptr) {
            renderer = SDL_CreateRenderer(window, -1, 0);
            if (renderer == nullptr)
                return false;
        }
        // Vsync is changed only when the request differs from the last one. Both start false, so a
        // first call without vsync makes no change.
        if (vsync != vsyncOn) {
            SDL_RenderSetVSync(renderer, vsync ? 1 : 0);
            vsyncOn = vsync;
        }
        // The texture is rebuilt only when the frame size changes, so frames of one size reuse it.
        if (texture == nullptr || textureWidth != width || textureHeight != height) {
            if (texture != nullptr)
                SDL_DestroyTexture(texture);
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (texture == nullptr)
                return false;
            textureWidth = width;
            textureHeight = height;
        }
        // The pitch is given in pixels and SDL wants bytes: a pitch of 640 becomes 2560.
        if (SDL_UpdateTexture(texture, nullptr, pixels, pitch * int(sizeof(uint32_t))) != 0)
            return false;
        // Clearing to black first leaves the area outside dest black; RenderCopy scales the frame
        // into dest.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_Rect d{dest.x, dest.y, dest.width, dest.height};
        SDL_RenderCopy(renderer, texture, nullptr, &d);
        SDL_RenderPresent(renderer);
        return true;
    }

private:
    SDL_Window* window;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    bool vsyncOn = false;
};

} // namespace

struct SdlWindowSystem::Cursors {
    // System cursors are created on first request and cached by id. The built-in ones are made up
    // front.
    SDL_Cursor* system[SDL_NUM_SYSTEM_CURSORS] = {};
    SDL_Cursor* hand = nullptr;
    SDL_Cursor* drag = nullptr;

    Cursors()
    {
        hand = MakeCursor(handCursorArt, 11, 4);
        drag = MakeCursor(dragCursorArt, 15, 10);
    }
    ~Cursors()
    {
        for (SDL_Cursor* c : system)
            if (c != nullptr)
                SDL_FreeCursor(c);
        if (hand != nullptr)
            SDL_FreeCursor(hand);
        if (drag != nullptr)
            SDL_FreeCursor(drag);
    }
    SDL_Cursor* System(SDL_SystemCursor id)
    {
        // A failed creation stays null, so the next request tries again.
        if (system[id] == nullptr)
            system[id] = SDL_CreateSystemCursor(id);
        return system[id];
    }
};

SdlWindowSystem::SdlWindowSystem(Clock& c) : clock(c)
{
    // The hints are set before SDL starts. These two keep SDL from raising quit when the last
    // window closes and from minimizing a full-screen window on focus loss.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Frames are finished in memory; presenting them is one upload and one
    // scaled copy, which the software renderer does with less work than a
    // GL context (a software GL especially). SDL_RENDER_DRIVER overrides.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    // Default priority lets the matching environment variables override these as well.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "linear", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Video could not start: %s\n", SDL_GetError());
        // On failure ready stays false, and every method returns its fallback value.
        return;
    }
    ready = true;
    cursors = std::make_unique<Cursors>();
}

SdlWindowSystem::~SdlWindowSystem()
{
    if (!ready)
        return;
    // The cursors are freed while the video subsystem is still running.
    cursors.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::unique_ptr<PlatformWindow> SdlWindowSystem::CreateMainWindow(const WindowDesc& desc)
{
    if (!ready)
        return nullptr;
    // Windows start hidden; the application shows them through PlatformWindow::Show.
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (desc.maximizable)
        flags |= SDL_WINDOW_RESIZABLE;
    // A full-screen window takes the desktop mode, and its requested position is replaced by 0, 0.
    int x = desc.fullScreen ? 0 : desc.x;
    int y = desc.fullScreen ? 0 : desc.y;
    SDL_Window* w = SDL_CreateWindow(desc.title.c_str(), x, y, desc.width, desc.height, flags);
    if (w == nullptr) {
        std::fprintf(stderr, "Window could not be created: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlPlatformWindow>(w);
}

void SdlWindowSystem::PumpMessages(const WindowProc& proc)
{
    if (!ready)
        return;
    // Asking the display server for new events costs a round of system
    // calls; the loop visits its pump step several times per millisecond, so
    // ask at most once per millisecond and otherwise take what is queued.
    uint32_t now = clock.NowMs();
    if (now != lastPumpMs) {
        SDL_PumpEvents();
        lastPumpMs = now;
    }
    std::vector<WindowMessage> messages;
    SDL_Event event;
    // Only events already in SDL's queue are taken, so a call without a pump still delivers what
    // an earlier pump gathered.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        messages.clear();
        SdlEventTranslator::Translate(event, messages);
        for (const WindowMessage& m : messages)
            if (!proc(m))
                return;
    }
    for (Timer& t : timers) {
        // TimeDiff handles clock wrap. The next firing counts from this delivery, so with a 100 ms
        // period, a check at 130 ms fires and the next comes at 230 ms or later.
        if (TimeDiff(now, t.lastMs) >= int32_t(t.periodMs)) {
            t.lastMs = now;
            if (!proc({t.windowId, MsgTimer, t.timerId, 0}))
                return;
        }
    }
}

void SdlWindowSystem::SetTimer(uint32_t windowId, uint32_t timerId, uint32_t periodMs)
{
    // Each window and timer id pair has at most one entry. A period of 0 only removes it.
    std::erase_if(timers, [&](const Timer& t) { return t.windowId == windowId && t.timerId == timerId; });
    if (periodMs > 0)
        timers.push_back({windowId, timerId, periodMs, clock.NowMs()});
}

Rect SdlWindowSystem::GetWorkArea()
{
    SDL_Rect r{0, 0, 0, 0};
    // Only display 0 is queried. When it cannot be read, 1024 x 768 at the origin is returned.
    if (!ready || SDL_GetDisplayUsableBounds(0, &r) != 0)
        return {0, 0, 1024, 768};
    return {r.x, r.y, r.w, r.h};
}

Point SdlWindowSystem::GetDesktopSize()
{
    SDL_DisplayMode mode;
    // Display 0 is read here too, with the same fallback size.
    if (!ready || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return {1024, 768};
    return {mode.w, mode.h};
}

int32_t SdlWindowSystem::GetRefreshRate()
{
    SDL_DisplayMode mode;
    // A refresh rate of 0 means unknown.
    if (!ready || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

void SdlWindowSystem::SetCursor(SystemCursor cursor)
{
    if (!ready)
        return;
    // Hiding leaves the current cursor set, so the next visible cursor replaces it.
    if (cursor == SystemCursor::Hidden) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_Cursor* c = nullptr;
    switch (cursor) {
    case SystemCursor::Hand: c = cursors->hand; break;
    case SystemCursor::Drag: c = cursors->drag; break;
    case SystemCursor::IBeam: c = cursors->System(SDL_SYSTEM_CURSOR_IBEAM); break;
    case SystemCursor::No: c = cursors->System(SDL_SYSTEM_CURSOR_NO); break;
    case SystemCursor::SizeAll: c = cursors->System(SDL_SYSTEM_CURSOR_SIZEALL); break;
    case SystemCursor::SizeNESW: c = cursors->System(SDL_SYSTEM_CURSOR_SIZENESW); break;
    case SystemCursor::SizeNS: c = cursors->System(SDL_SYSTEM_CURSOR_SIZENS); break;
    case SystemCursor::SizeNWSE: c = cursors->System(SDL_SYSTEM_CURSOR_SIZENWSE); break;
    case SystemCursor::SizeWE: c = cursors->System(SDL_SYSTEM_CURSOR_SIZEWE); break;
    case SystemCursor::Wait: c = cursors->System(SDL_SYSTEM_CURSOR_WAIT); break;
    // Arrow and any value not listed above get the arrow cursor.
    default: c = cursors->System(SDL_SYSTEM_CURSOR_ARROW); break;
    }
    if (c != nullptr)
        SDL_SetCursor(c);
    // The cursor is shown again after a Hidden request.
    SDL_ShowCursor(SDL_ENABLE);
}

bool SdlWindowSystem::HasDisplay() const
{
    if (!ready)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The dummy and offscreen drivers have no screen to show a box on.
    return driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

int32_t SdlWindowSystem::ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type)
{
    struct Choice {
        int32_t id;
        const char* label;
    };
    std::vector<Choice> choices;
    // The low four bits of type pick the buttons, and the high four bits below pick the icon.
    // Unknown button values get a single OK.
    switch (type & 0x0F) {
    case BoxOkCancel: choices = {{BoxResultOk, "OK"}, {BoxResultCancel, "Cancel"}}; break;
    case BoxYesNoCancel: choices = {{BoxResultYes, "Yes"}, {BoxResultNo, "No"}, {BoxResultCancel, "Cancel"}}; break;
    case BoxYesNo: choices = {{BoxResultYes, "Yes"}, {BoxResultNo, "No"}}; break;
    default: choices = {{BoxResultOk, "OK"}}; break;
    }
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        // Without a display, the text goes to standard error and the first choice is the answer.
        return choices.front().id;
    }
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < choices.size(); ++i) {
        uint32_t flags = 0;
        if (i == 0)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // The first button is the Return default. Escape means Cancel, or for a two-button box its
        // second button, so Yes/No escapes to No.
        if (choices[i].id == BoxResultCancel || (choices.size() == 2 && i == 1))
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, choices[i].id, choices[i].label});
    }
    uint32_t icon = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == BoxIconError)
        icon = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0) == BoxIconWarning)
        icon = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData data{icon, nullptr, caption.c_str(), text.c_str(), int(buttons.size()), buttons.data(), nullptr};
    int chosen = choices.front().id;
    // A box that fails to open is reported like the no-display case.
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return choices.front().id;
    }
    if (chosen < 0) // closed without a button: the escape choice
        return choices.size() > 1 ? choices.back().id : choices.front().id;
    return chosen;
}

bool SdlWindowSystem::SetClipboardText(const std::string& text)
{
    // Returns false when video never started or SDL refuses the text.
    return ready && SDL_SetClipboardText(text.c_str()) == 0;
}

} // namespace Kiva
