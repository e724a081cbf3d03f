/*
 * Builds and runs the message editor screen. The constructor lays out the title, body and footer
 * fields, the byte counter and two buttons. DoShow refills the fields, and every change to the
 * body passes through HoldBodyToLimit, which trims the body and refreshes the count. The confirm
 * button copies the three fields back into Subject, Body and Tail and closes with result 1. Body
 * is converted with LfLines for display and back with CrLfLines on confirm.
 */
#include "messaging/uLMSContentMake.h"

#include "messaging/LMSParts.h"
#include "messaging/uLMSSend.Model.h"

#include "controls/vkFormBuilders.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"
#include "shell/ScreenRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace kwo {

namespace {

// The footer is built from the opt-out telephone setting, with kDefaultOptOutTel as the default.
std::string FooterText() {
    return EditorFooter(SettingValue(kSettingOptOutTel, kDefaultOptOutTel));
}

} // namespace

TfLMSContentMake::TfLMSContentMake(TComponent* AOwner, QWidget* AParent, const TLMSContentMakeArgs& args)
    : TvkScreen(AOwner, AParent, "fLMSContentMake", {385, 647}), UserID(args.UserID), ShopName(args.ShopName),
      Subject(args.Content.Subject), Body(args.Content.Body), Tail(args.Content.Tail),
      EditMode(args.EditMode) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("문자입력내용"));
    edtSMSTitle = MakeLineEdit(this, QStringLiteral("edtSMSTitle"), QRect(24, 70, 337, 30));
    // The title and footer are read-only, so only the body is typed, but the byte counter counts
    // all three.
    edtSMSTitle->setReadOnly(true);
    memDetail = new QPlainTextEdit(this);
    memDetail->setObjectName(QStringLiteral("memDetail"));
    memDetail->setGeometry(24, 106, 337, 360);
    memDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memDetail->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #c8c8c8; color: #333333; }"));
    edtSMSFooter = MakeLineEdit(this, QStringLiteral("edtSMSFooter"), QRect(24, 472, 337, 30));
    edtSMSFooter->setReadOnly(true);
    lblSmsByte =
        MakeLmsLabel(this, QStringLiteral("lblSmsByte"), QRect(180, 510, 90, 24), QStringLiteral("0"));
    lblSmsByte->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLmsLabel(this, {}, QRect(272, 510, 90, 24), QStringLiteral("/ 1,000byte"));
    btnPastList = MakeFixedPictureButton(this, this, "btnPastList", QRect(24, 546, 337, 35), "bt_m_n_120",
                                         "과거 전송 내용", -14, TColor(0x333333));
    btnPastList->OnClick = [this](TObject*) { btnPastListClick(); };
    btnConfirm = MakeFixedPictureButton(this, this, "btnConfirm", QRect(132, 594, 120, 35), "BT_M_P_120",
                                        "확인", -14, clWhite);
    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
    // Every change counts, not only typed keys: an input method or a paste never passes a key
    // filter.
    QObject::connect(memDetail, &QPlainTextEdit::textChanged, this, [this] { HoldBodyToLimit(); });
}

void TfLMSContentMake::DoShow() {
    TvkScreen::DoShow();
    // The title and footer are rebuilt every time, whatever the opener passed.
    Subject = EditorTitle(ShopName);
    Tail = FooterText();
    // Only EditMode 1 shows the stored content. Any other mode starts with all three fields empty,
    // even though Subject and Tail were just rebuilt.
    if (EditMode == 1) {
        edtSMSTitle->setText(QString::fromStdString(Subject));
        memDetail->setPlainText(QString::fromStdString(LfLines(Body)));
        edtSMSFooter->setText(QString::fromStdString(Tail));
    } else {
        edtSMSTitle->clear();
        memDetail->clear();
        edtSMSFooter->clear();
    }
    // Changes to the title and footer do not reach HoldBodyToLimit through a signal, so the body
    // is trimmed and counted here against the new title and footer.
    HoldBodyToLimit();
}

bool TfLMSContentMake::UpdateByteCount() {
    const std::size_t total =
        MessageBytes(edtSMSTitle->text().toStdString(), memDetail->toPlainText().toStdString(),
                     edtSMSFooter->text().toStdString());
    lblSmsByte->setText(QString::fromStdString(FormatAmount(std::to_string(total))));
    // True only while the total is strictly below kEditorByteLimit; a total equal to the limit
    // counts as reached.
    return total < kEditorByteLimit;
}

void TfLMSContentMake::HoldBodyToLimit() {
    // setPlainText below emits textChanged, which calls back into this method. The flag stops that
    // nested call, so the body is trimmed and counted once.
    if (FHolding)
        return;
    FHolding = true;
    const std::string body = memDetail->toPlainText().toStdString();
    const std::string kept =
        FitEditorBody(edtSMSTitle->text().toStdString(), body, edtSMSFooter->text().toStdString());
    // An equal size is taken as unchanged. The text is then left alone, which keeps the user's
    // cursor position and undo history that setPlainText would reset.
    if (kept.size() != body.size()) {
        memDetail->setPlainText(QString::fromStdString(kept));
        // Replacing the text moves the cursor to the start, so it is put back at the end.
        memDetail->moveCursor(QTextCursor::End);
    }
    UpdateByteCount();
    FHolding = false;
}

void TfLMSContentMake::btnPastListClick() {
    TLMSPickedMessage picked;
    // Any result other than 1 from the past-list screen leaves the body as it was.
    if (OpenScreen(this, kLMSPastSendListScreen, {UserID}, &picked) != 1)
        return;
    // The picked message is cleaned against the footer on screen, or against a freshly built one
    // when the footer field is empty, as it is outside EditMode 1.
    const std::string footer =
        edtSMSFooter->text().isEmpty() ? FooterText() : edtSMSFooter->text().toStdString();
    // Setting the body fires textChanged, so a long past message is trimmed to the limit.
    memDetail->setPlainText(
        QString::fromStdString(LfLines(CleanPickedMessage(picked.Message, ShopName, footer))));
    memDetail->moveCursor(QTextCursor::End);
}

void TfLMSContentMake::btnConfirmClick() {
    Subject = edtSMSTitle->text().toStdString();
    // The body is stored back with CR LF breaks, the form Body keeps; Result() hands these three
    // fields to the opener.
    Body = CrLfLines(memDetail->toPlainText().toStdString());
    Tail = edtSMSFooter->text().toStdString();
    SetModalResult(1);
}

} // namespace kwo
