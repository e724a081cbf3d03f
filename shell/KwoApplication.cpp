#include "shell/KwoApplication.h"

#include "library/IMessageDialogs.h"

namespace kwo {

TKwoApplication::TKwoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKwoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowApplicationException(e);
    } catch (...) {
        ShowMessageBox("알 수 없는 오류가 발생하였습니다.");
    }
    return false;
}

void ShowApplicationException(const std::exception& e) {
    ShowMessageBox(e.what());
}

} // namespace kwo
