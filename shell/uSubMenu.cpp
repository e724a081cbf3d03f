#include "uSubMenu.h"

#include "controls/ResourceLib.h"
#include "library/Session.h"
#include "uMainButton.h"

#include <QLabel>

namespace kwo {

TfSubMenu::TfSubMenu(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fSubMenu"));
    setWindowTitle(QStringLiteral("마케팅서비스"));
    setFixedSize(360, 220);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* caption = new QLabel(QStringLiteral("마케팅서비스"), this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    caption->setGeometry(20, 14, 280, 28);
    QFont big = caption->font();
    big.setPointSize(13);
    big.setBold(true);
    caption->setFont(big);

    auto* close = new TMainButton(this, QStringLiteral("btnClose"), "header_close", 0, QStringLiteral("X"));
    close->setGeometry(320, 12, 28, 28);
    connect(close, &QAbstractButton::clicked, this, [this] { done(2); });

    auto* menu2 = new TMainButton(this, QStringLiteral("btnMenu2"), "btn_lms02", 2, QStringLiteral("가맹점 LMS"));
    menu2->setGeometry(100, 80, 160, 100);
    connect(menu2, &QAbstractButton::clicked, this, [this, menu2] {
        SelectedTag = menu2->Tag();
        done(1);
    });
    if (parent) {
        QWidget* top = parent->window();
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void TfSubMenu::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    for (TMainButton* button : findChildren<TMainButton*>())
        button->ApplySkin(skin);
}

} // namespace kwo
