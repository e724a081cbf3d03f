// Opening registered screens over the backdrop. The name table itself (ScreenRegistry.cpp) draws
// nothing, so the plain units that look names up build without widgets.
#include "shell/core/ScreenRegistry.h"
#include "shell/core/uEmptyForm.h"

namespace kwo {

int OpenScreenByName(QWidget* owner, const std::string& className) {
    return ShowOverBackdrop(owner, FindScreenClass(className));
}

namespace detail {

int OpenErased(QWidget* owner, const std::string& className, std::type_index args, std::type_index result,
               const void* argsValue, void* resultValue) {
    TMakeErased make;
    TReadErased read;
    if (!FindErased(className, args, result, make, read))
        return kScreenMissing;
    return ShowOverBackdrop(
        owner, [&](QWidget* o) { return make(o, argsValue); },
        [&](QWidget& screen) {
            if (resultValue && read)
                read(screen, resultValue);
        });
}

} // namespace detail

} // namespace kwo
