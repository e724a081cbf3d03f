#include "shell/core/uEmptyForm.h"

#include "controls/vkForm.h"
#include "controls/vkGraphics.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QVariant>
#include <QWindow>
#include <atomic>
#include <vector>

namespace kwo {

namespace {

std::atomic<int> gLiveBackdrops{0};

class TBackdropCounter : public QObject {
public:
    explicit TBackdropCounter(QObject* parent) : QObject(parent) { ++gLiveBackdrops; }
    ~TBackdropCounter() override { --gLiveBackdrops; }
};

// Ends a local loop when the watched window hides or goes away.
class THideWatcher : public QObject {
public:
    THideWatcher(QWidget* target, QEventLoop& loop) : QObject(target), Loop(loop) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            Loop.quit();
        return false;
    }

private:
    QEventLoop& Loop;
};

// A screen belongs, for the window manager, to the backdrop under it rather than to the owner's
// window beside it; set each time it shows, before the window system maps it. A window manager keeps
// a window above the one it belongs to, but may stack all the windows belonging to one window by
// kind, those that wait for an answer over the others: a screen opened over another screen would
// then have its backdrop put under the screen it is to dim.
class TStandsOnBackdrop : public QObject {
public:
    TStandsOnBackdrop(QWidget* screen, QWidget* backdrop) : QObject(screen), Backdrop(backdrop) {
        screen->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* screen = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && screen->isWindow() && Backdrop && screen->windowHandle() &&
            Backdrop->windowHandle())
            screen->windowHandle()->setTransientParent(Backdrop->windowHandle());
        return false;
    }

private:
    QPointer<QWidget> Backdrop;
};

// Once a screen and its backdrop are gone, the keyboard goes back to the window they were opened
// over, when the program had it: a window manager would give it to the window the screen belonged
// to, the backdrop, which takes none, and without one it would go to no window.
class TKeyboardBack {
public:
    explicit TKeyboardBack(QWidget* owner) : Window(owner ? owner->window() : nullptr) {}
    ~TKeyboardBack() {
        if (Window && Window->isVisible() && QGuiApplication::applicationState() == Qt::ApplicationActive)
            Window->activateWindow();
    }
    TKeyboardBack(const TKeyboardBack&) = delete;
    TKeyboardBack& operator=(const TKeyboardBack&) = delete;

private:
    QPointer<QWidget> Window;
};

struct TCloseAndDelete {
    void operator()(QWidget* w) const {
        if (!w)
            return;
        w->close();
        delete w;
    }
};

const QColor kBackdropGrey(115, 115, 115);
constexpr int kBackdropAlpha = 200;
// Changes under a backdrop come in bursts (a panel's rows, a list filling); they are taken again
// together once the burst has been painted.
constexpr int kRecaptureDelayMs = 50;

QColor Veil() {
    QColor veil = kBackdropGrey;
    veil.setAlpha(kBackdropAlpha);
    return veil;
}

// The windows a backdrop over `owner` stands on: from the bottom of the owner chain up to the
// owner's window.
std::vector<QWidget*> WindowsUnder(QWidget* owner) {
    std::vector<QWidget*> chain;
    for (QWidget* w = owner->window(); w != nullptr;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        chain.insert(chain.begin(), w);
    return chain;
}

// What the screen shows inside `area` (global coordinates) from the windows of `chain`, bottom
// first: each window, then the veil of each backdrop shown over it.
QImage PictureUnder(const std::vector<QPointer<QWidget>>& chain, const QRect& area, const QWidget* self) {
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(kBackdropGrey);
    QPainter painter(&picture);
    bool any = false;
    for (QWidget* w : chain) {
        if (w == nullptr || !w->isVisible())
            continue;
        w->render(&painter, w->mapToGlobal(QPoint(0, 0)) - area.topLeft());
        any = true;
        // A backdrop between two windows of the chain dims the lower one; it is drawn as its veil
        // over what was just drawn, not from its own picture, which may not have taken the latest
        // change yet.
        for (auto* backdrop : w->findChildren<TFEmpty*>())
            if (backdrop != self && backdrop->isVisible() && backdrop->parentWidget()->window() == w)
                painter.fillRect(
                    QRect(backdrop->mapToGlobal(QPoint(0, 0)) - area.topLeft(), backdrop->size()), Veil());
    }
    painter.end();
    return any ? picture : QImage();
}

// Whatever the pointer rests on in `window` is left, as when the pointer moves away: the backdrop
// now lies between them. (A leave the window system reports once a screen has gone modal over the
// window would not reach it.)
void LeaveUnderPointer(QWidget* window) {
    std::vector<QPointer<QWidget>> under;
    if (window->testAttribute(Qt::WA_UnderMouse))
        under.emplace_back(window);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->testAttribute(Qt::WA_UnderMouse) && w->window() == window)
            under.emplace_back(w);
    // The innermost first, as the pointer leaves them.
    for (auto it = under.rbegin(); it != under.rend(); ++it) {
        if (!*it)
            continue;
        (*it)->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(*it, &leave);
    }
}

} // namespace

