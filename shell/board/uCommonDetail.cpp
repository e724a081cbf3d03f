/*
 * One screen shows either a notice or one of the user's advice posts, as chosen by Kind ("1" for a
 * notice). For a notice, setVisible lets FPage read it ahead, and DoShow takes that view from
 * FPage.Opening; for a post, DoShow calls LoadAdvice, which calls the detail service and reads the
 * reply through ReadAdviceView. Both paths fill the same labels, memo, attachment link and
 * previous/next panels. The item's file and answer fields are kept as strings on the form so the
 * click handlers can hand them to the download, the editor and the answer form. The destructor
 * posts the board request when the list button asked for it.
 */
#include "shell/board/uCommonDetail.h"

#include "shell/board/uAdviceRegistor.h"
#include "shell/board/uAnserDetail.h"
#include "shell/board/uBoardParts.h"
#include "shell/core/uEmptyForm.h"
#include "shell/web/IWebView.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkVCLUtils.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"
#include "library/Session.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace kwo {

namespace {

// The memo and FPage share this rectangle, so the content page sits exactly where the text would
// be.
constexpr QRect kContentPlace(37, 164, 929, 209);
// Both the free list/answer buttons and pnlMod sit at this top, so the panel covers them when
// shown.
constexpr int kModTop = 565;

TvkImgButton* MakeBoardButton(TvkForm* form, QWidget* parent, const std::string& name, const QRect& place,
                              const std::string& caption) {
    // All board buttons share the "bt_m_p_120" picture and a white caption; only the name, place
    // and caption differ.
    TvkImgButton* button =
        MakeFixedPictureButton(form, parent, name, place, "bt_m_p_120", caption, -14, clWhite);
    return button;
}

QFrame* MakeNeighbourPanel(QWidget* parent, const QString& name, int top) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(28, top, 944, 40);
    // The "#name" selector limits the background and bottom rule to the panel itself, so its child
    // labels and buttons do not get the border.
    panel->setStyleSheet(
        QStringLiteral("#%1 { background: transparent; border-bottom: 1px solid #e4e7eb; }").arg(name));
    return panel;
}

} // namespace

TfCommonDetail::TfCommonDetail(TComponent* AOwner, QWidget* AParent, const TCommonDetailArgs& args)
    : TfCommonDetail(AOwner, AParent) {
    // The fields are set after the delegated constructor has built the layout; they are first read
    // in setVisible and DoShow.
    Kind = args.Kind;
    ItemId = args.ItemId;
    FromMain = args.FromMain;
    PostToMain = args.PostToMain;
}

