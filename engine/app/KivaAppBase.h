// The application object of the engine: settings, the fixed-rate main loop,
// redraws on demand, the loading and cursor threads, volumes, message boxes,
// the string table, and the window side (messages, focus, screen modes,
// cursors, single instance, links, idle suspension, debug keys).
// Exactly one exists per process. Needs the widget tree, a display and the
// window system; reaches the platform only through the AppEnvironment.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/app/AppEnvironment.h"
#include "engine/app/Buffer.h"
#include "engine/app/DemoStream.h"
#include "engine/graphics/Point.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/SharedImageMap.h"
#include "engine/platform/WindowMessage.h"
#include "engine/platform/WindowSystem.h"
#include "engine/widget/ButtonListener.h"
#include "engine/widget/DialogListener.h"
#include "engine/widget/WidgetHost.h"

namespace Kiva {

class AudioDevice;
class Clock;
class Dialog;
class DisplayDevice;
class MusicInterface;
class PakInterface;
class SoundFileReader;
class SoundManager;
class Image;
class PlatformWindow;
class ResourceLoader;
class ResourceManager;
class SingleInstance;
class Widget;
class WidgetManager;
class WindowSystem;

class KivaAppBase : public ButtonListener, public DialogListener, public WidgetHost {
public:
    // ---- Settings: set by the game before Initialize.
    std::string captionPrefix;
    std::string companyName;
    std::string productName = "Product";
    std::string windowTitle = "KivaApp";
    std::string registryKey;
    std::string programDirectory;
    std::string productVersion;
    int32_t preferredX = -1;
    int32_t preferredY = -1;
    int32_t width = 640;
    int32_t height = 480;
    double musicVolume = 0.85;
    double sfxVolume = 0.85;
    bool noSound = false;
    bool alternateMusicPlayer = false;
    bool notifyOnSecondInstance = true;
    bool windowedRequested = true;
    int32_t updateIntervalMs = 10;
    double speedMultiplier = 1.0;
    bool muteOnFocusLoss = true;
    bool autoStartLoadingThread = false;
    bool customCursorsEnabled = false;
    bool allowMaximize = false;
    bool waitForVSync = false;
    int32_t refreshRate = 100;
    bool screenSaverMode = false;

    // ---- Command line and demos (set by the command line or the caller
    // before Initialize).
    bool commandLineParsed = false;
    bool recordingDemo = false;
    bool playingDemo = false;
    std::string demoBaseName = "kivaapp";
    std::string demoFileName = "kivaapp.dmo";
    // The process's command line as one text, program name first.
    std::string commandLineText;

    // ---- Run-time state.
    std::thread::id primaryThreadId;
    std::atomic<bool> shuttingDown{false};
    bool leaveInnerLoop = false;
    bool initialized = false;
    bool running = false;
    bool hidden = false;
    bool isWindowed = true;
    bool windowedUnavailable = false;
    bool fullScreenUnavailable = false;
    bool active = false;
    bool minimized = false;
    bool effectiveFocus = true;
    enum LoopState : int32_t { LoopPump = 0, LoopReady = 1, LoopUpdated = 2, LoopSettled = 3 };
    int32_t loopState = LoopPump;
    int32_t loopDepth = 0;
    int32_t consecutiveUpdates = 0;
    double timeAccumulatorMs = 0;
    uint32_t lastAccumulateTime = 0;
    bool drawPending = true;
    bool drawingNow = false;
    bool lastRedrawSkipped = false;
    std::atomic<bool> forceRedraw{false};
    uint32_t lastDrawTime = 0;
    std::atomic<uint32_t> nextDrawAllowedTime{0};
    int32_t updateCount = 0;
    std::atomic<int32_t> drawCount{0};
    int32_t sleepCount = 0;
    int32_t presentCount = 0;
    int32_t drawTimeTotal = 0;
    int32_t lastPresentTime = 0;
    uint32_t lastInputTime = 0;
    bool paused = false;
    int32_t demoJumpTarget = 0;
    bool demoFastForward = false;
    bool demoStep = false;
    uint32_t lastFastForwardRedraw = 0;
    double savedMusicVolume = 0;
    double savedSfxVolume = 0;
    // The recorded or replayed events and the demo file's header data.
    DemoStream demo;
    bool mutedForFastForward = false;
    int32_t muteCount = 0;
    int32_t autoMuteCount = 0;
    std::atomic<bool> loadingStarted{false};
    std::atomic<bool> loadingFinished{false};
    bool loadingCompleteHandled = false;
    bool throttleWhileLoading = false;
    std::atomic<int32_t> loadingTotal{0};
    std::atomic<int32_t> loadingDone{0};
    std::atomic<bool> shutdownRequested{false};
    std::atomic<bool> cursorThreadRunning{false};
    bool lastSessionCleanExit = true;
    bool settingsRead = false;
    bool changed3DThisSession = false;
    // The 3D path is always available in software; scenes draw through it.
    bool want3D = true;
    int32_t singleStepState = 0;
    int32_t screenOffsetX = 0;
    int32_t screenOffsetY = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;

