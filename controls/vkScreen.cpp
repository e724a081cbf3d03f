/*
 * Builds the fixed-size, frameless dialog that kit screens derive from, along with its standard
 * header. Skinning and the white fill run on every show, before the base form's own show handling.
 */
#include "controls/vkScreen.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkGraphics.h"
#include "controls/vkVCLUtils.h"
#include "library/Session.h"

#include <QFrame>
#include <QLabel>

namespace kwo {

TvkScreen::TvkScreen(TComponent* AOwner, QWidget* AParent, const char* name, QSize size)
    : TvkForm(AOwner, AParent) {
    SetName(name);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(size);
    setAutoFillBackground(true);
    // The "#name" selector matches only the widget whose objectName is `name`, so the border is
    // drawn around the screen itself and not around each child widget.
    setStyleSheet(QStringLiteral("#%1 { border: 1px solid #c9ced6; }").arg(QString::fromLatin1(name)));
    // Centring comes after setFixedSize because it uses the final size.
    CenterOn(parentWidget());
}

void TvkScreen::MakeHeader(const QString& caption, const THeader& header) {
    labCaption = MakeFormLabel(this, QStringLiteral("labCaption"),
                               QRect(header.Margin, 14, 300, header.CaptionHeight), 22, true, caption);
    lineCaption = new QFrame(this);
    lineCaption->setObjectName(QStringLiteral("lineCaption"));
    lineCaption->setGeometry(header.Margin, header.LineTop, width() - 2 * header.Margin, 2);
    lineCaption->setStyleSheet(QStringLiteral("background: #2b3a55;"));
    lineCaption->setVisible(header.Line);

    btnClose = MakePictureButton(this, this, "btnClose", QRect(width() - 46, 16, 30, 30), "header_close");
    btnClose->SetModalResult(header.CloseResult);
    // When the screen is shown modally, the modal result set above is what ends it. Only a
    // modeless screen needs to hide itself here.
    btnClose->OnClick = [this](TObject*) {
        if (!IsModal())
            hide();
    };
}

HMODULE TvkScreen::SkinModule() const {
    return SkinModuleHandle(gSession.SkinModule);
}

void TvkScreen::DoShow() {
    HMODULE skin = SkinModule();
    // Skinning comes before the fill and the base DoShow, so anything that runs on show finds the
    // screen already skinned and white.
    ApplySkin(this, nullptr, skin, skin, nullptr);
    FillBackground(this, Qt::white);
    TvkForm::DoShow();
}

} // namespace kwo