TfCommonDetail::TfCommonDetail(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fCommonDetail", {1000, 634}), FPage(this, kContentPlace) {
    TLoadingScope loading(this);
    MakeBoardHeader(this);

    lblTitle = MakeFormLabel(this, QStringLiteral("lblTitle"), QRect(37, 80, 929, 34), 18, true);
    lblName = MakeFormLabel(this, QStringLiteral("lblName"), QRect(37, 120, 600, 24), 13, false);
    lblName->setStyleSheet(QStringLiteral("color: #5b6270;"));
    lblCount = MakeFormLabel(this, QStringLiteral("lblCount"), QRect(666, 120, 300, 24), 13, false);
    lblCount->setStyleSheet(QStringLiteral("color: #5b6270;"));
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("lineTitle"));
    line->setGeometry(28, 152, 944, 2);
    line->setStyleSheet(QStringLiteral("background: #2b3a55;"));

    memContents = MakeMemo(this, QStringLiteral("memContents"), kContentPlace);
    memContents->setReadOnly(true);
    memContents->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memContents->setStyleSheet(QStringLiteral("QPlainTextEdit { border: none; background: #ffffff; }"));
    // A notice's content page takes the text's place, in a view made only once a notice has a page
    // (FPage).

    imgAttech = new TvkImage(this, this);
    imgAttech->SetName("imgAttech");
    imgAttech->Picture()->SetImageCode("ic_file");
    imgAttech->SetBounds(37, 389, 16, 16);
    btnAttech = MakeAttachmentLink(this, QRect(58, 384, 420, 26));
    QObject::connect(btnAttech, &QPushButton::clicked, this,
                     [this] { CatchToMessageBox([this] { btnAttechClick(); }); });
    prgDownload = MakeDownloadBar(this, QRect(490, 388, 240, 18));

    auto* prevNext = new TvkImage(this, this);
    prevNext->SetName("imgPrevNext");
    prevNext->Picture()->SetImageCode("board_prevnext");
    prevNext->SetBounds(28, 430, 944, 80);
    pnlPrev = MakeNeighbourPanel(this, QStringLiteral("pnlPrev"), 430);
    pnlNext = MakeNeighbourPanel(this, QStringLiteral("pnlNext"), 470);
    // The table drives one loop, so the previous and next sides get identical widgets, and the
    // loop writes each side's widgets into its members through the stored pointers.
    const struct {
        QFrame* panel;
        const char* icon;
        const char* buttonName;
        const char* caption;
        QLabel** title;
        TvkImgButton** button;
        const char* titleName;
    } sides[] = {{pnlPrev, "ic_prev", "btnPrev", "이전", &lblPrevTitle, &btnPrev, "lblPrevTitle"},
                 {pnlNext, "ic_next", "btnNext", "다음", &lblNextTitle, &btnNext, "lblNextTitle"}};
    for (const auto& side : sides) {
        auto* icon = new TvkImage(this, side.panel);
        icon->SetName(std::string(side.icon) + "Mark");
        icon->Picture()->SetImageCode(side.icon);
        icon->SetBounds(16, 12, 16, 16);
        TvkImgButton* button = MakeFixedPictureButton(this, side.panel, side.buttonName, QRect(40, 7, 60, 26),
                                                      "", side.caption, -13, clBlack);
        // Both buttons call the same handler with themselves; the Tag on the clicked button
        // decides which item loads.
        button->OnClick = [this, button](TObject*) { btnPrevClick(button); };
        *side.button = button;
        *side.title =
            MakeFormLabel(side.panel, QString::fromLatin1(side.titleName), QRect(112, 0, 800, 40), 13, false);
        // The panels start hidden; ShowNeighbours shows only the sides marked Shown.
        side.panel->hide();
    }

    btnAllList = MakeBoardButton(this, this, "btnAllList", QRect(440, kModTop, 120, 35), "목록");
    btnAllList->OnClick = [this](TObject*) { btnAllListClick(); };
    btnAnser2 = MakeBoardButton(this, this, "btnAnser2", QRect(570, kModTop, 120, 35), "답변보기");
    btnAnser2->OnClick = [this](TObject*) { btnAnserClick(); };

    // The writer's buttons lie over the list button; for another's post or a notice they go.
    pnlMod = new QFrame(this);
    pnlMod->setObjectName(QStringLiteral("pnlMod"));
    pnlMod->setGeometry(0, kModTop, 1000, 40);
    pnlMod->setAutoFillBackground(true);
    FillBackground(pnlMod, Qt::white);
    btnList2 = MakeBoardButton(this, pnlMod, "btnList2", QRect(297, 0, 120, 35), "목록");
    btnList2->OnClick = [this](TObject*) { btnAllListClick(); };
    btnMod = MakeBoardButton(this, pnlMod, "btnMod", QRect(425, 0, 120, 35), "수정");
    btnMod->OnClick = [this](TObject*) { btnModClick(); };
    btnDelete = MakeBoardButton(this, pnlMod, "btnDelete", QRect(553, 0, 120, 35), "삭제");
    btnDelete->OnClick = [this](TObject*) { btnDeleteClick(); };
    btnAnser = MakeBoardButton(this, pnlMod, "btnAnser", QRect(680, 0, 120, 35), "답변보기");
    btnAnser->OnClick = [this](TObject*) { btnAnserClick(); };
    // Raising pnlMod puts it over btnAllList and btnAnser2 at the same top. Hiding the panel (for
    // a notice or another user's post) uncovers them.
    pnlMod->raise();
}

TfCommonDetail::~TfCommonDetail() {
    // FListAsked is set only by btnAllListClick, so closing the screen any other way sends
    // nothing.
    PostNoticeListWhenAsked(FListAsked, PostToMain);
}

void TfCommonDetail::setVisible(bool visible) {
    // Only a notice is read ahead; an advice post is loaded in DoShow.
    if (Kind == "1")
        FPage.ReadAhead(visible, ItemId);
    TvkScreen::setVisible(visible);
}

void TfCommonDetail::DoShow() {
    // Shown again with its window made anew for the view: nothing of its showing runs again.
    if (FPage.Remaking())
        return;
    TvkScreen::DoShow();
    // These widgets are hidden on every show; ShowAttachment and LoadAdvice show them again when
    // the item has a file or an answer.
    imgAttech->hide();
    btnAttech->hide();
    btnAnser2->hide();
    if (Kind == "1") {
        labCaption->setText(QStringLiteral("공지사항"));
        pnlMod->hide();
        // When Opening yields no view, the form is left as built.
        if (const std::optional<TNoticeView> notice = FPage.Opening(ItemId))
            ShowNotice(*notice);
    } else {
        labCaption->setText(QStringLiteral("1:1고객상담"));
        memContents->show();
        // LoadAdvice replaces ItemId with the post's own SEQ_NO.
        LoadAdvice(ItemId);
    }
}

