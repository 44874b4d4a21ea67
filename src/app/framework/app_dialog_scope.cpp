/*
 * Builds the log line for a refused dialog and the scope that asks the application whether a
 * dialog may open. Modal state is entered only when the dialog opens and the application was not
 * already modal, and left again on destruction.
 */
#include "app/framework/app_dialog_scope.h"

#include "app/framework/framework_app.h"
#include "platform/dialogs/system_message_box.h"

std::string RefusedDialogLine(std::string_view dialog) {
  return std::string(dialog) + " [" + std::string(plat::kNotShownWhileEnding) + "]";
}

AppDialogScope::AppDialogScope(CFrameworkApp& app, const std::string& refusal, bool ends_own_box)
    : app_(app), opens_(!app.RefusesDialog(refusal, ends_own_box)), enters_modal_(opens_ && !app.IsModal()) {
  if (enters_modal_) app_.EnterModal();
}

AppDialogScope::~AppDialogScope() {
  if (enters_modal_) app_.LeaveModal();
}
