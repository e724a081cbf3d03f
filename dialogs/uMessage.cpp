#include "dialogs/uMessage.h"

#include "controls/ResourceLib.h"
#include "controls/vkVCLUtils.h"
#include "library/IMessageDialogs.h"
#include "library/Session.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace kwo {

namespace MessageFrame {

// The content label's height in the design; the form grows by what the text needs beyond it.
constexpr int kContentHeight = 73;

namespace {

// The box's lowered frame, drawn on all four sides: the lit edges of a bevel are white, and on the
// white box they would leave it with a frame on two sides only.
class TMessagePanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect r = rect();
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(QColor(0xA0, 0xA0, 0xA0));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
};

} // namespace

QFrame* MakePanel(TvkForm* Form) {
    auto* panel = new TMessagePanel(Form);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 975, 261);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    FillBackground(panel, Qt::white);
    return panel;
}

TvkImage* MakeTitleBar(TvkForm* Form, QFrame* Panel) {
    auto* image = new TvkImage(Form, Panel);
    image->SetName("Image2");
    image->SetBounds(16, 14, 944, 44);
    image->Picture()->SetImageCode("POP_HEAD");
    return image;
}

QLabel* MakeCaption(QFrame* Panel) {
    auto* label = new QLabel(Panel);
    label->setObjectName(QStringLiteral("labCaption"));
    label->setGeometry(16, 15, 857, 31);
    label->setFont(FormFont(23, true));
    label->setContentsMargins(12, 0, 0, 0);
    // The title is written on the title bar's picture.
    SetTextColour(label, Qt::white);
    return label;
}

QLabel* MakeContent(QFrame* Panel) {
    auto* label = new QLabel(Panel);
    label->setObjectName(QStringLiteral("labContent"));
    label->setGeometry(16, 88, 945, kContentHeight);
    label->setFont(FormFont(16, false));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

TvkImgButton* MakeButton(TvkForm* Form, QFrame* Panel, const char* Name, int Left, const char* Caption,
                         int Result, const char* Picture) {
    auto* b = new TvkImgButton(Form, Panel);
    b->SetName(Name);
    b->SetBounds(Left, 176, 180, 50);
    b->Captions()->SetCaption(Caption);
    b->Captions()->SetHorizon(THorizon::thCenter);
    b->Captions()->SetVertical(TVertical::tvCenter);
    b->Captions()->GetEnableFont()->SetName("맑은 고딕");
    b->Captions()->GetEnableFont()->SetHeight(-16);
    // Light text on the positive (filled) picture, dark text on the negative (outlined) one.
    b->Captions()->GetEnableFont()->SetColor(std::string(Picture) == "bt_b_n" ? TColor(0x333333) : clWhite);
    b->SetModalResult(Result);
    b->ButtonImg()->SetImgEnabledCode(Picture);
    return b;
}

TvkImgButton* MakeCloseButton(TvkForm* Form, QFrame* Panel) {
    auto* b = new TvkImgButton(Form, Panel);
    b->SetName("btnClose");
    b->SetBounds(884, 17, 75, 41);
    b->SetTransparent(true);
    b->SetModalResult(mrNone);
    return b;
}

void ApplySkinModule(TvkForm* Form) {
    // A message can come before the main window has opened the skin (a damaged settings or menu
    // file at start): the box opens it itself.
    if (!gSession.SkinModule && !gSession.SkinsDir.empty())
        gSession.SkinModule = LoadSkinModule(gSession.SkinsDir + "MainRes.skn");
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(Form, nullptr, skin, skin, nullptr);
    if (skin)
        return;
    // No skin at all: the words that sit on pictures (white on the title bar, on the filled
    // button) would be white on white or on light grey, so the plain face writes them dark.
    const TColor dark(0x333333);
    for (auto* label : Form->findChildren<QLabel*>(QStringLiteral("labCaption")))
        SetTextColour(label, QColor(0x33, 0x33, 0x33));
    for (auto* widget : Form->findChildren<QWidget*>())
        if (auto* button = dynamic_cast<TvkImgButton*>(widget))
            button->Captions()->GetEnableFont()->SetColor(dark);
}

namespace {

// A run without a break opportunity (an address, a code) wider than the line gets a zero-width
// space between its characters, so it wraps at the edge instead of running past it.
QString BreakableText(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        const QString run = text.mid(start, end - start);
        if (metrics.horizontalAdvance(run) <= width) {
            out += run;
            return;
        }
        for (qsizetype i = 0; i < run.size(); ++i) {
            out += run[i];
            // Never between the two halves of a surrogate pair.
            if (i + 1 < run.size() && !run[i].isHighSurrogate())
                out += QChar(0x200B);
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].isSpace()) {
            flush(i);
            out += text[i];
            start = i + 1;
        }
    flush(text.size());
    return out;
}
} // namespace