void TfCommonDetail::ShowContentPage(const std::string& url) {
    // View() is where the view is made on first use; ShowMemo uses Made() instead, so showing text
    // never creates the view.
    IWebView& page = FPage.View();
    memContents->hide();
    if (QWidget* host = page.Widget())
        host->show();
    FContentShown = true;
    page.Navigate(url);
}

void TfCommonDetail::ShowMemo(const std::string& text) {
    memContents->setPlainText(QString::fromStdString(text));
    memContents->show();
    // Made() gives nullptr until a content page has been shown, so the memo path for an advice
    // post has nothing to hide.
    if (IWebView* page = FPage.Made(); page && page->Widget())
        page->Widget()->hide();
    FContentShown = false;
}

void TfCommonDetail::ShowAttachment(const TAttachment& file) {
    // The fields are stored even when empty, so the download and the editor use the current item's
    // file, not the previous one's.
    FileUrl = file.Url;
    FileName = file.Name;
    FileExt = file.Ext;
    if (!file.Present())
        return;
    btnAttech->setText(QString::fromStdString(file.Caption()));
    imgAttech->show();
    btnAttech->show();
}

void TfCommonDetail::ShowNeighbours(const TNeighbour& prev, const TNeighbour& next) {
    // Each neighbour is paired with its panel, title label and button so one loop updates both
    // sides.
    const std::pair<const TNeighbour*, std::tuple<QFrame*, QLabel*, TvkImgButton*>> sides[] = {
        {&prev, {pnlPrev, lblPrevTitle, btnPrev}}, {&next, {pnlNext, lblNextTitle, btnNext}}};
    for (const auto& [item, widgets] : sides) {
        auto [panel, title, button] = widgets;
        panel->setVisible(item->Shown);
        title->setText(QString::fromStdString(item->Title));
        // The Tag is kept on the button so btnPrevClick can reload by it.
        button->SetTag(item->Tag);
    }
}

void TfCommonDetail::LoadNotice(const std::string& id) {
    // Read whole first: a reply missing a key changes nothing on the form.
    if (const std::optional<TNoticeView> view = FetchNotice(id))
        ShowNotice(*view);
}

void TfCommonDetail::ShowNotice(const TNoticeView& view) {
    if (view.HasDetail) {
        lblTitle->setText(QString::fromStdString(view.Title));
        lblName->setText(QString::fromStdString(view.NameLine));
        lblCount->setText(QString::fromStdString(view.CountLine));
        lblCount->show();
        // The memo always gets the text, even when the page will show. When neither ID_TEXT nor
        // CONTENT_URL is present, neither branch runs, so whichever of memo and page showed before
        // stays visible.
        memContents->setPlainText(QString::fromStdString(view.Text));
        // Only a web address is shown in the browser; anything else (a local path) is not opened.
        if (HasContentPage(view))
            ShowContentPage(view.ContentUrl);
        else if (view.HasText || view.HasContentUrl)
            ShowMemo(view.Text);
    }
    // The link is hidden first and ShowAttachment shows it again only when there is a file, so the
    // previous item's link does not linger.
    imgAttech->hide();
    btnAttech->hide();
    ShowAttachment(view.File);
    ShowNeighbours(view.Prev, view.Next);
}

void TfCommonDetail::PlaceModButtons(int first) {
    TvkImgButton* buttons[] = {btnList2, btnMod, btnDelete, btnAnser};
    // The buttons stand 128 px apart, and the last one 1 px further left. From 297 this gives 297,
    // 425, 553, 680, matching the constructor. From 217 it gives 217, 345, 473, 600.
    for (int i = 0; i < 4; ++i)
        buttons[i]->SetLeft(first + i * 128 - (i == 3 ? 1 : 0));
}

