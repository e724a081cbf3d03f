#pragma once
// The one table of screens the program opens by name: the menu entries' "plugin" class names, and
// the screens the main window, the login page and the start-up steps open. Each layer registers its
// screens from its Register...Screens() function, which main() calls before the main window is made
// (tests register what they need, see tests/support/gui/ScreenTestSupport.h).
//
// A screen that takes data or gives results has a typed id: a struct of its arguments and one of its
// results, so a misspelt field does not compile (no dynamic property names).
//
//     // declared where both opener and screen see it (shell/core/ScreenIds.h for the shell's own):
//     struct TNoticeDetailArgs { std::string Kind, NoticeId, FromMain; };
//     inline constexpr TScreenId<TNoticeDetailArgs> kNoticeDetailScreen{"TfNoticeDetail"};
//
//     // registered by the screen's layer; TfNoticeDetail has the constructor
//     // (TComponent* owner, QWidget* parent, const TNoticeDetailArgs&):
//     RegisterScreen<TfNoticeDetail>(kNoticeDetailScreen);
//
//     // opened modally over the backdrop; results are read only when the screen answers 1:
//     int result = OpenScreen(this, kNoticeDetailScreen, {"1", id, "1"});
//
// Only registered names can be opened: OpenScreen answers kScreenMissing for another, and a menu
// entry naming one fails as the class library did: "Class <name> not found".
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

class QWidget;

namespace kwo {

class TComponent;

class EClassNotFound : public std::runtime_error {
public:
    explicit EClassNotFound(const std::string& className)
        : std::runtime_error("Class " + className + " not found"), ClassName(className) {}
    std::string ClassName;
};

struct TNoArgs {};
struct TNoResult {};

// A screen's class name with the types of its arguments and results.
template <class TArgs = TNoArgs, class TResult = TNoResult> struct TScreenId {
    using Args = TArgs;
    using Result = TResult;
    const char* ClassName;
};

// The answer of OpenScreen for a name nobody registered.
inline constexpr int kScreenMissing = -1;

// Makes the screen with `owner` as its parent; the caller shows it modally and frees it.
using TScreenFactory = std::function<QWidget*(QWidget* owner)>;

// Registers (or replaces) a screen without arguments under a class name. Names are matched without
// regard to letter case, as the class library matched them.
void RegisterScreenClass(const std::string& className, TScreenFactory factory);
void UnregisterScreenClass(const std::string& className);
bool IsScreenClassRegistered(const std::string& className);
// The factory of a registered name (a screen with arguments gets default ones); raises
// EClassNotFound for any other.
TScreenFactory FindScreenClass(const std::string& className);
// Registered names in registration order.
std::vector<std::string> RegisteredScreenClasses();

// Opens a registered name with default arguments (menu entries) modally over the backdrop; raises
// EClassNotFound for any other name. The screen's modal result.
int OpenScreenByName(QWidget* owner, const std::string& className);

namespace detail {

using TMakeErased = std::function<QWidget*(QWidget* owner, const void* args)>;
using TReadErased = std::function<void(QWidget& screen, void* result)>;
void RegisterErased(const std::string& className, std::type_index args, std::type_index result,
                    TMakeErased make, TReadErased read);
// The making and reading of a registered name; false when nobody registered it. Raises
// std::logic_error when it was registered with other types.
bool FindErased(const std::string& className, std::type_index args, std::type_index result, TMakeErased& make,
                TReadErased& read);
// Opens it over the backdrop (shell/core/ScreenOpening.cpp, the registry's one unit that draws).
int OpenErased(QWidget* owner, const std::string& className, std::type_index args, std::type_index result,
               const void* argsValue, void* resultValue);

template <class T, class A>
concept MakesFromArgs = requires(TComponent* owner, QWidget* parent, const A& a) {
    new T(owner, parent, a);
};
template <class T, class R>
concept GivesResult = requires(T& screen) {
    { screen.Result() } -> std::convertible_to<R>;
};

} // namespace detail

// Registers a screen with typed arguments and results: `make` builds it from its arguments, `read`
// copies its results out when it answers 1.
template <class TArgs, class TResult>
void RegisterScreen(const TScreenId<TArgs, TResult>& id,
                    std::type_identity_t<std::function<QWidget*(QWidget* owner, const TArgs&)>> make,
                    std::type_identity_t<std::function<void(QWidget& screen, TResult& result)>> read = {}) {
    detail::RegisterErased(
        id.ClassName, typeid(TArgs), typeid(TResult),
        [make = std::move(make)](QWidget* owner, const void* args) -> QWidget* {
            return args ? make(owner, *static_cast<const TArgs*>(args)) : make(owner, TArgs{});
        },
        read ? detail::TReadErased([read = std::move(read)](QWidget& screen, void* result) {
            read(screen, *static_cast<TResult*>(result));
        })
             : detail::TReadErased{});
}

// Registers the class TScreen: made as TScreen(nullptr, owner) (or TScreen(nullptr, owner, args) for
// a screen with arguments); its results, when it has any, come from its Result() member.
template <class TScreen, class TArgs, class TResult>
void RegisterScreen(const TScreenId<TArgs, TResult>& id) {
    std::function<void(QWidget&, TResult&)> read;
    if constexpr (detail::GivesResult<TScreen, TResult>)
        read = [](QWidget& screen, TResult& result) { result = static_cast<TScreen&>(screen).Result(); };
    RegisterScreen<TArgs, TResult>(
        id,
        [](QWidget* owner, const TArgs& args) -> QWidget* {
            if constexpr (detail::MakesFromArgs<TScreen, TArgs>)
                return new TScreen(nullptr, owner, args);
            else
                return new TScreen(nullptr, owner);
        },
        std::move(read));
}

// Opens the screen modally over the backdrop on `owner`; `result` (when given) receives its results
// only when it answers 1. The screen's modal result, or kScreenMissing when nobody registered it.
// Exceptions from making or running the screen pass to the caller after the screen and the
// backdrop are gone.
template <class TArgs, class TResult>
int OpenScreen(QWidget* owner, const TScreenId<TArgs, TResult>& id,
               const std::type_identity_t<TArgs>& args = {}, TResult* result = nullptr) {
    return detail::OpenErased(owner, id.ClassName, typeid(TArgs), typeid(TResult), &args, result);
}

// Registers screens for the life of the object and puts back what the names held before; for tests
// and for screens a window supplies only while it lives.
class TScreenRegistration {
public:
    TScreenRegistration();
    ~TScreenRegistration();
    TScreenRegistration(const TScreenRegistration&) = delete;
    TScreenRegistration& operator=(const TScreenRegistration&) = delete;

private:
    struct TSnapshot;
    std::unique_ptr<TSnapshot> FSaved;
};

} // namespace kwo
