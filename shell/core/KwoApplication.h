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

// Makes Qt's own texts Korean, as the program's are: the system's Qt Korean translations (from
// Qt's translations folder) for the standard dialogs (the file dialogs among them) and the context
// menus of text fields and web pages, the few file-dialog words those lack, and Korean as the
// default locale for the dates, sizes and file kinds the file dialogs show. False when the
// translations could not be loaded; the dialogs' words then stay in Qt's English.
bool InstallQtKorean();

} // namespace kwo
