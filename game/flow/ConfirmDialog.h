#pragma once
// A question asked before a button's action: the button opens `dialog`, and the
// dialog's own buttons close it again, the one that agrees going on to the action
// (both bound in the scene). Sits on the asking button; each time that button's
// screen opens, it opens without the question, so that a question left open when
// the screen went is not found waiting the next time.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"

namespace game {

class ConfirmDialog : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<ConfirmDialog>& c);
    eng::Ref<eng::GameObject> dialog;

    void Open();
    void Close();

protected:
    void OnEnable() override;
};

}  // namespace game
