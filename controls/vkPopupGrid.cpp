#include "controls/vkPopupGrid.h"

#include "controls/vkForm.h"

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kwo {

namespace {

// The background of the chosen row (0xF8F9F7 as the platform orders colours).
constexpr TColor kSelectedRowColor = 0xF8F9F7;
constexpr int kRowHeight = 30;

int gOpenCount = 0;
// Cleared by the holder's destructor, before the holder stops being one.
TPopupPanel* gOpenHolder = nullptr;

// Stands in for the original's mouse hook of the main thread: sees every press of the program
// (inside the nested loop too), and sends keys typed anywhere to the open list.
class TPopupEventFilter : public QObject {
public:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        if (gOpenCount <= 0 || gOpenHolder == nullptr)
            return false;
        TPopup* popup = gOpenHolder->PopupWindow();
        if (popup == nullptr)
            return false;
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick: {
            const QPoint at = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
            if (!popup->frameGeometry().contains(at))
                gOpenHolder->ClosePopup();
            return false; // the press goes on to where it was aimed
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* w = qobject_cast<QWidget*>(Object);
            QWidget* target = popup->KeyTarget();
            // Keys inside the pop-up (also those the list leaves to its parent) are its own.
            if (w == nullptr || target == nullptr || w == popup || popup->isAncestorOf(w))
                return false;
            auto* key = static_cast<QKeyEvent*>(Event);
            if (key->key() == Qt::Key_Escape) {
                if (Event->type() == QEvent::KeyPress)
                    gOpenHolder->ClosePopup();
                return true;
            }
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                           ushort(key->count()));
            QApplication::sendEvent(target, &copy);
            return true;
        }
        case QEvent::Hide:
        case QEvent::Close:
            // The form under the list goes away: the list goes with it.
            if (Object == popup->parentWidget())
                gOpenHolder->ClosePopup();
            return false;
        default:
            return false;
        }
    }
};

void EnsureEventFilter() {
    static TPopupEventFilter* filter = nullptr;
    if (filter == nullptr) {
        filter = new TPopupEventFilter;
        QObject::connect(qApp, &QObject::destroyed, [] { filter = nullptr; });
        qApp->installEventFilter(filter);
    }
}

class TPopupRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const bool selected = Option.state & QStyle::State_Selected;
        Painter->fillRect(Option.rect, selected ? ToQColor(kSelectedRowColor) : QColor(Qt::white));
        const QString text = Index.data().toString();
        const QFontMetrics fm(Option.font);
        const int x = Option.rect.left() + (Option.rect.width() - fm.horizontalAdvance(text)) / 2 - 15;
        const int y = Option.rect.top() + fm.height() / 2;
        Painter->setFont(Option.font);
        Painter->setPen(Qt::black);
        Painter->drawText(QRect(x, y, fm.horizontalAdvance(text) + 1, fm.height()),
                          Qt::AlignLeft | Qt::AlignTop, text);
    }
};

// The one-column list: a press on any row chooses it (the row already selected included), and an
// arrow key choosing the row it moves to.
class TPopupList : public QTableWidget {
public:
    TPopupList(TvkPopupGrid* Grid, QWidget* Parent) : QTableWidget(Parent), FGrid(Grid) {
        setItemDelegate(new TPopupRowDelegate(this));
    }

protected:
    void mousePressEvent(QMouseEvent* Event) override {
        const int row = rowAt(Event->position().toPoint().y());
        if (row < 0)
            return;
        selectRow(row);
        if (FGrid)
            FGrid->ChooseRow(row);
    }
    // The row the list opens at is in view once the list has its size in the pop-up.
    void showEvent(QShowEvent* Event) override {
        QTableWidget::showEvent(Event);
        scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
    }
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
    void keyPressEvent(QKeyEvent* Event) override {
        int row = currentRow();
        if (Event->key() == Qt::Key_Down)
            ++row;
        else if (Event->key() == Qt::Key_Up)
            --row;
        else
            return QTableWidget::keyPressEvent(Event);
        if (row < 0 || row >= rowCount())
            return;
        selectRow(row);
        if (FGrid)
            FGrid->ChooseRow(row);
    }

private:
    QPointer<TvkPopupGrid> FGrid;
};

} // namespace

int OpenPopupCount() {
    return gOpenCount;
}

