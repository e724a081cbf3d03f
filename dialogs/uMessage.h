#pragma once
// The skinned message box every screen shows instead of a system one: a text with one button, or
// a question with two (button flags 1 yes, 2 no, 4 ok, 8 cancel) answered by its modal result.
#include "controls/vkForm.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"

#include <initializer_list>

class QFrame;
class QLabel;
class QString;

namespace kwo {

class TfMessage : public TvkForm {
public:
    TfMessage();

    // A question: returns the modal result of the button that answered it.
    int Execute(const std::string& Caption, const std::string& Text, int Buttons);
    // A text under the application's title with one "확인" button.
    void ShowText(const std::string& Text);

    // Sets the form up as Execute and ShowText do, without showing it (tests drive it from here).
    void Prepare(const std::string& Caption, const std::string& Text, int Buttons);
    void PrepareText(const std::string& Text);

    QFrame* Panel1;
    TvkImage* Image2;
    QLabel* labCaption;
    QLabel* labContent;
    TvkImgButton* btnShow1;
    TvkImgButton* btnconfirm1;
    TvkImgButton* btnconfirm2;
    TvkImgButton* btnClose;

protected:
    void DoShow() override;
    // Enter answers with the button that has the focus, else with the left (or only) button.
    TvkCustomButton* DefaultButton() override;
};

// The parts the two message forms share: the frame, the title bar and the close button.
namespace MessageFrame {
QFrame* MakePanel(TvkForm* Form);
TvkImage* MakeTitleBar(TvkForm* Form, QFrame* Panel);
QLabel* MakeCaption(QFrame* Panel);
QLabel* MakeContent(QFrame* Panel);
TvkImgButton* MakeButton(TvkForm* Form, QFrame* Panel, const char* Name, int Left, const char* Caption,
                         int Result, const char* Picture);
TvkImgButton* MakeCloseButton(TvkForm* Form, QFrame* Panel);
// The skin module's texts and pictures onto the form's controls.
void ApplySkinModule(TvkForm* Form);
// Puts `Text` into the content label, wrapped within its width (a run too long for a line is broken
// where it reaches the edge), and makes the label, the panel and the form as tall as the text needs,
// the `Below` controls moved down with it; at most as tall as the window the box opens over.
void SetContent(TvkForm* Form, QFrame* Panel, QLabel* Content, const QString& Text,
                std::initializer_list<QWidget*> Below);
// The window a message box opens over: the modal screen or the active window (or, when that one
// is narrower or shorter than the box or shows only part of itself, the window it stands on), else
// the largest window of the program shown; nullptr when none is shown.
QWidget* OwnerWindow(const QWidget* Box);
} // namespace MessageFrame

} // namespace kwo