    // ---- Window side.
    bool inSystemDialog = false;
    bool mouseInWindow = false;
    bool ctrlDown = false;
    bool altDown = false;
    bool debugKeysEnabled = false;
    bool minimizedNow = false;
    bool disabled = false;
    bool closeRequested = false;
    bool urlPending = false;
    bool quitAfterUrl = false;
    std::string pendingUrl;
    uint32_t urlOpenTime = 0;
    uint32_t lastTimerTick = 0;
    uint32_t timerRunStart = 0;
    bool idleSuspended = false;
    bool displayLost = false;
    int32_t cursorKind = 0;
    Image* cursorImages[13] = {}; // image cursors by kind; not owned
    bool systemCursorShown = true;

    // The engine's random generator (seeded 4357, then with the start time).
    std::mt19937 random{4357u};

    // Owned objects.
    std::unique_ptr<PakInterface> pakInterface; // the process's file layer
    // Every reference must be dropped before the application goes.
    SharedImageMap sharedImages;
    // Sound: the device outlives the sound manager and the music player.
    std::unique_ptr<AudioDevice> audioDevice;
    std::unique_ptr<SoundFileReader> soundFiles;
    std::unique_ptr<SoundManager> soundManager;
    std::unique_ptr<MusicInterface> musicPlayer;
    std::unique_ptr<WidgetManager> widgetManager;
    // The manifest's resources, loaded through resourceLoader (both made by
    // the constructor; the manager goes before the images and sounds).
    std::unique_ptr<ResourceLoader> resourceLoader;
    std::unique_ptr<ResourceManager> resourceManager;
    std::unique_ptr<DisplayDevice> display;
    std::unique_ptr<PlatformWindow> mainWindow;
    // The dialog table: registered dialogs by id and in the order they were
    // added. Registered dialogs are owned by the table; one that leaves it
    // without being deleted belongs to the caller again.
    std::map<int32_t, Dialog*> dialogMap;
    std::list<Dialog*> dialogList;

    // Id the invisible auxiliary window's messages carry: it has no system
    // window of its own, it only receives notifications.
    static constexpr uint32_t invisibleWindowId = 0xFFFFFFFFu;
    // The window timer that drives the mouse-inside test and link timing.
    static constexpr uint32_t mainTimerId = 100;

    explicit KivaAppBase(const AppEnvironment& environment = {});
    ~KivaAppBase() override;
    KivaAppBase(const KivaAppBase&) = delete;
    KivaAppBase& operator=(const KivaAppBase&) = delete;

