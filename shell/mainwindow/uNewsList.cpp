/*
 * Shows one page of news as up to four cards above a page bar; each card has a title, subtitle,
 * date, an HTML web view and a detail button. Showing the form loads page 0, and the page bar
 * reloads whichever page is chosen. Each load calls the news service and refills the cards from
 * the reply. It also stores each card's news id in Tags, which the card's button reads to open the
 * item in a modal web viewer.
 */
#include "shell/mainwindow/uNewsList.h"

#include "shell/mainwindow/uNewsModel.h"
#include "shell/web/uComomWeb.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.Service.h"
#include "library/Session.h"

#include <QFrame>
#include <QLabel>

namespace kwo {

TfNewsList::TfNewsList(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fNewsList", {976, 708}) {
    TLoadingScope loading(this);
    THeader header;
    header.CaptionHeight = 36;
    header.LineTop = 58;
    MakeHeader(QStringLiteral("뉴스"), header);
    labCaption->setStyleSheet(QStringLiteral("color: #222222; background: transparent;"));
    lblProvider = MakeColorLabel(this, QStringLiteral("lblProvider"), QRect(480, 22, 430, 22), 12, false,
                                 QColor("#8a8f98"), QStringLiteral("뉴스 제공 : 제휴 언론사"));
    lblProvider->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    for (int i = 0; i < kCards; ++i) {
        const QString n = QString::number(i + 1);
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("pnlList") + n);
        // Cards stack 144 pixels apart: card i's top is 72 + 144i, so the fourth spans 504 to 642,
        // just above the page bar at 648.
        card->setGeometry(24, 72 + i * 144, 928, 138);
        card->setStyleSheet(
            QStringLiteral("#pnlList%1 { background: #ffffff; border: 1px solid #dfe3e8; }").arg(n));
        pnlList[size_t(i)] = card;
        lblMainTitle[size_t(i)] = MakeColorLabel(card, QStringLiteral("lblMainTitle") + n,
                                                 QRect(16, 10, 700, 24), 16, true, QColor("#1d2a44"));
        lblNewsDate[size_t(i)] = MakeColorLabel(card, QStringLiteral("lblNewsDate") + n,
                                                QRect(740, 10, 172, 24), 12, false, QColor("#8a8f98"));
        lblNewsDate[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblSubTitle[size_t(i)] = MakeColorLabel(card, QStringLiteral("lblSubTitle") + n,
                                                QRect(16, 36, 896, 20), 13, false, QColor("#5b6270"));

        Contents[size_t(i)] = MakeWebView(card);
        if (QWidget* web = Contents[size_t(i)]->Widget()) {
            web->setObjectName(QStringLiteral("emwContents") + n);
            web->setGeometry(16, 60, 790, 70);
        }

        auto* more = MakePictureButton(this, card, "btnNews" + std::to_string(i + 1), QRect(827, 100, 85, 27),
                                       "bt_s_n_85", "자세히 보기", -13, TColor(0x333333));
        more->SetAutoSize(false);
        // i is captured by value so each button opens its own card.
        more->OnClick = [this, i](TObject*) { btnNewsClick(i); };
        btnNews[size_t(i)] = more;
        // Cards stay hidden until a load fills them.
        card->hide();
    }

    test = new TPagePanel(this, this);
    test->SetName("test");
    test->SetPageCount(5);
    test->SetTop(648);
    // The page bar numbers pages from 1, while LoadPage takes them from 0.
    test->PageMoveClick = [this](TObject*, int page) { LoadPage(page - 1); };
}

TfNewsList::~TfNewsList() {
    // The web views hold widgets of the cards: they go while the cards are whole.
    for (auto& view : Contents)
        view.reset();
}

void TfNewsList::DoShow() {
    TvkScreen::DoShow();
    LoadPage(0);
}

void TfNewsList::LoadPage(int page) {
    TServiceReply reply = CallService(kNewsService, NewsRequest(kCards, page));
    // On a failed call the cards keep what the previous page showed, and the page total is left
    // unchanged.
    if (!reply.Success() || !reply.HasObj())
        return;
    const TJSONArray items = reply.Json.GetJSONArray("OBJ");
    // Hiding every card and zeroing the tags first keeps a short page from showing or opening
    // leftovers of an earlier page.
    for (QFrame* card : pnlList)
        card->hide();
    Tags.fill(0);
    const std::vector<TNewsCard> cards = ReadNewsCards(items, kCards);
    for (size_t i = 0; i < cards.size(); ++i) {
        lblNewsDate[i]->setText(QString::fromStdString(cards[i].Date));
        lblMainTitle[i]->setText(QString::fromStdString(cards[i].Title));
        lblSubTitle[i]->setText(QString::fromStdString(cards[i].SubTitle));
        Contents[i]->SetHtml(cards[i].Html);
        Tags[i] = cards[i].Tag;
        pnlList[i]->show();
    }
    test->SetTotalPage(NewsPageTotal(items));
}

void TfNewsList::btnNewsClick(int card) {
    // at() throws for a card outside 0 to 3.
    const int id = Tags.at(size_t(card));
    if (id == 0)
        return; // a card without an item opens nothing
    // The viewer lives only for the modal call and is destroyed when it returns.
    TfComomWeb viewer(this);
    viewer.Mode = "1";
    viewer.NewsId = std::to_string(id);
    viewer.ShowModal();
}

} // namespace kwo
