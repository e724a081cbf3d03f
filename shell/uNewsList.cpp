/*
 * A paged news dialog with kCards card panels that the constructor builds once. Each card has
 * title, date and subtitle labels, an embedded web view for the item's HTML body and a detail
 * button. DoShow applies the skin and loads page 0. LoadPage asks the news service for one page,
 * hides every card, then fills and shows one card per returned item and records each item's number
 * in Tags. The page panel calls LoadPage with its one-based page minus one. A detail button hands
 * its card's tag to a TfComomWeb viewer in mode "1".
 */
#include "shell/uNewsList.h"

#include "shell/FormParts.h"
#include "shell/uComomWeb.h"
#include "shell/uNewsModel.h"

#include "controls/ResourceLib.h"
#include "controls/vkVCLUtils.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"

#include <QFrame>
#include <QLabel>
#include <charconv>

namespace kwo {

namespace {

QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& at, int pixels, bool bold,
                  const char* color) {
    // Adds a text colour and a transparent background to MakeFormLabel's label, so the card's or
    // form's fill shows behind the text.
    QLabel* label = MakeFormLabel(parent, name, at, pixels, bold);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(color)));
    return label;
}

// A card's Tag: ID_NO as a whole number, 0 when the server sent something else.
int NewsIdTag(const std::string& id) {
    int value = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    // from_chars has to consume the whole string and give a positive value. "42" gives 42, but
    // "42a" stops early and "-5" is not positive, so both give 0. A value out of int range sets an
    // error code and also gives 0.
    return ec == std::errc() && end == id.data() + id.size() && value > 0 ? value : 0;
}

} // namespace

