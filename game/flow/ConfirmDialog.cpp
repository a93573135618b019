/*
 * Shows and hides a question's dialog object; with no dialog set, each call does nothing. OnEnable
 * closes it, so enabling this component undoes an earlier Open.
 */
#include "game/flow/ConfirmDialog.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void ConfirmDialog::Open() {
    if (eng::GameObject* d = dialog.get()) {
        d->SetActive(true);
        d->transform.SetAsLastSibling();  // over the rest of its screen
    }
}

void ConfirmDialog::Close() {
    if (eng::GameObject* d = dialog.get()) d->SetActive(false);
}

void ConfirmDialog::OnEnable() { Close(); }

void ConfirmDialog::Describe(eng::ClassBuilder<ConfirmDialog>& c) {
    ENG_FIELDS(c, dialog);
    ENG_METHODS(c, Open, Close);
}

}  // namespace game
