/*
 * A screen showing either a news item from the server or a page under a caption, in a web view
 * with subtitle, date and name labels. The constructor lays out the labels and makes the view
 * right away. DoShow runs LoadContent once, on the first showing.
 */
#include "shell/web/uComomWeb.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.Service.h"
#include "shell/mainwindow/uNewsModel.h"

namespace kwo {

TfComomWeb::TfComomWeb(QWidget* parent) : TvkScreen(nullptr, parent, "fComomWeb", {976, 684}) {
    TLoadingScope loading(this);
    THeader header;
    header.Margin = 16;
    header.Line = false;
    MakeHeader({}, header);
    labCaption->setGeometry(16, 14, 880, 34);
    labSubTitle = MakeFormLabel(this, QStringLiteral("labSubTitle"), QRect(16, 50, 880, 24), 13);
    lblDate = MakeFormLabel(this, QStringLiteral("lblDate"), QRect(16, 640, 400, 24), 13);
    lblName = MakeFormLabel(this, QStringLiteral("lblName"), QRect(460, 640, 500, 24), 13);
    lblName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnClose->SetTransparent(true);
    // The view comes from a set factory, from the engine module, or is a label saying the engine
    // is missing.
    Web = MakeWebView(this);
    // A view whose Widget() is null is left unplaced.
    if (QWidget* w = Web->Widget()) {
        w->setObjectName(QStringLiteral("eWeb"));
        w->setGeometry(16, 80, 945, 547);
    }
}

TfComomWeb::~TfComomWeb() = default;

void TfComomWeb::DoShow() {
    TvkScreen::DoShow();
    if (!Loaded)
        LoadContent();
}

void TfComomWeb::LoadContent() {
    // This is set before loading, so a news fetch that fails is not retried on a later showing.
    Loaded = true;
    // Any Mode other than "1" shows Url under Title.
    if (Mode != "1") {
        labCaption->setText(QString::fromStdString(Title));
        Web->Navigate(Url);
        return;
    }
    const std::optional<TNewsDetail> item =
        ReadNewsDetail(CallService(kNewsDetailService, NewsDetailRequest(NewsId)));
    // A reply without a readable item leaves the labels and the view as they were built.
    if (!item)
        return;
    auto text = [](const std::string& value) { return QString::fromStdString(value); };
    // Each field is optional. A missing field leaves its label or the view unchanged.
    if (item->Title)
        labCaption->setText(text(*item->Title));
    if (item->SubTitle)
        labSubTitle->setText(text(*item->SubTitle));
    if (item->Html)
        Web->SetHtml(*item->Html);
    if (item->Date)
        lblDate->setText(text(*item->Date));
    if (item->Name)
        lblName->setText(text(*item->Name));
}

} // namespace kwo