    // ---- Virtual operations, in slot order after the listener operations.
    virtual bool ProcessTick(bool allowSleep);
    virtual void RunUpdate();
    virtual bool TryUpdate();
    virtual void UpdateFraction(float fraction);
    virtual void CreateMainWindow();
    virtual void ApplyCursor();
    virtual void OnLoadingComplete() {}
    // The silent player with noSound, the whole-track sample player when
    // alternateMusicPlayer is set, else the streaming player.
    virtual std::unique_ptr<MusicInterface> CreateMusicPlayer();
    virtual void OnInitDone() {}
    virtual void OnShutdownStarted() {}
    virtual void OnRunEnded() {}
    // Runs on the loading thread.
    virtual void RunLoadingTask() {}
    virtual void WriteSettings();
    virtual void ReadSettings();
    // A new Dialog without images; the caller owns it until it is added.
    virtual Dialog* CreateDialogObject(int32_t id, bool isModal, const std::string& header, const std::string& lines,
                                       const std::string& footer, int32_t buttonMode);
    virtual void OnBeforeMainWindow() {}
    virtual void EnterSystemDialog();
    virtual void LeaveSystemDialog();
    // Returns the button chosen (MessageBoxResult values); type takes the
    // MessageBoxType bits.
    virtual int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type);
    // Shows the text as a fatal error; does not end the process.
    virtual void ShowFatalError(const std::string& text);
    virtual void LogScreenSaverError(const std::string& text);
    // Deletes the widget once the loop level that asked has finished with it.
    virtual void DeferDelete(Widget* widget);
    virtual void OnUrlOpenFailed(const std::string& url);
    virtual void OnUrlOpened(const std::string& url);
    virtual bool OpenUrl(const std::string& url, bool quitAfter);
    // The product version of this build; the program path is not consulted.
    virtual std::string GetProductVersion(const std::string& programPath);
    virtual void HideApp();
    // Safe from any thread: elsewhere than the main thread it only asks.
    virtual void Shutdown();
    virtual void OnNotifyMessage(uint32_t wParam, uint32_t lParam);
    virtual void OnAlreadyRunning();
    virtual void Run();
    virtual void Initialize();
    virtual void OnBeforeDisplayInit() {}
    virtual void OnAfterDisplayInit() {}
    // Return true when the directory change was done; false lets Initialize do it.
    virtual bool OnChangeDirectory(const std::string&) { return false; }
    virtual void PlaySamplePanned(int32_t soundId, int32_t pan);
    virtual void PlaySample(int32_t soundId);
    virtual void StopAllSamples();
    virtual double GetMasterVolume();
    virtual double GetMusicVolume() { return musicVolume; }
    virtual double GetSfxVolume() { return sfxVolume; }
    virtual bool IsMuted() { return muteCount > 0; }
    // Stores the volume in sfxVolume and sets the output's master volume.
    virtual void SetMasterVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual void SetSongVolume(int32_t songId, double volume);
    virtual double GetLoadingProgress();
    // Loads an image file (any supported kind, with its alpha file) into a new
    // display image named by the path; null when nothing loads. Safe on the
    // loading thread. commitBits prepares the pixel forms for drawing now.
    virtual std::unique_ptr<Image> LoadImageFile(const std::string& path, bool commitBits);
    // The image shared under (name, variant), compared without case, loaded
    // with LoadImageFile the first time (isNew). A name starting with "!"
    // gives a new empty display image for the first holder to fill. An empty
    // reference when the file does not load. Safe on the loading thread.
    virtual SharedImageRef GetSharedImage(const std::string& name, const std::string& variant, bool& isNew);
    virtual void SwitchScreenMode(bool windowed, bool use3D, bool force);
    virtual void SetWindowed(bool windowed);
    virtual void RecreateScreen();
    // ---- The dialog table.
    // Closes the dialog with this id, then creates and adds a new one.
    virtual Dialog* ShowDialog(int32_t id, bool isModal, const std::string& header, const std::string& lines,
                               const std::string& footer, int32_t buttonMode);
    // The registered dialog with this id, or null.
    virtual Dialog* FindDialog(int32_t id);
    // AddDialogWithId under the dialog's own id.
    virtual void AddDialog(Dialog* dialog);
    // Closes any other dialog with this id, sizes and places a dialog of
    // width 0 (half the screen wide, its preferred height, centred, a fifth
    // down), registers it, adds it to the widget tree and, when modal, makes
    // it the modal widget. The table takes ownership.
    virtual void AddDialogWithId(int32_t id, Dialog* dialog);
    // Closes the dialog if it is registered (under whatever id).
    bool CloseDialog(Dialog* dialog) override;
    virtual bool CloseDialogById(int32_t id);
    // Takes the dialog out of the table; removeWidget takes it out of the tree,
    // deleteIt also deletes it at the next safe point of the loop. False when
    // no dialog has this id. The dialog's result is left as it is.
    virtual bool CloseDialogEx(int32_t id, bool removeWidget, bool deleteIt);
    virtual int32_t GetDialogCount();
    virtual void OnModalOpened() {}
    virtual void OnModalClosed() {}
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    virtual bool IsSystemCharSwallowed(char32_t c);
    virtual bool HandleDebugKey(int32_t virtualKey);
    virtual bool HandleKeyEarly(int32_t, bool, bool) { return false; }
    virtual void OnCloseRequested() {}
    virtual bool Redraw();
    virtual void PresentScreen();
    virtual void OnBeforeInitialize() {}
    virtual void RunMainLoop();
    // Also the WidgetHost's loop step used by modal dialog waits.
    bool StepLoop(bool& updated) override;
    virtual bool RunUntilUpdate();
    virtual bool CanRestoreWindow() { return !disabled; }
    // Reads commandLineText: the text after the program name.
    virtual void ParseCommandLine();
    // Splits text into name/value pairs and hands each to HandleCommandLineParam.
    virtual void ParseCommandLineText(const std::string& text);
    // Acts on one option; an unknown one is fatal (exit code 0).
    virtual void HandleCommandLineParam(const std::string& name, const std::string& value);

