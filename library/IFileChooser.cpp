/*
 * Holds the installed file chooser in an atomic pointer and, while that pointer is null, falls
 * back to one that cancels every choice.
 */
#include "library/IFileChooser.h"

#include <atomic>

namespace kwo {

namespace {

class TNoChooser final : public IFileChooser {
public:
    std::string OpenFile(const TFileChoice&) override { return {}; }
    std::string SaveFile(const TFileChoice&) override { return {}; }
};

TNoChooser gNoChooser;
// Never deleted here; storing nullptr sends callers back to gNoChooser.
std::atomic<IFileChooser*> gChooser{nullptr};

} // namespace

IFileChooser& FileChooser() {
    IFileChooser* chooser = gChooser.load();
    return chooser ? *chooser : gNoChooser;
}

void SetFileChooser(IFileChooser* chooser) {
    gChooser.store(chooser);
}

} // namespace kwo