TfNewsList::TfNewsList(TComponent* AOwner, QWidget* AParent) : TvkForm(AOwner, AParent) {
    TLoadingScope loading(this);
    setObjectName(QStringLiteral("fNewsList"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(976, 708);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfNewsList { border: 1px solid #c9ced6; }"));

    labCaption = MakeLabel(this, QStringLiteral("labCaption"), QRect(24, 14, 300, 36), 22, true, "#222222");
    labCaption->setText(QStringLiteral("뉴스"));
    lblProvider =
        MakeLabel(this, QStringLiteral("lblProvider"), QRect(480, 22, 430, 22), 12, false, "#8a8f98");
    lblProvider->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblProvider->setText(QStringLiteral("뉴스 제공 : 제휴 언론사"));
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("lineCaption"));
    line->setGeometry(24, 58, 928, 2);
    line->setStyleSheet(QStringLiteral("background: #2b3a55;"));

    btnClose = new TvkImgButton(this, this);
    btnClose->SetName("btnClose");
    btnClose->ButtonImg()->SetImgEnabledCode("header_close");
    btnClose->SetBounds(930, 16, 30, 30);
    btnClose->SetModalResult(mrCancel);
    btnClose->OnClick = [this](TObject*) { Close(); };

    // Cards are stacked 144 pixels apart and are 138 high: card 0 sits at y 72, card 1 at 216,
    // card 2 at 360. All of them start hidden until LoadPage fills them.
    for (int i = 0; i < kCards; ++i) {
        const QString n = QString::number(i + 1);
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("pnlList") + n);
        card->setGeometry(24, 72 + i * 144, 928, 138);
        card->setStyleSheet(
            QStringLiteral("#pnlList%1 { background: #ffffff; border: 1px solid #dfe3e8; }").arg(n));
        pnlList[size_t(i)] = card;
        lblMainTitle[size_t(i)] =
            MakeLabel(card, QStringLiteral("lblMainTitle") + n, QRect(16, 10, 700, 24), 16, true, "#1d2a44");
        lblNewsDate[size_t(i)] =
            MakeLabel(card, QStringLiteral("lblNewsDate") + n, QRect(740, 10, 172, 24), 12, false, "#8a8f98");
        lblNewsDate[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblSubTitle[size_t(i)] =
            MakeLabel(card, QStringLiteral("lblSubTitle") + n, QRect(16, 36, 896, 20), 13, false, "#5b6270");

        // The web view's widget is placed only when Widget() returns one; the card is used as its
        // parent.
        Contents[size_t(i)] = MakeWebView(card);
        if (QWidget* web = Contents[size_t(i)]->Widget()) {
            web->setObjectName(QStringLiteral("emwContents") + n);
            web->setGeometry(16, 60, 790, 70);
        }

        auto* more = new TvkImgButton(this, card);
        more->SetName("btnNews" + std::to_string(i + 1));
        more->SetAutoSize(false);
        more->ButtonImg()->SetImgEnabledCode("bt_s_n_85");
        SetCenteredCaption(more, "자세히 보기", -13, TColor(0x333333));
        more->SetBounds(827, 100, 85, 27);
        // The lambda captures the index and not an item, so btnNewsClick reads Tags at click time
        // and opens whatever the latest page put on that card.
        more->OnClick = [this, i](TObject*) { btnNewsClick(i); };
        btnNews[size_t(i)] = more;
        card->hide();
    }

    test = new TPagePanel(this, this);
    test->SetName("test");
    test->SetPageCount(5);
    test->SetTop(648);
    // The panel numbers pages from 1 and the request from 0, so clicking page 3 asks for CURRPAGE
    // 2.
    test->PageMoveClick = [this](TObject*, int page) { LoadPage(page - 1); };

    if (AParent) {
        QWidget* top = AParent->window();
        // Centres on the parent's top-level window: that window's frame centre minus half of this
        // form's 976 by 708 size gives the top-left corner.
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    } else {
        CenterOnScreen();
    }
}

TfNewsList::~TfNewsList() {
    // The web views hold widgets of the cards: they go while the cards are whole.
    for (auto& view : Contents)
        view.reset();
}

void TfNewsList::DoShow() {
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(this, nullptr, skin, skin, nullptr);
    FillBackground(this, Qt::white);
    TvkForm::DoShow();
    // The skin goes on before the base show, and every show starts again at the first page,
    // whatever page was open last time.
    LoadPage(0);
}

void TfNewsList::LoadPage(int page) {
    // With no web protocol, a failed reply, or a reply without OBJ, the cards keep what they
    // showed and Tags is left as it was.
    if (!gSession.WebProtocol)
        return;
    TServiceReply reply = ServiceCall(*gSession.WebProtocol, ResourceString(IDS_URL_SERVICE_BASE),
                                      kNewsService, NewsRequest(kCards, page));
    if (!reply.Success() || !reply.HasObj())
        return;
    const TJSONArray items = reply.Json.GetJSONArray("OBJ");
    // Every card is hidden and every tag zeroed first. A page of 3 items therefore leaves the
    // remaining cards hidden with tag 0, and their buttons open nothing.
    for (QFrame* card : pnlList)
        card->hide();
    Tags.fill(0);
    // Items beyond kCards are ignored.
    for (int i = 0; i < kCards && i < items.Length(); ++i) {
        const TJSONObject item = items.GetJSONObject(i);
        lblNewsDate[size_t(i)]->setText(QString::fromStdString(FormatDateDots(item.OptString("ID_DATE"))));
        lblMainTitle[size_t(i)]->setText(QString::fromStdString(item.OptString("ID_TITLE")));
        lblSubTitle[size_t(i)]->setText(QString::fromStdString(item.OptString("SUB_TITLE")));
        Contents[size_t(i)]->SetHtml(item.OptString("ID_TEXT"));
        Tags[size_t(i)] = NewsIdTag(item.OptString("ID_NO"));
        pnlList[size_t(i)]->show();
    }
    // NewsPageTotal returns TOTPAGE from the last item plus one, or 1 for an empty array.
    test->SetTotalPage(NewsPageTotal(items));
}

void TfNewsList::btnNewsClick(int card) {
    // The index comes from the constructor's loop, so it is always below kCards; at() would throw
    // otherwise.
    const int id = Tags.at(size_t(card));
    if (id == 0)
        return; // a card without an item opens nothing
    // The viewer runs modally on the stack and is destroyed as soon as exec returns.
    TfComomWeb viewer(this);
    viewer.Mode = "1";
    viewer.NewsId = std::to_string(id);
    viewer.exec();
}

} // namespace kwo