void TfCommonDetail::LoadAdvice(const std::string& seqNo) {
    // All of the previous post's file and answer fields are cleared first, so a failed load leaves
    // none of them for the handlers.
    FileUrl.clear(), FileName.clear(), FileExt.clear();
    AnswerFilePath.clear(), AnswerFileUrl.clear(), AnswerFileName.clear(), AnswerFileExt.clear();
    AnswerName.clear(), AnswerContents.clear();
    // 297 is the layout without an answer; LoadAdvice moves the row to 217 when an answer is
    // present.
    PlaceModButtons(297);
    btnAnser->hide();
    btnAnser2->hide();
    imgAttech->hide();
    btnAttech->hide();
    TServiceReply reply = CallService(kAdviceDetailService, AdviceDetailRequest(seqNo));
    // When nothing was transferred, the form keeps the cleared fields and pnlMod's visibility is
    // not changed.
    if (!reply.Transferred)
        return;
    pnlMod->show();
    if (!reply.Success() || !reply.HasObj())
        return;
    const TAdviceView view = ReadAdviceView(reply.Json.GetJSONObject("OBJ"));
    if (view.HasPost) {
        lblTitle->setText(QString::fromStdString(view.Title));
        lblName->setText(QString::fromStdString(view.StateLine));
        lblCount->hide();
        ShowMemo(view.Contents);
        // Delete and modify then use this SEQ_NO.
        ItemId = view.SeqNo;
        // Only the writer may modify or delete a post.
        if (view.RegistId != gSession.LoginId)
            pnlMod->hide();
        ShowAttachment(view.File);
    }
    // The answer's fields are copied for btnAnserClick; without an answer they stay as cleared
    // above.
    if (view.Answer.Present) {
        PlaceModButtons(217);
        btnAnser->show();
        btnAnser2->show();
        AnswerFileUrl = view.Answer.File.Url;
        AnswerFileName = view.Answer.File.Name;
        AnswerFileExt = view.Answer.File.Ext;
        AnswerName = view.Answer.Name;
        AnswerContents = view.Answer.Contents;
        AnswerFilePath = view.Answer.FilePath;
    }
    ShowNeighbours(view.Prev, view.Next);
}

void TfCommonDetail::btnPrevClick(TvkImgButton* Sender) {
    btnAttech->hide();
    imgAttech->hide();
    // The Tag is a number, so the id is sent as its decimal text; a side without an id keeps Tag 0
    // and sends "0".
    const std::string id = std::to_string(Sender->Tag());
    if (Kind == "1")
        LoadNotice(id);
    else
        LoadAdvice(id);
}

void TfCommonDetail::btnAllListClick() {
    Close();
    // The flag is true only when the screen was opened from the main window; the destructor reads
    // it.
    FListAsked = FromMain == "1";
}

void TfCommonDetail::btnDeleteClick() {
    if (AskMessageBox("안내", kDeleteQuestion, mbYes | mbNo) != mrYes)
        return;
    // The delete uses ItemId, the SEQ_NO LoadAdvice stored. Only a successful reply closes the
    // form with mrOk; otherwise the form stays open.
    TServiceReply reply = CallService(kAdviceDeleteService, AdviceDeleteRequest(gSession.LoginId, ItemId));
    if (reply.Success())
        SetModalResult(mrOk);
}

void TfCommonDetail::btnModClick() {
    // The editor is opened in EditMode 1 and prefilled with the shown title, memo text and current
    // file. After mrOk the post is reloaded so the change shows.
    const int result =
        ShowOverBackdrop<TfAdviceRegistor>(this,
                                           [this](QWidget* owner) {
                                               auto* editor = new TfAdviceRegistor(nullptr, owner);
                                               editor->EditMode = 1;
                                               editor->SeqNo = ItemId;
                                               editor->OldSubject = lblTitle->text().toStdString();
                                               editor->OldContents = memContents->toPlainText().toStdString();
                                               editor->OldFileUrl = FileUrl;
                                               editor->OldFileName = FileName;
                                               editor->OldFileExt = FileExt;
                                               return editor;
                                           },
                                           {});
    if (result == mrOk)
        LoadAdvice(ItemId);
}

void TfCommonDetail::btnAnserClick() {
    // The answer form gets the answer fields that LoadAdvice stored; its result is not used.
    ShowOverBackdrop<TfAnserDetail>(this,
                                    [this](QWidget* owner) {
                                        auto* answer = new TfAnserDetail(nullptr, owner);
                                        answer->FilePath = AnswerFilePath;
                                        answer->FileUrl = AnswerFileUrl;
                                        answer->FileName = AnswerFileName;
                                        answer->FileExt = AnswerFileExt;
                                        answer->ReplyName = AnswerName;
                                        answer->ReplyContents = AnswerContents;
                                        return answer;
                                    },
                                    {});
}

void TfCommonDetail::btnAttechClick() {
    // A post's attachment comes from the board's own page; notices and answers from the common one.
    const int page = Kind == "1" ? IDS_URL_NOTICE_ATTACHMENT : IDS_URL_ADVICE_ATTACHMENT;
    SaveAttachment(ResourceString(page), TAttachment{FileUrl, FileName, FileExt}, prgDownload);
}

} // namespace kwo