void SetContent(TvkForm* Form, QFrame* Panel, QLabel* Content, const QString& Text,
                std::initializer_list<QWidget*> Below) {
    Content->setText(BreakableText(Text, Content->font(), Content->width()));
    int room = 0; // the tallest the form may grow to
    if (QWidget* owner = OwnerWindow(Form))
        room = owner->height();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        room = screen->availableGeometry().height();
    const int fixed = Form->height() - Content->height(); // all but the text
    const int need = std::max(kContentHeight, Content->heightForWidth(Content->width()));
    const int height = room > 0 ? std::min(need, std::max(kContentHeight, room - fixed)) : need;
    const int grow = height - Content->height();
    Content->resize(Content->width(), height);
    for (QWidget* w : Below)
        w->move(w->x(), w->y() + grow);
    Panel->resize(Panel->width(), Panel->height() + grow);
    Form->resize(Form->width(), Form->height() + grow);
}

namespace {

// A box stands on the window it opens over unless that window cannot hold it: one narrower or
// shorter than the box, or one that shows only part of itself (a shaped screen such as the
// password change's picture). It then stands on the window that one was opened over, and so on,
// so that it stays inside the main window instead of sticking out past its edge.
QWidget* HoldingWindow(QWidget* window, const QSize& box) {
    while (true) {
        const bool seeThrough =
            !window->mask().isEmpty() || window->testAttribute(Qt::WA_TranslucentBackground);
        if (!seeThrough && window->width() >= box.width() && window->height() >= box.height())
            return window;
        QWidget* below = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        if (below == nullptr || !below->isVisible())
            return window;
        window = below;
    }
}

} // namespace

QWidget* OwnerWindow(const QWidget* Box) {
    auto usable = [Box](QWidget* w) {
        return w != nullptr && w->window() != Box && w->isVisible() ? w->window() : nullptr;
    };
    if (QWidget* modal = usable(QApplication::activeModalWidget()))
        return HoldingWindow(modal, Box->size());
    if (QWidget* active = usable(QApplication::activeWindow()))
        return HoldingWindow(active, Box->size());
    QWidget* largest = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == Box || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        if (!largest || w->width() * w->height() > largest->width() * largest->height())
            largest = w;
    }
    return largest;
}

} // namespace MessageFrame

using namespace MessageFrame;

TfMessage::TfMessage() {
    TLoadingScope loading(this);
    setObjectName(QStringLiteral("fMessage"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(976, 262);
    FillBackground(this, Qt::white);
    Panel1 = MakePanel(this);
    Image2 = MakeTitleBar(this, Panel1);
    labCaption = MakeCaption(Panel1);
    labContent = MakeContent(Panel1);
    btnShow1 = MakeButton(this, Panel1, "btnShow1", 402, "확인", mrOk, "bt_b_p");
    btnconfirm1 = MakeButton(this, Panel1, "btnconfirm1", 290, "확인", mrOk, "bt_b_p");
    btnconfirm1->hide();
    btnconfirm2 = MakeButton(this, Panel1, "btnconfirm2", 482, "취소", mrCancel, "bt_b_n");
    btnconfirm2->hide();
    btnClose = MakeCloseButton(this, Panel1);
}

void TfMessage::DoShow() {
    ApplySkinModule(this);
    CenterOn(OwnerWindow(this));
    TvkForm::DoShow();
}

TvkCustomButton* TfMessage::DefaultButton() {
    TvkImgButton* answer = btnShow1->isVisible() ? btnShow1 : btnconfirm1;
    for (TvkImgButton* b : {btnShow1, btnconfirm1, btnconfirm2})
        if (b->isVisible() && focusWidget() == b)
            answer = b;
    return answer;
}

void TfMessage::PrepareText(const std::string& Text) {
    labCaption->setText(QApplication::applicationDisplayName());
    SetContent(this, Panel1, labContent, QString::fromStdString(Text), {btnShow1, btnconfirm1, btnconfirm2});
    btnShow1->SetModalResult(mrOk);
    btnClose->SetModalResult(mrOk);
    btnconfirm1->hide();
    btnconfirm2->hide();
    btnShow1->show();
}

void TfMessage::Prepare(const std::string& Caption, const std::string& Text, int Buttons) {
    labCaption->setText(QString::fromStdString(Caption));
    SetContent(this, Panel1, labContent, QString::fromStdString(Text), {btnShow1, btnconfirm1, btnconfirm2});
    // Ok is applied after yes and no after cancel, so with both flags they win.
    if (Buttons & mbYes) {
        btnconfirm1->Captions()->SetCaption("예");
        btnconfirm1->SetModalResult(mrYes);
    }
    if (Buttons & mbOk) {
        btnconfirm1->Captions()->SetCaption("확인");
        btnconfirm1->SetModalResult(mrOk);
    }
    if (Buttons & mbCancel) {
        btnconfirm2->Captions()->SetCaption("취소");
        btnconfirm2->SetModalResult(mrCancel);
        btnClose->SetModalResult(mrCancel);
    }
    if (Buttons & mbNo) {
        btnconfirm2->Captions()->SetCaption("아니요");
        btnconfirm2->SetModalResult(mrNo);
        btnClose->SetModalResult(mrNo);
    }
    btnShow1->hide();
    btnconfirm1->show();
    btnconfirm2->show();
}

int TfMessage::Execute(const std::string& Caption, const std::string& Text, int Buttons) {
    Prepare(Caption, Text, Buttons);
    return ShowModal();
}

void TfMessage::ShowText(const std::string& Text) {
    PrepareText(Text);
    ShowModal();
}

} // namespace kwo
