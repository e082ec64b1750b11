/*
 * Base application that owns the window, display, audio, widgets, resources and demo state, and
 * drives them from one primary thread. The constructor fills in default factories for anything the
 * environment leaves empty. Initialize then reads settings and the command line, takes the
 * single-instance lock, reads any demo header and builds the window and audio. Run starts the
 * cursor and loading threads and loops until Shutdown. Each loop step either pumps window messages
 * or runs a fixed-step tick built from an accumulator of elapsed time. Redraws are throttled while
 * resources load. Widgets can be deleted later at a safe nesting depth, and a lost display is
 * re-initialized on a later present.
 */
#include "engine/app/KivaAppBase.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/app/AppResourceLoader.h"
#include "engine/audio/DeviceSoundManager.h"
#include "engine/audio/MusicInterface.h"
#include "engine/audio/PakSoundFileReader.h"
#include "engine/audio/SampleMusicInterface.h"
#include "engine/audio/SoundInstance.h"
#include "engine/audio/StreamMusicInterface.h"
#include "engine/graphics/DisplayDevice.h"
#include "engine/graphics/DDImage.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/DisplaySettings.h"
#include "engine/imagelib/ImageLib.h"
#include "engine/platform/DebugOutput.h"
#include "engine/platform/NullAudioDevice.h"
#include "engine/platform/OpenAlAudioDevice.h"
#include "engine/platform/SdlWindowSystem.h"
#include "engine/platform/Shell.h"
#include "engine/platform/SingleInstance.h"
#include "engine/platform/SystemClock.h"
#include "engine/platform/SystemPaths.h"
#include "engine/platform/ThreadPriority.h"
#include "engine/resource/PakInterface.h"
#include "engine/resource/ResourceManager.h"
#include "engine/widget/Widget.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