QRect PlacePopup(const QRect& Anchor, const QSize& Size, TAlignment Alignment, const QRect& WorkArea) {
    const int w = Size.width(), h = Size.height();
    const int aLeft = Anchor.x(), aRight = Anchor.x() + Anchor.width();
    const int aTop = Anchor.y(), aBottom = Anchor.y() + Anchor.height();
    int x = Alignment == TAlignment::taLeftJustify    ? aLeft
            : Alignment == TAlignment::taRightJustify ? aRight - w
                                                      : (aLeft + aRight - w) / 2;
    int y = aBottom;
    const int right = WorkArea.x() + WorkArea.width(), bottom = WorkArea.y() + WorkArea.height();
    if (x + w > right)
        x = right - w;
    if (y + h > bottom)
        y = aTop - h;
    if (x < WorkArea.x())
        x = WorkArea.x();
    if (y < WorkArea.y())
        y = WorkArea.y();
    return QRect(x, y, w, h);
}

// ---- TPopupPanel

TPopupPanel::TPopupPanel(TComponent* AOwner, QWidget* AParent) : QWidget(AParent), TComponent(AOwner) {
    hide();
    resize(150, 200);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(pal);
}

TPopupPanel::~TPopupPanel() {
    if (gOpenHolder == this)
        gOpenHolder = nullptr;
    if (FPopup != nullptr) {
        TPopup* popup = FPopup;
        FPopup = nullptr;
        popup->Close();
        delete popup;
    }
}

bool TPopupPanel::Popup(QWidget* Anchor) {
    if (FPopup != nullptr)
        return false;
    QPointer<TPopupPanel> self(this);
    QWidget* form = parentWidget() ? parentWidget()->window() : nullptr;
    QPointer<QWidget> active = form ? form->focusWidget() : nullptr;
    FAnchor = Anchor;
    bool result = false;
    if (OnPopup)
        OnPopup(this);
    if (self) {
        FPopup = new TPopup(this);
        result = FPopup->Run(Anchor, Alignment);
    }
    if (!self)
        return result;
    if (OnClose)
        OnClose(this);
    if (!self)
        return result;
    if (active && QApplication::activeWindow() != nullptr)
        active->setFocus();
    FAnchor = nullptr;
    FPopup = nullptr;
    return result;
}

void TPopupPanel::ClosePopup() {
    if (FPopup != nullptr)
        FPopup->Close();
}

// ---- TPopup

TPopup::TPopup(TPopupPanel* Holder)
    : QWidget(Holder->parentWidget() ? Holder->parentWidget()->window() : nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      FState(std::make_shared<RunState>()), FHolder(Holder) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setPalette(Holder->palette());
    setFont(Holder->font());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TPopup::~TPopup() {
    FState->Running = false;
    if (FState->Loop != nullptr)
        FState->Loop->quit();
}

void TPopup::Place(QWidget* Anchor, TAlignment Alignment) {
    const QRect a(Anchor->mapToGlobal(QPoint(0, 0)), Anchor->size());
    const QSize size = FHolder->size();
    const QPoint probe = PlacePopup(a, size, Alignment, QRect(-100000, -100000, 200000, 200000)).topLeft();
    QScreen* screen = QGuiApplication::screenAt(probe);
    if (screen == nullptr)
        screen = Anchor->screen() ? Anchor->screen() : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(-100000, -100000, 200000, 200000);
    // The list stays inside the program's main window, the outermost window its form was opened
    // over, as on a screen of the window's own size: near that window's bottom it opens above.
    const QRect inside = area.intersected(OutermostWindow(Anchor)->frameGeometry());
    if (inside.contains(a) && inside.height() >= size.height() && inside.width() >= size.width())
        area = inside;
    const QRect r = PlacePopup(a, size, Alignment, area);
    if (geometry() != r)
        setGeometry(r);
}

bool TPopup::Run(QWidget* Anchor, TAlignment Alignment) {
    // Everything the loop needs after the close lives outside this object, which the close may
    // already have destroyed when the loop looks again.
    std::shared_ptr<RunState> state = FState;
    QPointer<TPopup> self(this);
    QPointer<QWidget> anchor(Anchor);
    state->Running = true;
    const QList<QWidget*> children = FHolder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* c : children) {
        c->setParent(this);
        layout()->addWidget(c);
        c->show();
    }
    for (QWidget* c : findChildren<QWidget*>())
        if (c->isEnabled() && c->focusPolicy() != Qt::NoFocus) {
            FKeyTarget = c;
            break;
        }
    Place(Anchor, Alignment);
    show();
    QEventLoop loop;
    state->Loop = &loop;
    // The list follows its anchor when the form moves.
    QTimer follow;
    follow.setInterval(10);
    QObject::connect(&follow, &QTimer::timeout, &loop, [self, anchor, Alignment] {
        if (self && anchor)
            self->Place(anchor, Alignment);
    });
    follow.start();
    // exec answers -1 once the application is quitting: the list then stops waiting.
    while (state->Running)
        if (loop.exec() == -1)
            break;
    state->Loop = nullptr;
    return true;
}

