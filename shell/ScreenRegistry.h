#pragma once
// Screens a menu entry can open, registered by class name. The messaging and service layers
// register theirs from their Register...Screens() functions, which main() calls before the main
// window is made; only registered names can be opened, and an unknown name fails as the class
// library did: "Class <name> not found".
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

namespace kwo {

class EClassNotFound : public std::runtime_error {
public:
    explicit EClassNotFound(const std::string& className)
        : std::runtime_error("Class " + className + " not found"), ClassName(className) {}
    std::string ClassName;
};

// Makes the screen with `owner` as its parent; the caller shows it modally and frees it.
using TScreenFactory = std::function<QWidget*(QWidget* owner)>;

// Registers (or replaces) a class name. Names are matched without regard to letter case, as the
// class library matched them.
void RegisterScreenClass(const std::string& className, TScreenFactory factory);
void UnregisterScreenClass(const std::string& className);
bool IsScreenClassRegistered(const std::string& className);
// The factory of a registered name; raises EClassNotFound for any other.
TScreenFactory FindScreenClass(const std::string& className);
// Registered names in registration order.
std::vector<std::string> RegisteredScreenClasses();

} // namespace kwo
