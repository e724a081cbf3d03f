/*
 * Builds the wait box, a 300 by 90 frameless tool window with two centred lines, placed in the
 * middle of the parent's window when there is a parent. ShowNow paints it before the caller
 * blocks. AllowCancel makes the box 130 high about the same centre, adds the cancel button and
 * makes the box application-modal.
 */
#include "messaging/lms/uWaitSplash.h"

#include "controls/vkForm.h"
#include "controls/vkGraphics.h"
#include "shell/core/FormParts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace kwo {

TfWaitSplash::TfWaitSplash(QWidget* AParent) : QWidget(AParent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fWaitSplash"));
    setFixedSize(300, 90);
    setStyleSheet(QStringLiteral("#fWaitSplash { border: 1px solid #2b3a55; }"));
    FillBackground(this, Qt::white);
    QLabel* text = MakeFormLabel(this, QStringLiteral("lblWait"), QRect(0, 14, 300, 32), 14, true,
                                 QStringLiteral("잠시만 기다려 주십시오."));
    text->setAlignment(Qt::AlignCenter);
    QLabel* busy = MakeFormLabel(this, QStringLiteral("lblBusy"), QRect(0, 46, 300, 28), 13, false,
                                 QStringLiteral("처리중 입니다."));
    busy->setAlignment(Qt::AlignCenter);
    if (AParent)
        CenterOnWindowOf(this, AParent);
}

void TfWaitSplash::ShowNow() {
    show();
    raise();
    // Only events that are not user input run here; clicks and keys stay queued until the event
    // loop next runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfWaitSplash::AllowCancel(std::function<void()> onCancel) {
    // The centre is taken before the resize, so moving by half the new 300 by 130 size puts the
    // taller box back around the same point.
    const QPoint center = geometry().center();
    setFixedSize(300, 130);
    move(center - QPoint(width() / 2, height() / 2));
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(110, 86, 80, 30);
    connect(btnCancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });
    setWindowModality(Qt::ApplicationModal);
}

} // namespace kwo
