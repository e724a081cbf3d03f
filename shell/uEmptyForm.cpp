/*
 * Puts a grey, partly see-through 1024×768 backdrop behind a screen and runs that screen modally.
 * ShowOverBackdrop makes the backdrop, asks the caller's factory for the screen, runs it through
 * ExecModal and calls the read-out only on result 1. ExecModal handles QDialog, TvkForm and plain
 * widgets, giving plain widgets their own event loop. A counter tracks how many backdrops
 * currently exist.
 */
#include "shell/uEmptyForm.h"

#include "controls/vkForm.h"
#include "controls/vkGraphics.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QVariant>
#include <atomic>

namespace kwo {

namespace {

// Each TBackdropCounter raises this count when created and lowers it when destroyed, and it is
// destroyed together with its parent backdrop.
std::atomic<int> gLiveBackdrops{0};

class TBackdropCounter : public QObject {
public:
    explicit TBackdropCounter(QObject* parent) : QObject(parent) { ++gLiveBackdrops; }
    ~TBackdropCounter() override { --gLiveBackdrops; }
};

// Ends a local loop when the watched window hides or goes away.
class THideWatcher : public QObject {
public:
    // The watcher is parented to the watched window, so its filter goes away with that window.
    THideWatcher(QWidget* target, QEventLoop& loop) : QObject(target), Loop(loop) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            Loop.quit();
        // The hide event is not consumed, so the window still handles it.
        return false;
    }

private:
    QEventLoop& Loop;
};

struct TCloseAndDelete {
    void operator()(QWidget* w) const {
        if (!w)
            return;
        w->close();
        delete w;
    }
};

} // namespace

TFEmpty::TFEmpty(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FEmpty"));
    // The counter is a child of the backdrop, so the count falls when the backdrop is freed.
    new TBackdropCounter(this);
    setFixedSize(1024, 768);
    FillBackground(this, QColor(115, 115, 115));
    // An opacity of 200 out of 255 makes the backdrop about 78% opaque.
    setWindowOpacity(200.0 / 255.0);
    setFocusPolicy(Qt::NoFocus);
    if (owner) {
        QWidget* top = owner->window();
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

int LiveBackdropCount() {
    return gLiveBackdrops.load();
}

int ExecModal(QWidget& dialog) {
    if (auto* d = qobject_cast<QDialog*>(&dialog))
        return d->exec();
    if (auto* form = dynamic_cast<TvkForm*>(&dialog))
        return form->ShowModal();
    // A plain widget gets a local, application-modal loop that ends when the widget hides or is
    // destroyed.
    QPointer<QWidget> guard(&dialog);
    dialog.setWindowFlag(Qt::Dialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    new THideWatcher(&dialog, loop);
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog.show();
    // A widget that is not visible after show() would never send a hide event, so the loop is
    // entered only while it is visible.
    if (dialog.isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!guard)
        return 0;
    // The result is the widget's "ModalResult" property. A widget without that property gives 0,
    // and so does one destroyed while it ran.
    return dialog.property("ModalResult").toInt();
}

int ShowOverBackdrop(QWidget* owner, const std::function<QWidget*(QWidget* owner)>& make,
                     const std::function<void(QWidget& dialog)>& readOnOk) {
    // Declared first, freed last: the screen always goes before its backdrop.
    std::unique_ptr<TFEmpty, TCloseAndDelete> backdrop(new TFEmpty(owner));
    backdrop->show();
    // The screen is made with the owner as its parent, not the backdrop.
    std::unique_ptr<QWidget, TCloseAndDelete> dialog(make(owner));
    // A factory that returns null gives 0, and the backdrop is still closed and freed.
    if (!dialog)
        return 0;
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
