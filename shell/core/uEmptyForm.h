#pragma once
// The dimming backdrop behind the modal screens, and the one way every opener shows a screen over
// it: backdrop first, then the screen modally; results are read only on modal result 1; the screen
// is freed before the backdrop, also when making, filling or running the screen raises.
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace kwo {

class TFEmpty : public QWidget {
    Q_OBJECT
public:
    // Borderless, 1024x768, grey 115/115/115 at alpha 200 of 255 over what lies under it, centred
    // on `owner`.
    explicit TFEmpty(QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the picture of what lies under the backdrop again, dimmed, and shows it.
    void Capture();

    // The owner's window and those under it, as they look now, dimmed. A window made translucent
    // is shown opaque without a compositor, so the backdrop dims this picture itself; without an
    // owner it falls back to the window's own opacity.
    QImage FUnder;
    // The windows under the backdrop, bottom first; a change painted in any of them is taken again.
    std::vector<QPointer<QWidget>> FWindowsUnder;
    QTimer* FRecapture = nullptr;
};

// Runs `dialog` modally: QDialog::exec for a dialog, ShowModal for a kit form, otherwise an application-modal
// window with a local event loop that ends when the window hides. The result is the dialog's result, or the
// "ModalResult" property of a plain widget (0 when unset).
int ExecModal(QWidget& dialog);

// Counts of backdrops alive, for tests that check nothing is left behind.
int LiveBackdropCount();

// Shows `make(owner)` modally over a fresh backdrop. `readOnOk` runs only when the modal result is
// 1, before anything is freed. Exceptions from make, the screen or readOnOk pass to the caller
// after the screen and then the backdrop are gone. The screen takes the keyboard as it opens, and
// once it has ended the owner's window has it again (when the program had it).
int ShowOverBackdrop(QWidget* owner, const std::function<QWidget*(QWidget* owner)>& make,
                     const std::function<void(QWidget& dialog)>& readOnOk = {});

// The same with the screen's own type, for openers that fill public fields and read results.
template <class TDialog>
int ShowOverBackdrop(QWidget* owner, const std::function<TDialog*(QWidget* owner)>& make,
                     const std::function<void(TDialog& dialog)>& readOnOk) {
    return ShowOverBackdrop(
        owner, [&](QWidget* o) -> QWidget* { return make(o); },
        [&](QWidget& d) {
            if (readOnOk)
                readOnOk(static_cast<TDialog&>(d));
        });
}

} // namespace kwo
