#include "controls/vkPopupGrid.h"

#include "controls/vkForm.h"

#include <QAbstractNativeEventFilter>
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
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace kwo {

namespace {

// The background of the chosen row (0xF8F9F7 as the platform orders colours).
constexpr TColor kSelectedRowColor = 0xF8F9F7;
constexpr int kRowHeight = 30;

int gOpenCount = 0;
// Cleared by the holder's destructor, before the holder stops being one.
TPopupPanel* gOpenHolder = nullptr;

// The pop-up of the list open now; nullptr when none is.
TPopup* OpenPopup() {
    if (gOpenCount <= 0 || gOpenHolder == nullptr)
        return nullptr;
    return gOpenHolder->PopupWindow();
}

// Stands in for the original's mouse hook of the main thread: sees every press of the program
// (inside the nested loop too), and sends keys typed anywhere to the open list.
class TPopupEventFilter : public QObject {
public:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        TPopup* popup = OpenPopup();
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
            // A list that cannot be seen takes no key: it closes, and the key goes where it was
            // typed.
            if (!popup->isVisible()) {
                gOpenHolder->ClosePopup();
                return false;
            }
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
            // The form under the list goes away, or the list is hidden by another hand (a window
            // manager's): the list goes with it.
            if (Object == popup->parentWidget() || Object == popup)
                gOpenHolder->ClosePopup();
            return false;
        default:
            return false;
        }
    }

    // The keyboard goes to a window other than the list's form (a window behind it the window
    // manager gave a press to, another program): the list would stay open out of sight, under
    // windows raised over it, and take the keys meant for the form.
    static void FocusWindowChanged(QWindow* Now) {
        TPopup* popup = OpenPopup();
        if (popup == nullptr)
            return;
        const QWidget* form = popup->parentWidget();
        if (Now != nullptr && ((form && Now == form->windowHandle()) || IsListWindow(Now)))
            return;
        gOpenHolder->ClosePopup();
    }

private:
    // A list's own window, this one's or one closed just now: a platform may hand it the keyboard
    // (late, for one already closed), though it takes none.
    static bool IsListWindow(const QWindow* Window) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == Window)
                return dynamic_cast<TPopup*>(w) != nullptr;
        return false;
    }
};

// XInput 2's device events as xcb hands them on: the protocol's first 32 bytes (xcb puts its full
// sequence number after them).
struct TXIDeviceEvent {
    std::uint8_t ResponseType;
    std::uint8_t Extension;
    std::uint16_t Sequence;
    std::uint32_t Length;
    std::uint16_t EventType;
    std::uint16_t DeviceId;
    std::uint32_t Time;
    std::uint32_t Detail;
    std::uint32_t Root;
    std::uint32_t Event;
    std::uint32_t Child;
};
static_assert(sizeof(TXIDeviceEvent) == 32);
constexpr std::uint16_t kXIButtonPress = 4, kXITouchBegin = 18;

// A press of one of the three buttons (the wheel's steps are presses of buttons 4 to 7 on X).
bool IsButtonPress(std::uint32_t Button) {
    return Button >= 1 && Button <= 3;
}

// Presses as the X server delivers them to the program's windows, before Qt decides who may have
// them: Qt drops a press on a window that a modal form keeps from input (the main window behind a
// screen), where the window manager hands it on (and may raise that window over the list and give
// it the keyboard). The original's mouse hook saw those presses too. Qt takes the mouse through
// XInput 2 where the server has it, and through the core events elsewhere; both are looked at.
class TXcbPressFilter : public QAbstractNativeEventFilter {
public:
    explicit TXcbPressFilter(std::uint8_t InputOpcode) : FInputOpcode(InputOpcode) {}

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
        if (Type != "xcb_generic_event_t")
            return false;
        TPopup* popup = OpenPopup();
        if (popup == nullptr)
            return false;
        const std::optional<std::uint32_t> window = PressedWindow(static_cast<xcb_generic_event_t*>(Message));
        if (!window || *window == popup->internalWinId())
            return false;
        // Closed once Qt has done with the event, and only this list: a press that Qt lets through
        // may open another list first.
        QMetaObject::invokeMethod(
            popup, [popup] { popup->Close(); }, Qt::QueuedConnection);
        return false;
    }

private:
    std::optional<std::uint32_t> PressedWindow(const xcb_generic_event_t* Event) const {
        const std::uint8_t type = Event->response_type & 0x7f;
        if (type == XCB_BUTTON_PRESS) {
            const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(Event);
            if (IsButtonPress(press->detail))
                return press->event;
            return std::nullopt;
        }
        if (type != XCB_GE_GENERIC || FInputOpcode == 0)
            return std::nullopt;
        TXIDeviceEvent device;
        std::memcpy(&device, Event, sizeof device);
        if (device.Extension != FInputOpcode)
            return std::nullopt;
        if ((device.EventType == kXIButtonPress && IsButtonPress(device.Detail)) ||
            device.EventType == kXITouchBegin)
            return device.Event;
        return std::nullopt;
    }

    std::uint8_t FInputOpcode;
};

// The major opcode of the XInput extension on the program's X connection; 0 without it.
std::uint8_t XInputOpcode(xcb_connection_t* Connection) {
    static const char kName[] = "XInputExtension";
    std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(
            Connection, xcb_query_extension(Connection, std::uint16_t(std::strlen(kName)), kName), nullptr),
        &std::free);
    return reply && reply->present ? reply->major_opcode : 0;
}

void EnsureEventFilter() {
    static TPopupEventFilter* filter = nullptr;
    static TXcbPressFilter* pressFilter = nullptr;
    if (filter != nullptr)
        return;
    filter = new TPopupEventFilter;
    qApp->installEventFilter(filter);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, filter,
                     &TPopupEventFilter::FocusWindowChanged);
    // Other platforms (offscreen among them) may offer the X11 interface too, without X events.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection()) {
        pressFilter = new TXcbPressFilter(XInputOpcode(x11->connection()));
        qApp->installNativeEventFilter(pressFilter);
    }
    QObject::connect(qApp, &QObject::destroyed, [] {
        filter = nullptr;
        delete pressFilter;
        pressFilter = nullptr;
    });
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
