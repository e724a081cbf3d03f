#pragma once
// The read-only text viewer: one memo from the memo lists, or the weather comment (mode "1").
#include "controls/vkForm.h"

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kwo {

class TfMemoDetail : public TvkForm {
public:
    explicit TfMemoDetail(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);

    // Set before the form is shown.
    std::string Text;
    std::string Mode; // "1": the weather comment

    QLabel* labCaption = nullptr;
    QPlainTextEdit* memMemo = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void DoShow() override;
};

} // namespace kwo
