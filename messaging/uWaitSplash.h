#pragma once
// The wait box: a small borderless note shown without being modal while a long request runs.
#include <QWidget>

namespace kwo {

class TfWaitSplash : public QWidget {
public:
    explicit TfWaitSplash(QWidget* AParent = nullptr);
    // Shows the box and lets pending events run once, so it is painted before the caller blocks.
    void ShowNow();
};

} // namespace kwo
