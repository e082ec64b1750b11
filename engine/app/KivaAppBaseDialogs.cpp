// The application's dialog table: creating, registering, finding and closing
// engine dialogs by id, with the modal bookkeeping of the widget tree.
#include <algorithm>

#include "engine/app/KivaAppBase.h"
#include "engine/widget/Dialog.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

// Builds the dialog with null for its first two constructor arguments and returns it to the
// caller. It is not registered here; AddDialogWithId is what enters it into dialogMap, dialogList
// and the widget tree.
Dialog* KivaAppBase::CreateDialogObject(int32_t id, bool isModal, const std::string& header, const std::string& lines,
                                        const std::string& footer, int32_t buttonMode)
{
    return new Dialog(nullptr, nullptr, id, isModal, header, lines, footer, buttonMode);
}

Dialog* KivaAppBase::ShowDialog(int32_t id, bool isModal, const std::string& header, const std::string& lines,
                                const std::string& footer, int32_t buttonMode)
{
    // Closing first removes any dialog already shown under this id and defers its deletion before
    // the new one takes the id.
    CloseDialogById(id);
    Dialog* dialog = CreateDialogObject(id, isModal, header, lines, footer, buttonMode);
    AddDialogWithId(id, dialog);
    return dialog;
}

Dialog* KivaAppBase::FindDialog(int32_t id)
{
    auto it = dialogMap.find(id);
    // Uses find rather than operator[], so asking for an unknown id returns null and adds no empty
    // entry to the map.
    return it != dialogMap.end() ? it->second : nullptr;
}

void KivaAppBase::AddDialog(Dialog* dialog)
{
    if (dialog != nullptr)
        AddDialogWithId(dialog->dialogId, dialog);
}

void KivaAppBase::AddDialogWithId(int32_t id, Dialog* dialog)
{
    // Adding a dialog that is already registered must not close (and so
    // delete) the dialog being added.
    if (dialog == nullptr || std::find(dialogList.begin(), dialogList.end(), dialog) != dialogList.end())
        return;
    // A different dialog already under this id is closed and deferred for deletion, so no id is
    // ever held by two dialogs in dialogMap and dialogList.
    CloseDialogById(id);
    // A width of zero means no bounds were set. The dialog gets half the app's width, centred,
    // with its top a fifth of the way down. For example, an 800x600 app gives a 400-wide dialog at
    // x 200, y 120, with its height from GetPreferredHeight(400).
    if (dialog->width == 0) {
        int32_t dialogWidth = width / 2;
        int32_t dialogHeight = dialog->GetPreferredHeight(dialogWidth);
        dialog->SetBounds((width - dialogWidth) / 2, height / 5, dialogWidth, dialogHeight);
    }
    dialogMap[id] = dialog;
    dialogList.push_back(dialog);
    widgetManager->AddChild(dialog);
    if (dialog->IsModal()) {
        widgetManager->AddModal(dialog);
        OnModalOpened();
    }
}

bool KivaAppBase::CloseDialog(Dialog* dialog)
{
    // Searches the map by value because it is keyed by id. A dialog not in the table returns false
    // and leaves the widget tree alone.
    auto it = std::find_if(dialogMap.begin(), dialogMap.end(), [dialog](const auto& e) { return e.second == dialog; });
    return it != dialogMap.end() && CloseDialogById(it->first);
}

bool KivaAppBase::CloseDialogById(int32_t id) { return CloseDialogEx(id, true, true); }

bool KivaAppBase::CloseDialogEx(int32_t id, bool removeWidget, bool deleteIt)
{
    auto it = dialogMap.find(id);
    if (it == dialogMap.end())
        return false;
    Dialog* dialog = it->second;
    dialogMap.erase(it);
    dialogList.remove(dialog);
    // With both flags false the dialog leaves the table but stays in the widget tree. Deleting
    // always detaches it from the tree first.
    if (removeWidget || deleteIt)
        widgetManager->RemoveChild(dialog);
    if (dialog->IsModal()) {
        OnModalClosed();
        widgetManager->RemoveModal(dialog);
    }
    if (deleteIt)
        DeferDelete(dialog);
    return true;
}

int32_t KivaAppBase::GetDialogCount() { return int32_t(dialogMap.size()); }

void KivaAppBase::DeleteAllDialogs()
{
    // Swapping the list out first leaves dialogList empty before any delete runs, and the loop
    // walks its own copy.
    std::list<Dialog*> dialogs;
    dialogs.swap(dialogList);
    dialogMap.clear();
    for (Dialog* dialog : dialogs) {
        widgetManager->RemoveChild(dialog);
        delete dialog;
    }
}

} // namespace Kiva
