#pragma once
// The application object. It is the one place where a failure raised inside an event handler,
// a posted message or an automation call is caught and shown, as the original's default exception
// handler did; the program then goes on.
#include <QApplication>
#include <exception>

namespace kwo {

class TKwoApplication : public QApplication {
public:
    TKwoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the failure's text in the message box (or on standard error without one).
void ShowApplicationException(const std::exception& e);

} // namespace kwo
