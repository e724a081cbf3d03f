#pragma once
// The wait box: a small borderless note shown without being modal while a long request runs.
#include <QWidget>

#include <functional>

class QPushButton;

namespace kwo {

class TfWaitSplash : public QWidget {
public:
    explicit TfWaitSplash(QWidget* AParent = nullptr);
    // Shows the box and lets pending events run once, so it is painted before the caller blocks.
    void ShowNow();
    // Adds a "취소" button that calls `onCancel`; the box then holds back input to every other
    // window while it is shown.
    void AllowCancel(std::function<void()> onCancel);

    QPushButton* btnCancel = nullptr;
};

} // namespace kwo