void TPopup::Close() {
    if (!FState->Running)
        return;
    FState->Running = false;
    if (FState->Loop != nullptr)
        FState->Loop->quit();
    hide();
    deleteLater();
}

// ---- TvkPopupGrid

TvkPopupGrid::TvkPopupGrid(TComponent* AOwner, QWidget* AParent) : TvkImgButton(AOwner, AParent) {}

TvkPopupGrid::~TvkPopupGrid() {
    // The holder goes first so its pop-up closes while this picker is whole.
    delete FHolder;
    FHolder = nullptr;
}

QWidget* TvkPopupGrid::List() const {
    return FOpen ? FList : nullptr;
}

void TvkPopupGrid::SetItemIndex(int Value) {
    if (Value == FItemIndex || Value < 0 || Value >= FItems.Count())
        return;
    FItemIndex = Value;
    Captions()->SetCaption(FItems.Strings(Value));
}

void TvkPopupGrid::Click() {
    QPointer<TvkPopupGrid> self(this);
    TvkImgButton::Click();
    if (self && !FOpen)
        DropDown();
}

void TvkPopupGrid::DropDown() {
    QWidget* form = window();
    if (parentWidget() == nullptr || form == this || form == nullptr)
        return;
    FHolder = new TPopupPanel(this, form);
    // The list opens under its picker at the picker's width (a narrow picker keeps the width a list
    // needs) and no taller than its rows: a wider or taller list would cover the fields around it.
    FHolder->resize(std::max(width(), FHolder->width()),
                    std::min(FHolder->height(), std::max(1, FItems.Count()) * kRowHeight + 2));
    TFont* font = Captions()->GetEnableFont();
    QFont holderFont = FHolder->font();
    holderFont.setFamilies(font->ToQFont().families());
    FHolder->setFont(holderFont);

    auto* list = new TPopupList(this, FHolder);
    list->setObjectName(QStringLiteral("PopupList"));
    list->setColumnCount(1);
    list->setRowCount(FItems.Count());
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->setDefaultSectionSize(kRowHeight);
    list->setShowGrid(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The bar shows only when rows are hidden below the list's height.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A single line round the rows, so the rows fill the height given above exactly.
    list->setFrameShape(QFrame::Box);
    list->setFrameShadow(QFrame::Plain);
    QPalette framePalette = list->palette();
    framePalette.setColor(QPalette::WindowText, QColor(0x99, 0x99, 0x99));
    list->setPalette(framePalette);
    list->setFont(font->ToQFont());
    for (int i = 0; i < FItems.Count(); ++i)
        list->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(FItems.Strings(i))));
    // The list opens at the value the picker shows, so that the merchant sees it among its
    // neighbours (a year list running from years back opens at this year); a caption that is no
    // item opens it at its first row.
    if (FItems.Count() > 0)
        list->setCurrentCell(std::max(0, FItems.IndexOf(Captions()->GetCaption())), 0);
    FList = list;

    FOpen = true;
    gOpenHolder = FHolder;
    ++gOpenCount;
    EnsureEventFilter();

    QPointer<TvkPopupGrid> self(this);
    const bool r = FHolder->Popup(this);
    --gOpenCount;
    if (!self)
        return; // the form was freed while its list was open (the holder went with it)
    if (gOpenHolder == FHolder)
        gOpenHolder = nullptr;
    if (r && FChosen && FChosenRow >= 0 && FChosenRow < FItems.Count() && OnSelectValue) {
        const int row = FChosenRow;
        OnSelectValue(this, row, FItems.Strings(row));
        if (!self)
            return;
        FItemIndex = row;
    }
    FChosen = false;
    FChosenRow = -1;
    FOpen = false;
    FList = nullptr;
    delete FHolder;
    FHolder = nullptr;
}

void TvkPopupGrid::DrawBackground(QPainter& Canvas) {
    TvkImgButton::DrawBackground(Canvas);
    // A picker that cannot open shows it as the disabled fields beside it do: its face greyed over,
    // its choice written on it in the disabled caption's grey.
    if (!isEnabled())
        Canvas.fillRect(rect(), QColor(0xE4, 0xE7, 0xEC, 150));
}

void TvkPopupGrid::ChooseRow(int Row) {
    if (!FOpen || Row < 0 || Row >= FItems.Count())
        return;
    FChosen = true;
    FChosenRow = Row;
    Captions()->SetCaption(FItems.Strings(Row));
    if (FHolder)
        FHolder->ClosePopup();
}

} // namespace kwo
