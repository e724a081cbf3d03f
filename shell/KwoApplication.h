#pragma once
// The application object: the kit's, so a failure raised inside an event handler, a posted
// message or an automation call stops at the kit's one catch point (HandleCurrentException) and is
// shown, as the original's default exception handler did; the program then goes on. The tests run
// the same object (tests/support/gui/FormTestApp.h).
#include "controls/vkForm.h"

#include <exception>

namespace kwo {

class TKwoApplication : public TvkApplication {
public:
    using TvkApplication::TvkApplication;
};

// Shows the failure's text in the message box, as the catch point does.
void ShowApplicationException(const std::exception& e);

// Installs Qt's own Korean translations (the system's, from Qt's translations folder) on the
// application, so the standard dialogs (the file dialogs among them) and the context menus of text
// fields and web pages speak Korean as the program does. False when none could be loaded; the
// program then goes on in Qt's English.
bool InstallQtKoreanTranslations();

} // namespace kwo
