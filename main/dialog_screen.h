#pragma once

#include <string>

#include "host/message_dialog.h"
#include "host/screen.h"

namespace zek::files {

using host::ActionMap;
using host::Attribute;
using host::Item;

// A screen with inline dialogs: made once, drawn over the screen, and given the keys while they
// are shown. Each has a key map in the screen for OK and EXIT, and one of its own for the rest.
// This base has the message dialog; its OK calls the screen's ZEKdialogResponse.
class DialogScreen : public host::Screen {
 public:
  using Screen::Screen;

  // `ikona` is the icon.
  void ZEKdialogStart(int duration, const std::string& title, const std::string& message,
                      const std::string& ikona, bool red, bool YesNo);
  void ZEKdialogStop();

 protected:
  // A key map that waits, disabled, for its dialog.
  ActionMap dialogKeyMap(const char* onOk, const char* onCancel) const;
  void makeMessageKeyMap() { dialogactions = dialogKeyMap("ZEKdialogResponse", "ZEKdialogStop"); }

  void giveKeysTo(const host::Dialog& dialog, const ActionMap& okAndExit);
  void closeDialog(const host::Dialog& dialog, const ActionMap& okAndExit);

  // Messages that stay until the user closes them. The texts are translated already.
  void tell(const std::string& title, const std::string& message,
            const char* icon = host::icon::kInformation);
  void ask(const std::string& title, const std::string& question,
           const char* icon = host::icon::kQuestion);
  void showError(const std::string& reason);

  // Whether the message dialog shows a yes/no question.
  bool isAsking() const { return dialogactions->enabled() && *asking; }

  Attribute<host::MessageDialog> cacheDialog{this, "cacheDialog"};
  Item<ActionMap> actions{this, "actions"};
  Item<ActionMap> dialogactions{this, "dialogactions"};

 private:
  void switchOn(const ActionMap& keys);

  Attribute<bool> asking{this, "_zek_asking"};
};

}  // namespace zek::files
