#include "messaging/lms/uLMSContentMake.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/uLMSSend.Model.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkInputMethod.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.CP949.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"
#include "shell/core/ScreenRegistry.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include <algorithm>

namespace kwo {

namespace {

std::string FooterText() {
    return EditorFooter(SettingValue(kSettingOptOutTel, kDefaultOptOutTel));
}

// Told when a change held characters a text message cannot carry.
constexpr const char* kUnsendableText = "이모티콘 등 문자 메시지로 보낼 수 없는 글자는 입력할 수 없습니다.";
// Told when a paste, a drop or a composed syllable would take the message to the limit.
constexpr const char* kTooLongText =
    "문자 내용은 제목과 수신거부 문구를 합쳐 1,000byte 미만으로 작성할 수 있습니다.\n"
    "넣으려는 내용이 길어 입력하지 않았습니다.";

} // namespace

TfLMSContentMake::TfLMSContentMake(TComponent* AOwner, QWidget* AParent, const TLMSContentMakeArgs& args)
    : TvkScreen(AOwner, AParent, "fLMSContentMake", {385, 647}), UserID(args.UserID), ShopName(args.ShopName),
      Subject(args.Content.Subject), Body(args.Content.Body), Tail(args.Content.Tail),
      EditMode(args.EditMode) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("문자입력내용"));
    edtSMSTitle = MakeLineEdit(this, QStringLiteral("edtSMSTitle"), QRect(24, 70, 337, 30));
    edtSMSTitle->setReadOnly(true);
    memDetail = MakeMemo(this, QStringLiteral("memDetail"), QRect(24, 106, 337, 360));
    // The body reads in the size of the title and footer fields around it.
    memDetail->setFont(edtSMSTitle->font());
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
    // filter. The syllable an input method composes changes the text too, and counts.
    QObject::connect(memDetail, &QPlainTextEdit::textChanged, this, [this] { HoldBodyToLimit(); });
    memDetail->installEventFilter(this);
}

bool TfLMSContentMake::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memDetail && event->type() == QEvent::InputMethod) {
        // A composed syllable that would take the message to the limit is refused before the body
        // takes it, and the merchant, who saw it composed, is told why it is gone. The event still
        // takes the composition off the field.
        auto* input = static_cast<QInputMethodEvent*>(event);
        const QString commit = QString::fromStdString(DropNonCp949(input->commitString().toStdString()));
        if (!commit.isEmpty()) {
            const QTextCursor cursor = memDetail->textCursor();
            QString body = memDetail->toPlainText();
            body.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), commit);
            if (!Fits(body)) {
                input->setCommitString(QString());
                // Told once: while the message is up, the syllable the merchant went on composing is
                // committed as the message takes the keyboard, and refused as well.
                if (!FTellingTooLong) {
                    FTellingTooLong = true;
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            const QPointer<TfLMSContentMake> self(this);
                            ShowMessageBox(kTooLongText);
                            if (self)
                                FTellingTooLong = false;
                        },
                        Qt::QueuedConnection);
                }
            }
        }
    }
    return TvkScreen::eventFilter(watched, event);
}

void TfLMSContentMake::DoShow() {
    TvkScreen::DoShow();
    // The title and footer are rebuilt every time, whatever the opener passed.
    Subject = EditorTitle(ShopName);
    Tail = FooterText();
    if (EditMode == 1) {
        edtSMSTitle->setText(QString::fromStdString(Subject));
        edtSMSFooter->setText(QString::fromStdString(Tail));
        SetBody(LfLines(Body));
    } else {
        edtSMSTitle->clear();
        edtSMSFooter->clear();
        SetBody({});
    }
}

bool TfLMSContentMake::UpdateByteCount() {
    // The syllable being composed counts as the key it is.
    const QString body = memDetail->toPlainText() + ComposingText(memDetail);
    const std::size_t total = MessageBytes(edtSMSTitle->text().toStdString(), body.toStdString(),
                                           edtSMSFooter->text().toStdString());
    lblSmsByte->setText(QString::fromStdString(FormatAmount(std::to_string(total))));
    return total < kEditorByteLimit;
}

bool TfLMSContentMake::Fits(const QString& body) const {
    return MessageBytes(edtSMSTitle->text().toStdString(), body.toStdString(),
                        edtSMSFooter->text().toStdString()) < kEditorByteLimit;
}

void TfLMSContentMake::HoldBodyToLimit() {
    if (FHolding)
        return;
    FHolding = true;
    // The change is what lies between the text both versions begin with and the text they end
    // with.
    const QString now = memDetail->toPlainText();
    const qsizetype shorter = std::min(now.size(), FAccepted.size());
    qsizetype head = 0;
    while (head < shorter && now[head] == FAccepted[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && now[now.size() - 1 - tail] == FAccepted[FAccepted.size() - 1 - tail])
        ++tail;
    const QString inserted = now.mid(head, now.size() - head - tail);
    QString kept = QString::fromStdString(DropNonCp949(inserted.toStdString()));
    bool dropped = kept.size() != inserted.size();
    bool tooLong = false;
    QString body = FAccepted.left(head) + kept + FAccepted.right(tail);
    if (!Fits(body)) {
        // The whole key or paste is refused: what the merchant wrote stays. A key typed at the
        // limit just does nothing; more than one character at once is a paste, a drop or an
        // input method's text, whose loss would go unseen, so the merchant is told why.
        tooLong = kept.size() > 1;
        dropped = false;
        kept = FAccepted.mid(head, FAccepted.size() - head - tail);
        body = FAccepted;
    }
    if (kept != inserted) {
        QTextCursor cursor = memDetail->textCursor();
        cursor.setPosition(int(head));
        cursor.setPosition(int(head + inserted.size()), QTextCursor::KeepAnchor);
        cursor.insertText(kept);
        cursor.setPosition(int(head + kept.size()));
        memDetail->setTextCursor(cursor);
    }
    FAccepted = body;
    UpdateByteCount();
    FHolding = false;
    if (tooLong)
        ShowMessageBox(kTooLongText);
    else if (dropped)
        ShowMessageBox(kUnsendableText);
}

void TfLMSContentMake::SetBody(const std::string& text) {
    const std::string sendable = DropNonCp949(text);
    const std::string body =
        FitEditorBody(edtSMSTitle->text().toStdString(), sendable, edtSMSFooter->text().toStdString());
    FHolding = true;
    FAccepted = QString::fromStdString(body);
    memDetail->setPlainText(FAccepted);
    memDetail->moveCursor(QTextCursor::End);
    FHolding = false;
    UpdateByteCount();
    if (sendable.size() != text.size())
        ShowMessageBox(kUnsendableText);
}

void TfLMSContentMake::btnPastListClick() {
    TLMSPickedMessage picked;
    if (OpenScreen(this, kLMSPastSendListScreen, {UserID}, &picked) != 1)
        return;
    const std::string footer =
        edtSMSFooter->text().isEmpty() ? FooterText() : edtSMSFooter->text().toStdString();
    SetBody(LfLines(CleanPickedMessage(picked.Message, ShopName, footer)));
}

void TfLMSContentMake::btnConfirmClick() {
    Subject = edtSMSTitle->text().toStdString();
    Body = CrLfLines(memDetail->toPlainText().toStdString());
    Tail = edtSMSFooter->text().toStdString();
    SetModalResult(1);
}

} // namespace kwo
