// A dialog of the application's, from its opening to its close: the one place that decides
// whether a dialog may open while the application ends, and the application's modal state
// around it (entered unless it was already, when the dialog leaves it to whoever entered it).
#pragma once

#include <string>
#include <string_view>

class CFrameworkApp;

// The log's line for one of the application's own dialogs (`dialog` names it) that did not open.
std::string RefusedDialogLine(std::string_view dialog);

class AppDialogScope {
 public:
  // `refusal` is the log's line for the dialog when it does not open. `ends_own_box`: a box the
  // end itself must show (a fatal error, settings that cannot be written; see
  // CFrameworkApp::RefusesDialog).
  AppDialogScope(CFrameworkApp& app, const std::string& refusal, bool ends_own_box = false);
  ~AppDialogScope();
  AppDialogScope(const AppDialogScope&) = delete;
  AppDialogScope& operator=(const AppDialogScope&) = delete;

  // False once the application is ending: an open dialog would hold the end up until someone
  // answered it.
  bool Opens() const { return opens_; }

 private:
  CFrameworkApp& app_;
  bool opens_;
  bool enters_modal_;
};
