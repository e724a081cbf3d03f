#include "shell/core/uEmptyForm.h"

#include "controls/vkForm.h"
#include "controls/vkGraphics.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QVariant>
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

// What the screen shows inside `area` (global coordinates) from `top` and the windows it stands
// on: from the bottom of the owner chain up, each window, then the backdrops shown over it.
QImage PictureUnder(QWidget* top, const QRect& area, const QWidget* self) {
    std::vector<QWidget*> chain;
    for (QWidget* w = top; w != nullptr; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        chain.insert(chain.begin(), w);
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(kBackdropGrey);
    QPainter painter(&picture);
    bool any = false;
    for (QWidget* w : chain) {
        if (!w->isVisible())
            continue;
        w->render(&painter, w->mapToGlobal(QPoint(0, 0)) - area.topLeft());
        any = true;
        for (auto* backdrop : w->findChildren<TFEmpty*>())
            if (backdrop != self && backdrop->isVisible() && backdrop->parentWidget()->window() == w)
                backdrop->render(&painter, backdrop->mapToGlobal(QPoint(0, 0)) - area.topLeft());
    }
    painter.end();
    return any ? picture : QImage();
}

} // namespace

TFEmpty::TFEmpty(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FEmpty"));
    new TBackdropCounter(this);
    setFixedSize(1024, 768);
    setFocusPolicy(Qt::NoFocus);
    if (owner) {
        CenterOnWindowOf(this, owner);
        FUnder = PictureUnder(owner->window(), QRect(pos(), size()), this);
    }
    if (FUnder.isNull()) {
        FillBackground(this, kBackdropGrey);
        setWindowOpacity(kBackdropAlpha / 255.0);
    } else {
        // The picture under never changes while the backdrop shows: dimmed once, here.
        QColor veil = kBackdropGrey;
        veil.setAlpha(kBackdropAlpha);
        QPainter(&FUnder).fillRect(FUnder.rect(), veil);
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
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
    // Declared first, freed last: the screen always goes before its backdrop.
    std::unique_ptr<TFEmpty, TCloseAndDelete> backdrop(new TFEmpty(owner));
    backdrop->show();
    std::unique_ptr<QWidget, TCloseAndDelete> dialog(make(owner));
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