    // ---- DialogListener: buttons 1000 and 1001 of a dialog become button
    // presses 2000 + id and 3000 + id of this listener.
    void OnDialogButtonPressed(int32_t dialogId, int32_t buttonId) override;
    void OnDialogButtonReleased(int32_t dialogId, int32_t buttonId) override;

    // ---- WidgetHost.
    void SetCursorKind(int32_t kind) override;
    bool BeginDrawing(Image* target) override;
    void EndDrawing(Image* target) override;
    // Dialogs without a listener of their own report here.
    DialogListener* GetDialogListener() override { return this; }

    // ---- Non-virtual operations.
    std::string GetString(const std::string& key, const std::string& defaultText) const;
    void SetString(const std::string& key, const std::string& text);
    void ResetTiming();
    void AccumulateTime();
    void ProcessDeferredDeletes();
    bool CopyToClipboard(const std::string& text);
    void SetCustomCursorsEnabled(bool enabled);
    int32_t InitDisplay();
    void Set3DMode(bool use3D, bool reinitialise);
    void RecomputeFocus();
    // Takes the oldest queued message and acts on it; true while more remain.
    bool ProcessDeferredMessage();
    // The window procedure: answers or queues one message. Returns false when
    // the pump should stop (shutting down).
    bool WindowProc(const WindowMessage& message);
    void StartLoadingThread();
    // Loads the resource group one resource at a time for the loading task:
    // adds its size to loadingTotal and counts each resource in loadingDone;
    // stops early when shutdown was requested. False when the resource
    // manager has failed (its error text tells why).
    bool LoadResourceGroup(const std::string& group);
    void StartCursorThread();
    // The idle test, run by Redraw at most once a second.
    void CheckIdle(uint32_t now);
    // Saves the screen as the next "_screenshots/imageN.png" below the
    // application data folder; returns the file written, empty on failure.
    std::string TakeScreenshot();
    // Ends the process with `code` after leaving full screen.
    [[noreturn]] void ExitProcess(int code);

    // ---- Settings (SettingsStore types). All false / untouched while
    // registryKey is empty; recorded or replayed while a demo runs.
    bool WriteSettingValue(const std::string& name, uint32_t type, const void* data, uint32_t length);
    bool WriteSettingText(const std::string& name, const std::string& text);
    bool WriteSettingInt(const std::string& name, int32_t value);
    bool WriteSettingFlag(const std::string& name, bool value);
    // length: capacity of data on entry, bytes read on return.
    bool ReadSettingValue(const std::string& name, uint32_t& type, void* data, uint32_t& length);
    bool ReadSettingInt(const std::string& name, int32_t& value);
    bool ReadSettingFlag(const std::string& name, bool& value);
    void EraseSettingValue(const std::string& name);

    // ---- Command line.
    // Joins argv into commandLineText, quoting arguments that hold blanks.
    void SetCommandLine(int argc, const char* const* argv);
    // Largest number n of the files demoBaseName + n + ".dmo" in the working
    // directory (0 when none); deletes the smallest when deleteOldest and at
    // least keep of them exist.
    int32_t FindDemoNumbers(int32_t keep, bool deleteOldest);