// Set at the end of the constructor; the destructor clears it only while it still points at that
// instance.
KivaAppBase* gApp = nullptr;

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...)
{
    // vsnprintf cuts longer output to 511 characters plus the terminator.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace

KivaAppBase::KivaAppBase(const AppEnvironment& env) : environment(env)
{
    // Without an injected clock the process-wide system clock is used.
    clock = env.clock != nullptr ? env.clock : &SystemClock::Get();
    if (env.windowSystem != nullptr) {
        windowSystem = env.windowSystem;
    } else {
        ownedWindowSystem = std::make_unique<SdlWindowSystem>(*clock);
        // Everything else uses windowSystem, whether or not this object owns it.
        windowSystem = ownedWindowSystem.get();
    }
    if (!environment.createDisplay) {
        // The lambda reads want3D, waitForVSync and the desktop when it runs, not when it is
        // installed.
        environment.createDisplay = [this](int w, int h) -> std::unique_ptr<DisplayDevice> {
            DisplaySettings settings;
            settings.width = w;
            settings.height = h;
            settings.is3D = want3D;
            settings.vsync = waitForVSync;
            Point desktop = windowSystem->GetDesktopSize();
            settings.desktopWidth = desktop.x;
            settings.desktopHeight = desktop.y;
            settings.monitorRefreshRate = windowSystem->GetRefreshRate();
            return std::make_unique<DDInterface>(settings);
        };
    }
    if (!environment.createAudioDevice)
        environment.createAudioDevice = [] { return OpenAlAudioDevice::Open(); };
    if (!environment.openUrl)
        environment.openUrl = [](const std::string& url) { return Shell::OpenUrl(url); };

    stringTable = {
        {"DIALOG_BUTTON_OK", "OK"},
        {"DIALOG_BUTTON_CANCEL", "CANCEL"},
        {"UPDATE_CHECK_TITLE", "Update Check"},
        {"UPDATE_CHECK_BODY", "Checking if there are any updates available for this product ..."},
        {"UP_TO_DATE_TITLE", "Up to Date"},
        {"UP_TO_DATE_BODY", "There are no updates available for this product at this time."},
        {"NEW_VERSION_TITLE", "New Version"},
        {"NEW_VERSION_BODY",
         "There is an update available for this product.  Would you like to visit the web site to download it?"},
    };
    constructionTime = clock->NowMs();

    std::string programPath = SystemPaths::ProgramPath();
    productVersion = GetProductVersion(programPath);
    // An unknown program path falls back to the current directory.
    programDirectory = programPath.empty() ? std::string(".") : SystemPaths::FolderOf(programPath);
    pakInterface = std::make_unique<PakInterface>();
    widgetManager = std::make_unique<WidgetManager>(this);
    resourceLoader = std::make_unique<AppResourceLoader>(*this);
    resourceManager = std::make_unique<ResourceManager>(*resourceLoader);
    singleInstance = std::make_unique<SingleInstance>();
    gApp = this;
}

KivaAppBase::~KivaAppBase()
{
    Shutdown();
    // The loading thread loads through resourceManager, so it is joined before that manager is
    // destroyed below.
    WaitForLoadingThread();
    if (cursorThread.joinable())
        cursorThread.join();
    DeleteAllDialogs();
    ProcessDeferredDeletes(); // what the loop did not get to any more
    widgetManager.reset();
    resourceManager.reset();
    sharedImages.Clear();
    musicPlayer.reset();
    soundManager.reset();
    audioDevice.reset();
    {
        // The window is moved out under the display lock and lives until after display.reset(), so
        // the display goes first.
        std::unique_ptr<PlatformWindow> window;
        if (display != nullptr) {
            std::lock_guard<std::recursive_mutex> guard(display->GetLock());
            window = std::move(mainWindow);
        }
        display.reset();
    }
    mainWindow.reset();
    singleInstance.reset();
    pakInterface.reset();
    if (gApp == this)
        gApp = nullptr;
    // A recorded demo is written last, after everything else is torn down.
    if (recordingDemo)
        WriteDemoFile();
}

bool KivaAppBase::IsPrimaryThread() const
{
    // Before Initialize records an id, every thread counts as primary.
    return primaryThreadId == std::thread::id() || primaryThreadId == std::this_thread::get_id();
}

// ---------------------------------------------------------------------------
// Start and stop

void KivaAppBase::Initialize()
{
    primaryThreadId = std::this_thread::get_id();
    if (shuttingDown)
        return;
    if (!windowSystem->IsReady()) {
        windowSystem->ShowMessageBox(
            GetString("APP_REQUIRES_DIRECTX", "This application needs a graphical display to run.  Start it from a "
                                              "desktop session, or set SDL_VIDEODRIVER to a working video driver."),
            GetString("YOU_NEED_DIRECTX", "No display available"), BoxOk | BoxIconError);
        // Without a display the process ends here; Initialize never returns.
        ExitProcess(0);
    }
    OnBeforeInitialize();
    ReadSettings();

    appDataFolder = SystemPaths::AppDataFolder(companyName, productName);
    // Resolved before the change to programDirectory below, so a relative demo name follows the
    // starting directory.
    demoFileName = MakeDemoPathAbsolute(demoFileName);
    if (!commandLineParsed)
        ParseCommandLine();

    if (screenSaverMode)
        notifyOnSecondInstance = false;
    if (!OnChangeDirectory(programDirectory))
        SystemPaths::ChangeDirectory(programDirectory);
    pakInterface->AddPakFile("main.pak");

    if (!singleInstance->Acquire(productName + "Mutex", environment.instanceFolder))
        OnAlreadyRunning();

    initTime = clock->NowMs();
    // A zero start time would seed with 0, so 4357 is used instead.
    random.seed(initTime == 0 ? 4357u : initTime);
    if (playingDemo) {
        std::string message;
        if (!ReadDemoHeader(message)) {
            playingDemo = false;
            // A bad demo header is fatal: a message box is shown, then the process exits.
            ShowFatalError(message);
            ExitProcess(0);
        }
    }
    std::srand(initTime);

    OnBeforeMainWindow();
    widgetManager->SetScreenRects({0, 0, width, height}, {0, 0, width, height});

    Point desktop = windowSystem->GetDesktopSize();
    // A window as wide or as tall as the desktop cannot be windowed. For example, 800x600 on an
    // 800x600 desktop switches to full screen and marks windowed mode unavailable.
    if (windowedRequested && (width >= desktop.x || height >= desktop.y)) {
        windowedRequested = false;
        windowedUnavailable = true;
    }
    CreateMainWindow();
    if (playingDemo) {
        bool windowed = windowedRequested;
        // During playback, the windowed mode and refresh rate come from the demo, not from the
        // settings.
        demo.TakeDisplay(updateCount, windowed, refreshRate);
        windowedRequested = windowed;
    }

    // A sound manager that an earlier hook already set is kept.
    if (soundManager == nullptr) {
        audioDevice = noSound ? std::make_unique<NullAudioDevice>() : environment.createAudioDevice();
        soundFiles = std::make_unique<PakSoundFileReader>();
        soundManager = std::make_unique<DeviceSoundManager>(*audioDevice, *soundFiles, *clock, appDataFolder,
                                                            alternateMusicPlayer);
    }
    // The music player does not exist yet at this point, so only the effects volume reaches a
    // device until SetMusicVolume below.
    SetSfxVolume(sfxVolume);
    musicPlayer = CreateMusicPlayer();
    SetMusicVolume(musicVolume);
    if (screenSaverMode)
        SetCursorKind(11);
    OnInitDone();
    initialized = true;
}

void KivaAppBase::Run()
{
    // Shutdown during Initialize skips the whole run.
    if (shuttingDown)
        return;
    StartCursorThread();
    ThreadPriority::SetAboveNormal();
    if (autoStartLoadingThread)
        StartLoadingThread();
    if (mainWindow != nullptr)
        mainWindow->Show(true);

    uint32_t t0 = clock->NowMs();
    running = true;
    lastInputTime = t0;
    lastIdleCheck = t0;
    lastScreenSaverRead = t0 - 10000;
    RunMainLoop();

    ProcessDeferredDeletes();
    running = false;
    // Loading stops early once shuttingDown is set, so this wait ends; the thread is then joined.
    while (loadingStarted && !loadingFinished)
        clock->SleepMs(20);
    WaitForLoadingThread();

    uint32_t elapsed = clock->NowMs() - t0;
    DebugOutput::Write(Format("Seconds       = %g\r\n", elapsed / 1000.0));
    DebugOutput::Write(Format("Sleep Count   = %d\r\n", sleepCount));
    DebugOutput::Write(Format("Update Count  = %d\r\n", updateCount));
    DebugOutput::Write(Format("Draw Count    = %d\r\n", drawCount.load()));
    DebugOutput::Write(Format("Draw Time     = %d\r\n", drawTimeTotal));
    DebugOutput::Write(Format("Screen Blt    = %d\r\n", lastPresentTime));
    if (drawTimeTotal + lastPresentTime > 0)
        DebugOutput::Write(Format("Avg FPS       = %d\r\n", drawCount * 1000 / (drawTimeTotal + lastPresentTime)));
    OnRunEnded();
    WriteSettings();
}

void KivaAppBase::Shutdown()
{
    if (!IsPrimaryThread()) {
        // Other threads only raise a flag; ProcessTick calls Shutdown again on the primary thread.
        shutdownRequested = true;
        return;
    }
    if (shuttingDown)
        return;
    // This makes the current StepLoop return false, so nested loops unwind.
    leaveInnerLoop = true;
    shuttingDown = true;
    OnShutdownStarted();
    if (playingDemo) {
        // Volumes changed during demo playback are put back before settings are written below.
        SetMusicVolume(savedMusicVolume);
        SetSfxVolume(savedSfxVolume);
    }
    // This waits in real time on the system clock, as the cursor thread does, so it passes even
    // with a manual clock.
    while (cursorThreadRunning)
        SystemClock::Get().SleepMs(10);
    if (cursorThread.joinable())
        cursorThread.join();
    if (musicPlayer != nullptr)
        musicPlayer->StopAllMusic();
    if (mainWindow != nullptr)
        mainWindow->Hide();
    if (settingsRead)
        WriteSettings();
}

void KivaAppBase::ExitProcess(int code)
{
    // Leaving full screen happens with the window: hide it first so the
    // desktop is back before the process ends.
    if (mainWindow != nullptr && !isWindowed)
        mainWindow->Hide();
    std::fflush(nullptr);
    // _Exit skips destructors and atexit handlers, hence the flush of every stdio stream just
    // above.
    std::_Exit(code);
}

// The path is ignored; the version is the build-time constant.
std::string KivaAppBase::GetProductVersion(const std::string&) { return KIVA_VERSION; }

// ---------------------------------------------------------------------------
// Main loop

void KivaAppBase::RunMainLoop()
{
    while (!shuttingDown) {
        // Cleared on each pass, so a request to leave ends only one RunUntilUpdate; only
        // shuttingDown ends the loop.
        leaveInnerLoop = false;
        RunUntilUpdate();
    }
}

bool KivaAppBase::RunUntilUpdate()
{
    // This loops until a step performs an update (true) or the loop is told to leave (false).
    for (;;) {
        bool updated = false;
        if (!StepLoop(updated))
            return false;
        if (updated)
            return true;
    }
}

bool KivaAppBase::StepLoop(bool& updated)
{
    updated = false;
    if (leaveInnerLoop)
        return false;
    // After an update or a skipped tick, the next step pumps messages again before another tick.
    if (loopState == LoopSettled)
        loopState = LoopPump;
    // Deferred deletes compare against this depth while the step runs.
    loopDepth += 1;

    if (loopState == LoopPump) {
        windowSystem->PumpMessages([this](const WindowMessage& m) {
            WindowProc(m);
            return !shuttingDown;
        });
        ApplyDemoEvents();
        ProcessDeferredMessage();
        if (messageQueue.empty())
            loopState = LoopReady;
    } else if (singleStepState != 0) {
        // Single-stepping: state 1 runs exactly one update and draw, then sets state 2. State 2
        // only sleeps one interval per step, until something sets state 1 again.
        if (singleStepState == 2) {
            clock->SleepMs(uint32_t(std::max(updateIntervalMs, 0)));
            loopState = LoopSettled;
        } else {
            singleStepState = 2;
            TryUpdate();
            UpdateFraction(1.0f);
            Redraw();
        }
    } else {
        int32_t before = updateCount;
        ProcessTick(true);
        updated = updateCount != before;
    }

    loopDepth -= 1;
    return true;
}

bool KivaAppBase::ProcessTick(bool allowSleep)
{
    if (shutdownRequested)
        Shutdown();
    // Fast-forwarding a demo replaces the normal tick.
    if (FastForwardDemo())
        return true;
    if (paused || speedMultiplier <= 0) {
        ProcessDeferredDeletes();
        return true;
    }

    uint32_t t = clock->NowMs();
    uint32_t slept = 0;
    AccumulateTime();
    // Milliseconds of accumulated time per update. With a 10 ms interval at speed 2, each update
    // costs 5 ms.
    double step = updateIntervalMs / speedMultiplier;

    bool settle = false;
    switch (loopState) {
    case LoopReady:
        consecutiveUpdates += 1;
        // After ceil(speed×10) back-to-back updates (10 at speed 1), once loading is done, the
        // tick settles so catch-up cannot starve drawing.
        if (consecutiveUpdates >= int32_t(std::ceil(speedMultiplier * 10)) && loadingCompleteHandled) {
            settle = true;
        } else if (timeAccumulatorMs < step) {
            settle = true;
        } else {
            if (TryUpdate())
                loopState = LoopUpdated;
            // A draw is requested even when the update was refused.
            drawPending = true;
        }
        break;
    case LoopUpdated:
        loopState = LoopSettled;
        ProcessDeferredDeletes();
        // The fraction and the step's time are settled on the tick after the update, not in the
        // same one.
        UpdateFraction(1.0f);
        ProcessDeferredDeletes();
        timeAccumulatorMs -= step;
        break;
    default:
        settle = true;
        break;
    }

    if (settle) {
        loopState = LoopSettled;
        consecutiveUpdates = 0;
        if (drawPending) {
            Redraw();
        } else {
            // This sleeps just until one step has accumulated. For example, a step of 10 with 3.5
            // accumulated sleeps 6 ms. With allowSleep false, the tick reports false instead of
            // sleeping.
            int32_t wait = int32_t(step - timeAccumulatorMs);
            if (wait > 0) {
                if (!allowSleep)
                    return false;
                sleepCount += 1;
                clock->SleepMs(uint32_t(wait));
                slept = uint32_t(wait);
            }
        }
    }

    if (throttleWhileLoading) {
        // While loading, the tick sleeps twice its own busy time minus what it already slept,
        // capped at 250 ms. For example, 12 ms of work and no sleep gives 24 ms.
        int32_t extra = std::min(2 * (TimeDiff(clock->NowMs(), t) - int32_t(slept)) - int32_t(slept), 250);
        if (extra >= 0) {
            if (!allowSleep)
                return false;
            clock->SleepMs(uint32_t(extra));
        }
    }
    ProcessDeferredDeletes();
    return true;
}

void KivaAppBase::AccumulateTime()
{
    uint32_t now = clock->NowMs();
    // The first call only records the time. Later gaps are capped at 200 ms, so after a stall at
    // most 20 updates of 10 ms catch up.
    if (lastAccumulateTime != 0)
        timeAccumulatorMs = std::min(timeAccumulatorMs + TimeDiff(now, lastAccumulateTime), 200.0);
    lastAccumulateTime = now;
}

void KivaAppBase::ResetTiming()
{
    timeAccumulatorMs = 0;
    lastAccumulateTime = clock->NowMs();
}

bool KivaAppBase::TryUpdate()
{
    // Updates are refused while idle-suspended; the accumulator keeps its time.
    if (idleSuspended)
        return false;
    if (IsPlayerDialogOpen()) {
        ResetTiming(); // the game stands still; no catch-up afterwards
        return false;
    }
    // In playback, loading completion is handled only when the demo recorded it and the loader has
    // finished. Updates wait until both agree, and while the demo's next event is due at the
    // current update count.
    if (playingDemo) {
        if (loadingFinished && !loadingCompleteHandled && demo.demoLoadingMarker)
            HandleLoadingComplete();
        if (loadingCompleteHandled != demo.demoLoadingMarker || updateCount == demo.eventUpdate)
            return false;
    } else if (loadingFinished && !loadingCompleteHandled) {
        HandleLoadingComplete();
        // The update count at which loading completed is recorded, so playback can repeat it at
        // the same count.
        if (recordingDemo)
            demo.WriteLongEvent(updateCount, DemoStream::LongLoadingComplete);
    }
    RunUpdate();
    return true;
}

void KivaAppBase::HandleLoadingComplete()
{
    ThreadPriority::SetNormal();
    loadingCompleteHandled = true;
    throttleWhileLoading = false;
    OnLoadingComplete();
}

void KivaAppBase::RunUpdate()
{
    // The count advances even while minimized, though widgets are not updated then.
    updateCount += 1;
    if (!minimized)
        widgetManager->RunUpdate();
    if (musicPlayer != nullptr)
        musicPlayer->Update();
    sharedImages.Purge();
}

void KivaAppBase::UpdateFraction(float fraction)
{
    if (!minimized)
        widgetManager->RunUpdateFraction(fraction);
}

// Each widget is tagged with the loop depth at which deletion was requested.
void KivaAppBase::DeferDelete(Widget* widget) { deferredDeletes.emplace_back(loopDepth, widget); }

void KivaAppBase::ProcessDeferredDeletes()
{
    // A deletion may defer more widgets; walk by index so appends are seen.
    for (size_t i = 0; i < deferredDeletes.size();) {
        // Only widgets deferred at this depth or deeper are deleted. One deferred by an outer,
        // still-running step waits until the loop unwinds to that step.
        if (deferredDeletes[i].first >= loopDepth) {
            Widget* widget = deferredDeletes[i].second;
            deferredDeletes.erase(deferredDeletes.begin() + std::ptrdiff_t(i));
            delete widget;
        } else {
            ++i;
        }
    }
}

// ---------------------------------------------------------------------------
// Drawing

bool KivaAppBase::Redraw()
{
    auto drawNothing = [this] {
        drawPending = false;
        lastRedrawSkipped = true;
        return false;
    };
    // While the display is lost, each redraw only retries presenting.
    if (displayLost) {
        PresentScreen();
        return drawNothing();
    }
    uint32_t now = clock->NowMs();
    if (TimeDiff(now, lastIdleCheck) > 1000)
        CheckIdle(now);
    if (idleSuspended)
        return drawNothing();

    // The flag makes PresentScreen do nothing while widgets draw.
    drawingNow = true;
    bool drew = widgetManager->DrawDirty();
    drawingNow = false;
    uint32_t drawnAt = clock->NowMs();

    // With nothing dirty, a frame is still presented once a second, or when forced.
    if (!drew && TimeDiff(now, lastDrawTime) < 1000 && !forceRedraw)
        return drawNothing();
    if (TimeDiff(now, nextDrawAllowedTime) < 0)
        return drawNothing();

    drawCount += 1;
    lastRedrawSkipped = false;
    drawTimeTotal += TimeDiff(drawnAt, now);

    // In windowed vsync mode, the rest of one frame interval since the last draw is slept.
    if (waitForVSync && isWindowed && display != nullptr) {
        int32_t sinceLast = TimeDiff(clock->NowMs(), lastDrawTime);
        int32_t interval = int32_t(display->GetFrameIntervalMs());
        if (sinceLast < interval)
            clock->SleepMs(uint32_t(interval - sinceLast));
    }

    lastDrawTime = now;
    uint32_t presentStart = clock->NowMs();
    PresentScreen();
    // Accumulating here counts the present's time toward the next update.
    AccumulateTime();
    uint32_t presentEnd = clock->NowMs();
    lastPresentTime = TimeDiff(presentEnd, presentStart);

    if (loadingStarted && !loadingFinished) {
        // While loading, the next draw waits the draw-and-present time (at least 15 ms) plus 35 ms
        // after the previous allowed time, but never earlier than now. A 10 ms draw gives 50 ms.
        uint32_t next = nextDrawAllowedTime + uint32_t(std::max(TimeDiff(presentEnd, now), 15) + 35);
        nextDrawAllowedTime = TimeDiff(next, presentEnd) < 0 ? presentEnd : next;
    } else {
        nextDrawAllowedTime = presentEnd;
    }
    drawPending = false;
    forceRedraw = false;
    return true;
}

void KivaAppBase::PresentScreen()
{
    if (drawingNow || shuttingDown || idleSuspended || display == nullptr)
        return;
    if (display->Present(false)) {
        displayLost = false;
        presentCount += 1;
        return;
    }
    displayLost = true;
    uint32_t now = clock->NowMs();
    // A failed present is retried at once when active, at most once a second when windowed and
    // inactive, and never while minimized.
    bool mayRetry = active || (isWindowed && TimeDiff(now, lastRecoveryAttempt) >= 1000);
    if (!mayRetry || minimized)
        return;
    lastRecoveryAttempt = now;
    // The old screen image is dropped until TakeNewDisplay sets the new one.
    widgetManager->screenImage = nullptr;
    Point desktop = windowSystem->GetDesktopSize();
    // A window larger than the desktop in windowed mode moves to full screen. If full screen is
    // unavailable as well, the error is fatal.
    if ((width > desktop.x || height > desktop.y) && windowedRequested) {
        if (fullScreenUnavailable) {
            ShowFatalError(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
            Shutdown();
        } else {
            windowedUnavailable = true;
            SetWindowed(false);
        }
        return;
    }
    display->Set3D(want3D);
    int32_t code = InitDisplay();
    if (code == DisplayDevice::ResultWindowedUnavailable && windowedRequested) {
        if (active) {
            SetWindowed(false);
            windowedUnavailable = true;
        }
        return;
    }
    if (code == DisplayDevice::Result3DFailed) {
        Set3DMode(false, true);
        return;
    }
    if (code != DisplayDevice::ResultOk)
        return;
    // The new screen image is taken and every widget is invalidated, so the whole screen is
    // redrawn.
    TakeNewDisplay();
}

void KivaAppBase::TakeNewDisplay()
{
    widgetManager->screenImage = display->GetScreenImage();
    widgetManager->InvalidateAll();
}

int32_t KivaAppBase::InitDisplay()
{
    OnBeforeDisplayInit();
    int32_t code = display->Init(mainWindow.get(), isWindowed);
    // The refresh rate is read, and recorded in a demo, even when Init failed.
    refreshRate = display->GetRefreshRate();
    if (recordingDemo)
        demo.RecordDisplay(updateCount, windowedRequested, refreshRate);
    if (code != DisplayDevice::ResultOk)
        return code;
    screenWidth = display->GetWidth();
    screenHeight = display->GetHeight();
    // The display is centred in the logical size. For example, width 800 on a 640-wide screen
    // gives an offset of 80.
    screenOffsetX = (width - screenWidth) / 2;
    screenOffsetY = (height - screenHeight) / 2;
    widgetManager->SetScreenRects(display->GetPresentationRect(),
                                  {screenOffsetX, screenOffsetY, screenWidth, screenHeight});
    OnAfterDisplayInit();
    return DisplayDevice::ResultOk;
}

bool KivaAppBase::BeginDrawing(Image* target)
{
    // Only drawing to the display's own screen image is bracketed; the result says whether that
    // display is 3D.
    if (display == nullptr || target != display->GetScreenImage())
        return false;
    display->BeginDrawing();
    return display->Is3D();
}

void KivaAppBase::EndDrawing(Image* target)
{
    if (display != nullptr && target == display->GetScreenImage())
        display->EndDrawing();
}

std::unique_ptr<Image> KivaAppBase::LoadImageFile(const std::string& path, bool commitBits)
{
    std::unique_ptr<MemoryImage> loaded = ImageLib::GetImage(path, true);
    if (loaded == nullptr)
        return nullptr;
    std::unique_ptr<MemoryImage> image;
    {
        // Display images register with the display, which the main thread
        // may be using.
        auto* device = dynamic_cast<DDInterface*>(display.get());
        std::unique_lock<std::recursive_mutex> guard;
        if (display != nullptr)
            guard = std::unique_lock<std::recursive_mutex>(display->GetLock());
        // A display-backed image is created when the display supports one; otherwise a plain
        // memory image is used.
        image = device != nullptr ? std::make_unique<DDImage>(device) : std::make_unique<MemoryImage>();
    }
    // The decoded pixels are copied into the new image, and commitBits is passed through.
    image->SetBits(loaded->GetBits(), loaded->width, loaded->height, commitBits);
    image->filePath = path;
    return image;
}

SharedImageRef KivaAppBase::GetSharedImage(const std::string& name, const std::string& variant, bool& isNew)
{
    // A name starting with '!' asks for a blank image created without reading a file.
    bool blank = !name.empty() && name[0] == '!';
    return sharedImages.Get(
        name, variant, isNew,
        [&]() -> std::unique_ptr<Image> {
            if (!blank)
                return LoadImageFile(name, false);
            auto* device = dynamic_cast<DDInterface*>(display.get());
            if (device == nullptr)
                return std::make_unique<MemoryImage>();
            std::lock_guard<std::recursive_mutex> guard(display->GetLock());
            return std::make_unique<DDImage>(device);
        },
        blank);
}

// ---------------------------------------------------------------------------
// Threads

void KivaAppBase::StartLoadingThread()
{
    // Only the first call starts a thread.
    if (loadingStarted)
        return;
    throttleWhileLoading = true;
    ThreadPriority::SetAboveNormal();
    loadingStarted = true;
    loadingThread = std::thread([this] {
        ThreadPriority::SetAboveNormal();
        RunLoadingTask();
        DebugOutput::Write(Format("Resource Loading Time: %d\r\n", TimeDiff(clock->NowMs(), constructionTime)));
        // This is set only after the task and its timing log, and Run waits on it.
        loadingFinished = true;
    });
}

void KivaAppBase::WaitForLoadingThread()
{
    if (loadingThread.joinable())
        loadingThread.join();
}

bool KivaAppBase::LoadResourceGroup(const std::string& group)
{
    // The total grows before each group loads, so progress can fall back when a later group is
    // added.
    loadingTotal += resourceManager->CountResourcesToLoad(group);
    resourceManager->BeginGroupLoad(group);
    // Loading stops between resources once shutdown is requested or under way.
    while (!shutdownRequested && !shuttingDown && resourceManager->LoadNext())
        loadingDone += 1;
    return !resourceManager->HadError();
}

double KivaAppBase::GetLoadingProgress()
{
    if (loadingCompleteHandled)
        return 1.0;
    if (!loadingStarted)
        return 0.0;
    int32_t total = loadingTotal;
    if (total == 0)
        return 0.0;
    // For example, 30 of 120 done gives 0.25; the result is capped at 1.0.
    return std::min(double(loadingDone) / total, 1.0);
}

void KivaAppBase::StartCursorThread()
{
    if (cursorThreadRunning)
        return;
    cursorThreadRunning = true;
    cursorThread = std::thread([this] { CursorThreadMain(); });
}

void KivaAppBase::CursorThreadMain()
{
    ThreadPriority::SetAboveNormal();
    while (!shuttingDown) {
        // The cursor is not touched until the first frame has been drawn.
        if (display != nullptr && drawCount > 0) {
            std::lock_guard<std::recursive_mutex> guard(display->GetLock());
            // This starts at the demo's mouse position, which is used during playback; otherwise
            // the window reports the real position.
            Point client{demo.demoMouseX, demo.demoMouseY};
            if (playingDemo || (mainWindow != nullptr && mainWindow->GetMousePosition(client))) {
                Point drawn = display->GetCursorDrawnPosition();
                if (drawn.x != client.x || drawn.y != client.y) {
                    int32_t since = TimeDiff(clock->NowMs(), nextDrawAllowedTime);
                    // When more than a frame interval plus 5 ms has passed since the last allowed
                    // draw, the cursor moves now. Otherwise it is handed to the display as
                    // pending, to go with the next present.
                    if (since > int32_t(display->GetFrameIntervalMs()) + 5)
                        display->MoveCursor(client.x, client.y);
                    else
                        display->SetPendingCursorPosition(client.x, client.y);
                }
            }
        }
        SystemClock::Get().SleepMs(10);
    }
    // Shutdown spins on this flag before joining.
    cursorThreadRunning = false;
}

// ---------------------------------------------------------------------------
// Volumes

void KivaAppBase::SetMusicVolume(double volume)
{
    musicVolume = volume;
    ApplyVolumes();
}

void KivaAppBase::SetSfxVolume(double volume)
{
    sfxVolume = volume;
    ApplyVolumes();
}

void KivaAppBase::Mute(bool automatic)
{
    // Mutes nest: two calls need two Unmute calls before sound returns.
    muteCount += 1;
    if (automatic)
        autoMuteCount += 1;
    ApplyVolumes();
}

void KivaAppBase::Unmute(bool automatic)
{
    // Extra unmutes are ignored, so the count never goes negative.
    if (muteCount <= 0)
        return;
    muteCount -= 1;
    if (automatic)
        autoMuteCount -= 1;
    ApplyVolumes();
}

void KivaAppBase::ApplyVolumes()
{
    // Muting sends zero to the devices but leaves the stored volumes unchanged.
    if (soundManager != nullptr)
        soundManager->SetVolume(muteCount > 0 ? 0.0 : sfxVolume);
    if (musicPlayer != nullptr)
        musicPlayer->SetVolume(muteCount > 0 ? 0.0 : musicVolume);
}

void KivaAppBase::SetMasterVolume(double volume)
{
    // This stores the value as the effects volume and sets the master volume directly, without
    // going through ApplyVolumes.
    sfxVolume = volume;
    if (soundManager != nullptr)
        soundManager->SetMasterVolume(volume);
}

double KivaAppBase::GetMasterVolume() { return soundManager != nullptr ? soundManager->GetMasterVolume() : 0.0; }

void KivaAppBase::SetSongVolume(int32_t songId, double volume)
{
    if (musicPlayer != nullptr)
        musicPlayer->SetSongVolume(songId, volume);
}

std::unique_ptr<MusicInterface> KivaAppBase::CreateMusicPlayer()
{
    // Without sound, a base MusicInterface stands in, so callers need no null checks.
    if (noSound || audioDevice == nullptr)
        return std::make_unique<MusicInterface>();
    if (alternateMusicPlayer)
        return std::make_unique<SampleMusicInterface>(*audioDevice, *soundFiles, appDataFolder);
    return std::make_unique<StreamMusicInterface>(*audioDevice, *soundFiles);
}

void KivaAppBase::PlaySamplePanned(int32_t soundId, int32_t pan)
{
    // An unknown sound id, or having no sound manager, plays nothing.
    SoundInstance* instance = soundManager != nullptr ? soundManager->GetSoundInstance(soundId) : nullptr;
    if (instance == nullptr)
        return;
    instance->SetPan(pan);
    instance->Play(false, true);
}

void KivaAppBase::PlaySample(int32_t soundId)
{
    SoundInstance* instance = soundManager != nullptr ? soundManager->GetSoundInstance(soundId) : nullptr;
    if (instance != nullptr)
        instance->Play(false, true);
}

void KivaAppBase::StopAllSamples()
{
    if (soundManager != nullptr)
        soundManager->StopAllSounds();
}

// ---------------------------------------------------------------------------
// Boxes and strings

int32_t KivaAppBase::ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type)
{
    // In screen-saver mode the text goes to a log file, and Ok is reported without showing
    // anything.
    if (screenSaverMode) {
        LogScreenSaverError(text);
        return BoxResultOk;
    }
    EnterSystemDialog();
    int32_t result = windowSystem->ShowMessageBox(text, caption, type);
    LeaveSystemDialog();
    return result;
}

void KivaAppBase::ShowFatalError(const std::string& text)
{
    if (screenSaverMode) {
        LogScreenSaverError(text);
        return;
    }
    EnterSystemDialog();
    // During shutdown the box is skipped, though the dialog bracket still runs.
    if (!shuttingDown)
        windowSystem->ShowMessageBox(text, GetString("FATAL_ERROR", "FATAL ERROR"), BoxOk | BoxIconError);
    LeaveSystemDialog();
}

void KivaAppBase::LogScreenSaverError(const std::string& text)
{
    // The first message of the run truncates the file and later ones append. The flag is set even
    // when opening fails.
    std::FILE* file = std::fopen("ScrError.txt", screenSaverLogStarted ? "a" : "w");
    screenSaverLogStarted = true;
    if (file == nullptr)
        return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fprintf(file, "%s %02d:%02d:%02d %u\n", text.c_str(), local.tm_hour, local.tm_min, local.tm_sec,
                 clock->NowMs());
    std::fclose(file);
}

void KivaAppBase::EnterSystemDialog()
{
    // Only full-screen mode marks a system dialog.
    if (!isWindowed)
        inSystemDialog = true;
}

void KivaAppBase::LeaveSystemDialog()
{
    if (!isWindowed)
        inSystemDialog = false;
    // Time spent in the box is not caught up afterwards. Keys and mouse buttons held when it
    // opened are released, so none stay down.
    ResetTiming();
    ForgetPressedKeys();
    if (widgetManager->heldButtons != 0) {
        widgetManager->ReleaseHeldButtons();
        if (mainWindow != nullptr)
            mainWindow->SetMouseCapture(false);
    }
}

void KivaAppBase::ForgetPressedKeys()
{
    std::fill(std::begin(widgetManager->keyDown), std::end(widgetManager->keyDown), false);
    ctrlDown = false;
    altDown = false;
}

std::string KivaAppBase::GetString(const std::string& key, const std::string& defaultText) const
{
    auto it = stringTable.find(key);
    return it != stringTable.end() ? it->second : defaultText;
}

void KivaAppBase::SetString(const std::string& key, const std::string& text) { stringTable[key] = text; }

bool KivaAppBase::CopyToClipboard(const std::string& text)
{
    // Refused during demo playback, so replays leave the clipboard alone.
    return !playingDemo && windowSystem->SetClipboardText(text);
}

void KivaAppBase::OnDialogButtonPressed(int32_t dialogId, int32_t buttonId)
{
    // Button 1000 maps to dialogId+2000 and 1001 to dialogId+3000; other buttons are ignored. For
    // example, dialog 5 with button 1000 gives 2005.
    if (buttonId == 1000)
        OnButtonPress(dialogId + 2000);
    else if (buttonId == 1001)
        OnButtonPress(dialogId + 3000);
}

void KivaAppBase::OnDialogButtonReleased(int32_t dialogId, int32_t buttonId)
{
    if (buttonId == 1000)
        OnButtonRelease(dialogId + 2000);
    else if (buttonId == 1001)
        OnButtonRelease(dialogId + 3000);
}

} // namespace Kiva