// A tool window of its owner's, so that a window manager knows it belongs to the owner's window and
// keeps it above that one: one that raises a screen together with the window it belongs to would
// otherwise put the owner's window over the backdrop. Not a dialog: a window manager may keep a
// dialog wholly on the screen as it first shows it (Openbox does), which would put the backdrop over
// the empty desktop beside an owner's window lying partly off the screen; a tool window is left
// where it was put. It never takes the keyboard: a window manager that gave it the keyboard as it
// opens would leave the screen opened over it without one until clicked.
TFEmpty::TFEmpty(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("FEmpty"));
    new TBackdropCounter(this);
    setFixedSize(1024, 768);
    setFocusPolicy(Qt::NoFocus);
    if (owner) {
        CenterOnWindowOf(this, owner);
        for (QWidget* w : WindowsUnder(owner))
            FWindowsUnder.emplace_back(w);
        Capture();
    }
    if (FUnder.isNull()) {
        FillBackground(this, kBackdropGrey);
        setWindowOpacity(kBackdropAlpha / 255.0);
        return;
    }
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    // What lies under the backdrop goes on changing (the clock, panels that fill as their replies
    // arrive): each change a window under it paints is taken again.
    FRecapture = new QTimer(this);
    FRecapture->setSingleShot(true);
    FRecapture->setInterval(kRecaptureDelayMs);
    connect(FRecapture, &QTimer::timeout, this, [this] {
        if (isVisible())
            Capture();
    });
    for (const QPointer<QWidget>& w : FWindowsUnder)
        w->installEventFilter(this);
}

void TFEmpty::Capture() {
    QImage under = PictureUnder(FWindowsUnder, QRect(pos(), size()), this);
    if (under.isNull())
        return;
    QPainter(&under).fillRect(under.rect(), Veil());
    FUnder = std::move(under);
    update();
}

bool TFEmpty::eventFilter(QObject* watched, QEvent* event) {
    // A window posts itself an update request whenever something in it is to be painted again.
    if (event->type() == QEvent::UpdateRequest && FRecapture != nullptr && !FRecapture->isActive())
        FRecapture->start();
    return QWidget::eventFilter(watched, event);
}

void TFEmpty::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    for (const QPointer<QWidget>& w : FWindowsUnder)
        if (w)
            LeaveUnderPointer(w);
}

void TFEmpty::paintEvent(QPaintEvent* event) {
    if (FUnder.isNull())
        return QWidget::paintEvent(event);
    QPainter(this).drawImage(0, 0, FUnder);
}

int LiveBackdropCount() {
    return gLiveBackdrops.load();
}

int ExecModal(QWidget& dialog) {
    if (auto* d = qobject_cast<QDialog*>(&dialog))
        return d->exec();
    if (auto* form = dynamic_cast<TvkForm*>(&dialog))
        return form->ShowModal();
    QPointer<QWidget> guard(&dialog);
    dialog.setWindowFlag(Qt::Dialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    new THideWatcher(&dialog, loop);
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog.show();
    if (dialog.isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!guard)
        return 0;
    return dialog.property("ModalResult").toInt();
}

int ShowOverBackdrop(QWidget* owner, const std::function<QWidget*(QWidget* owner)>& make,
                     const std::function<void(QWidget& dialog)>& readOnOk) {
    TKeyboardBack keyboardBack(owner);
    // Declared first, freed last: the screen always goes before its backdrop.
    std::unique_ptr<TFEmpty, TCloseAndDelete> backdrop(new TFEmpty(owner));
    backdrop->show();
    std::unique_ptr<QWidget, TCloseAndDelete> dialog(make(owner));
    if (!dialog)
        return 0;
    new TStandsOnBackdrop(dialog.get(), backdrop.get());
    QPointer<QWidget> guard(dialog.get());
    int result = ExecModal(*dialog);
    if (!guard) {
        // The screen freed itself while it ran; there is nothing left to read or free.
        (void)dialog.release();
        return result;
    }
    if (result == 1 && readOnOk)
        readOnOk(*dialog);
    return result;
}

} // namespace kwo
