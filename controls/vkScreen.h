#pragma once
// The base of the hand-laid screens (kit forms shown over the backdrop): a borderless dialog of a
// fixed size, centred on its owner's window, skinned from the session's skin module and filled
// white each time it shows, with the standard header made in one place: the caption, the line
// under it and the close button at the top right.
//
//     class TfNoticeList : public TvkScreen {
//     public:
//         TfNoticeList(TComponent* AOwner, QWidget* AParent)
//             : TvkScreen(AOwner, AParent, "fNoticeList", {976, 708}) {
//             TLoadingScope loading(this);
//             MakeHeader("공지사항");               // labCaption, lineCaption, btnClose (answers 2)
//             ... the screen's own controls ...
//         }
//     protected:
//         void DoShow() override { TvkScreen::DoShow(); Search(0); }   // skinned, then filled
//     };
#include "controls/vkForm.h"
#include "controls/vkImgButton.h"

#include <QSize>
#include <QString>

class QFrame;
class QLabel;

namespace kwo {

class TvkScreen : public TvkForm {
public:
    // `name` becomes the objectName (the form's given name, "fMemo").
    TvkScreen(TComponent* AOwner, QWidget* AParent, const char* name, QSize size);

    // Set by MakeHeader.
    QLabel* labCaption = nullptr;
    QFrame* lineCaption = nullptr;
    TvkImgButton* btnClose = nullptr;

    struct THeader {
        int CloseResult = 2; // the modal result the close button answers
        int CaptionHeight = 34;
        int LineTop = 54;
        int Margin = 24; // caption and line from the left and right edges
        bool Line = true;
    };
    // The standard header: caption (22 px bold) at the top left, a 2 px line under it across the
    // screen, the "header_close" picture button 30 x 30 at the top right answering `CloseResult`
    // (shown modelessly, it hides the screen).
    void MakeHeader(const QString& caption, const THeader& header);
    void MakeHeader(const QString& caption) { MakeHeader(caption, THeader{}); }
    // The skin module the screen takes its pictures, texts and colours from: the session's, unless
    // a screen knows another.
    virtual HMODULE SkinModule() const;

protected:
    // Skins the screen and fills it white, then runs OnShow. Screens that fill themselves on show
    // override it and call it first.
    void DoShow() override;
};

} // namespace kwo
