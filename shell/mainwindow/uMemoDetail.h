#pragma once
// The read-only text viewer: one memo from the memo lists, or the weather comment (mode "1").
#include "controls/vkScreen.h"

#include <string>

class QPlainTextEdit;

namespace kwo {

struct TMemoDetailArgs;

class TfMemoDetail : public TvkScreen {
public:
    explicit TfMemoDetail(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    TfMemoDetail(TComponent* AOwner, QWidget* AParent, const TMemoDetailArgs& args);

    // Set before the form is shown.
    std::string Text;
    std::string Mode; // "1": the weather comment

    QPlainTextEdit* memMemo = nullptr;

protected:
    void DoShow() override;
};

} // namespace kwo