    // ---- Demos.
    // Replays the events that are due at this update.
    void ApplyDemoEvents();
    bool ReadDemoHeader(std::string& message);
    void WriteDemoFile();
    // Let a value from outside the game pass through the demo.
    void SyncData(Buffer& data);
    void SyncText(std::string& text);
    void SyncFlag(bool& flag);
    void ToggleDemoSound();
    // A character typed while a demo plays: the player's controls.
    void HandleDemoChar(uint32_t character);
    // The jump target for a time "h:m:s", "m:s" or "s" counted back from the
    // end of the recording.
    int32_t JumpTargetForTime(const std::string& text) const;
    // Stores the text as "DemoJumpTime" and jumps there.
    void JumpToTime(const std::string& text);
    // The player's two dialogs, drawn in the game window under the dialog id
    // playerDialogId (opening one closes the other). While one is open the
    // recording stands still: no updates, no replayed events, no player keys;
    // the live input goes to the dialog. One asked for while a replayed mouse
    // button is held opens when it is released, so that the recording's
    // capture is not broken.
    void ShowMarkerList();
    void ShowJumpToTime();
    bool IsPlayerDialogOpen() const { return dialogMap.count(playerDialogId) != 0; }
    // Closes the open player dialog and puts the widget tree's pointer back
    // where the recording had it.
    void ClosePlayerDialog();
    static constexpr int32_t playerDialogId = -1000;
    enum PlayerDialogKind : int32_t { NoPlayerDialog = 0, MarkerListKind = 1, JumpToTimeKind = 2 };
    int32_t pendingPlayerDialog = NoPlayerDialog;
    // The replayed pointer while a player dialog is open.
    bool playerSavedMouseInside = false;
    Point playerSavedMouse;

    size_t GetQueuedMessageCount() const { return messageQueue.size(); }
    const std::string& GetAppDataFolder() const { return appDataFolder; }
    Clock& GetClock() { return *clock; }
    WindowSystem& GetWindowSystem() { return *windowSystem; }

protected:
    // Places and creates the main window for the current mode.
    WindowDesc MakeWindowDesc();
    // Windowed position inside the work area for an outer size.
    static Point PlaceWindow(const Rect& workArea, int32_t outerWidth, int32_t outerHeight, int32_t preferredX,
                             int32_t preferredY);
    friend class KivaAppBaseTestAccess;

private:
    void HandleLoadingComplete();
    // Takes every registered dialog out of the tree and deletes it.
    void DeleteAllDialogs();
    bool IsPrimaryThread() const;
    void ApplyVolumes();
    void WaitForLoadingThread();
    void ReleaseAllInput();
    void ProcessMouseMessage(const WindowMessage& m);
    // Hands a key, character, wheel or mouse message to the widget tree.
    void DeliverInput(const WindowMessage& m);
    void ProcessTimerMessage();
    bool FilterScreenSaverMessage(const WindowMessage& m);
    void TakeNewDisplay();
    void CursorThreadMain();
    void ForgetPressedKeys();
    void ApplyDemoEvent(const DemoStream::Event& event);
    // Opens pendingPlayerDialog unless a replayed mouse button is held.
    void OpenPendingPlayerDialog();
    // Fast-forward of a playing demo; true when ProcessTick is done.
    bool FastForwardDemo();
    // A relative demo name goes below the application data folder.
    std::string MakeDemoPathAbsolute(const std::string& name) const;

    AppEnvironment environment;
    Clock* clock;
    WindowSystem* windowSystem;
    std::unique_ptr<WindowSystem> ownedWindowSystem;
    std::unique_ptr<SingleInstance> singleInstance;
    std::deque<WindowMessage> messageQueue;
    std::vector<std::pair<int32_t, Widget*>> deferredDeletes;
    std::map<std::string, std::string> stringTable;
    std::string appDataFolder;
    uint32_t constructionTime = 0;
    uint32_t initTime = 0;
    uint32_t lastIdleCheck = 0;
    uint32_t lastScreenSaverRead = 0;
    int32_t idleThresholdMs = 0;
    bool screenSaverEnabled = false;
    uint32_t lastRecoveryAttempt = 0;
    bool screenSaverLogStarted = false;
    int32_t screenSaverMoves = 0;
    uint32_t profilerStart = 0;
    bool profilerRunning = false;
    std::thread loadingThread;
    std::thread cursorThread;
};

// The process-wide application: set by the constructor, cleared by the destructor.
extern KivaAppBase* gApp;

} // namespace Kiva
