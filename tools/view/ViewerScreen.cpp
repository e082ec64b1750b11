/*
 * Turns each event the scene's objects report into one text line on the given stream, such as
 * "check name on" or "item name 3", and flushes it at once. Keys, updates and draws go to the
 * screen base first and then to the matching hook, so hooks act after the scene's objects. Presses
 * reaching OnUnhandledMouseDown go only to the freeClick hook. Any hook left unset is skipped.
 */
#include "tools/view/ViewerScreen.h"

#include <sstream>

ViewerScreen::ViewerScreen(const std::string& sceneName, std::ostream& events, Hooks screenHooks)
    : CBaseMenu(sceneName), out(events), hooks(std::move(screenHooks))
{
}

void ViewerScreen::Print(const std::string& line)
{
    out << line << '\n';
    // Flushing per line lets a reader of the stream see each event as it happens, not when a
    // buffer fills.
    out.flush();
}

void ViewerScreen::OnClick(std::string name) { Print("click " + name); }
void ViewerScreen::OnDialogResult(std::string name) { Print("result " + name); }
void ViewerScreen::OnCheck(std::string name, bool checked) { Print("check " + name + (checked ? " on" : " off")); }

void ViewerScreen::OnValue(std::string name, float value)
{
    std::ostringstream line;
    // Uses the stream's default float format, so 0.5 on "slider" prints "value slider 0.5".
    line << "value " << name << ' ' << value;
    Print(line.str());
}

void ViewerScreen::OnSelect(std::string name, std::string item) { Print("select " + name + " " + item); }
void ViewerScreen::OnItemEvent(std::string name, int32_t index) { Print("item " + name + " " + std::to_string(index)); }

void ViewerScreen::OnKeyDown(int32_t key)
{
    CBaseMenu::OnKeyDown(key);
    if (hooks.keyDown)
        hooks.keyDown(key);
}

void ViewerScreen::OnUnhandledMouseDown(int32_t x, int32_t y, int32_t)
{
    if (hooks.freeClick)
        hooks.freeClick(x, y);
}

void ViewerScreen::Update()
{
    CBaseMenu::Update();
    if (hooks.update)
        hooks.update();
}

void ViewerScreen::Draw(Kiva::Graphics& graphics)
{
    CBaseMenu::Draw(graphics);
    if (hooks.drawOver)
        hooks.drawOver(graphics);
}
