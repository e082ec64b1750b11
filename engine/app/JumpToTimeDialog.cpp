/*
 * Edit dialog whose text is passed to the application's JumpToTime when accepted. The constructor
 * may prefill the text from the "DemoJumpTime" setting, fully selected so the first typed
 * character replaces it. Key and button handlers edit the text or call Accept or Cancel, and both
 * of those close the dialog through ClosePlayerDialog. Draw places the box below the dialog's
 * header.
 */
#include "engine/app/JumpToTimeDialog.h"

#include "engine/app/KivaAppBase.h"
#include "engine/app/SettingsStore.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/VirtualKey.h"

namespace Kiva {

JumpToTimeDialog::JumpToTimeDialog(KivaAppBase& application)
    : Dialog(nullptr, nullptr, KivaAppBase::playerDialogId, true, "Jump To Time", "", "", OkCancel), app(application)
{
    wantsFocus = true;
    yesButton->label = "Ok";
    noButton->label = "Cancel";
    SettingsStore::Value stored;
    if (!application.registryKey.empty() &&
        SettingsStore(SettingsStore::PathFor(application.registryKey)).Read("DemoJumpTime", stored)) {
        // The stored text is cut at its first NUL and then to at most MaxStored characters. That
        // limit is larger than MaxLength, so a prefilled text can be longer than typing allows.
        text = stored.data.substr(0, stored.data.find('\0')).substr(0, MaxStored);
        allSelected = true;
    }
}

int32_t JumpToTimeDialog::BoxHeight() { return LinesFont()->GetHeight() + 8; }

int32_t JumpToTimeDialog::GetPreferredHeight(int32_t forWidth)
{
    // Room below the base dialog for the gap after the header and one edit box.
    return Dialog::GetPreferredHeight(forWidth) + spaceAfterHeader + BoxHeight();
}

Rect JumpToTimeDialog::BoxRect()
{
    const int32_t left = contentInsets.x + backgroundInsets.x;
    // The box starts below the header line, net of the header font's ascent padding, plus the same
    // gap counted in GetPreferredHeight.
    const int32_t top = contentInsets.y + backgroundInsets.y + HeaderFont()->GetHeight() -
                        HeaderFont()->GetAscentPadding() + spaceAfterHeader;
    return {left, top, width - left - contentInsets.width - backgroundInsets.width, BoxHeight()};
}

void JumpToTimeDialog::Draw(Graphics& graphics)
{
    Dialog::Draw(graphics);
    const Rect box = BoxRect();
    Font* font = LinesFont();
    Graphics boxGraphics = DrawWell(graphics, box);
    boxGraphics.SetWriteColoredString(false); // the text is shown as typed
    const int32_t textX = box.x + 4;
    const int32_t textWidth = font->StringWidth(text);
    // The selection shows as a translucent fill exactly as wide as the text.
    if (allSelected && !text.empty()) {
        boxGraphics.SetColor(Color(80, 120, 255, 160));
        boxGraphics.FillRect(textX, box.y + 3, textWidth, box.height - 6);
    }
    boxGraphics.SetColor(GetColor(1));
    boxGraphics.WriteString(text, textX, box.y + 4 + font->GetAscent() - font->GetAscentPadding());
    // The one-pixel caret is shown only with focus and no selection; it sits just after the last
    // character.
    if (hasFocus && !allSelected)
        boxGraphics.FillRect(textX + textWidth + 1, box.y + 3, 1, box.height - 6); // the caret
}

void JumpToTimeDialog::OnKeyChar(char32_t character)
{
    // Only printable ASCII is taken; control characters and anything beyond 126 are dropped.
    if (character < 32 || character > 126)
        return;
    if (allSelected)
        text.clear();
    allSelected = false;
    // Typing stops adding once the text reaches MaxLength.
    if (text.size() < MaxLength)
        text += char(character);
    Invalidate();
}

void JumpToTimeDialog::OnKeyDown(int32_t key)
{
    switch (key) {
    case KeyBack:
        if (allSelected)
            text.clear();
        else if (!text.empty())
            text.pop_back();
        allSelected = false;
        Invalidate();
        break;
    case KeyReturn: Accept(); break;
    case KeyEscape: Cancel(); break;
    default: Dialog::OnKeyDown(key); break;
    }
}

// Nothing happens on press; the buttons act on release.
void JumpToTimeDialog::OnButtonPress(int32_t) {}

void JumpToTimeDialog::OnButtonRelease(int32_t id)
{
    // Any button other than the first counts as Cancel.
    if (id == ButtonFirst)
        Accept();
    else
        Cancel();
}

void JumpToTimeDialog::Accept()
{
    result = ButtonFirst;
    // At most MaxLength characters are passed, even when the prefilled text was longer.
    app.JumpToTime(text.substr(0, MaxLength));
    app.ClosePlayerDialog();
}

void JumpToTimeDialog::Cancel()
{
    result = ButtonSecond;
    app.ClosePlayerDialog();
}

} // namespace Kiva
