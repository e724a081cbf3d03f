#pragma once
// Hangul typed through an input method: the syllable being composed is shown in its field before it
// is part of the field's text, and it belongs to that field. Qt's own input-method plugin commits
// the syllable it holds into the old field when focus moves and then resets the input method, and
// an input method such as the Hangul engine answers the reset by committing the same syllable again,
// which arrives wherever focus is by then: a syllable typed once landed in two fields. The guard
// commits the syllable once, into the field it was composed in, before focus can move (a mouse
// press, Tab, the field's screen hiding or closing, its window losing the keyboard), and drops the
// input method's repetition of a syllable already committed.
//
// It also keeps composition out of fields that take no Hangul: a field whose input method hints
// ask for digits, Latin letters, an e-mail or web address, a telephone number (Qt::ImhExclusiveInputMask)
// or hidden text (passwords) takes its keys as they are typed, whatever mode the input method is in.
// The desktop's input methods do not read the hints, so the guard answers for such a field that it
// takes no input method.
//
//     edit->setInputMethodHints(Qt::ImhLatinOnly);   // an id: typed, never composed
//
// The kit's application object (TvkApplication) installs the guard; screens do nothing else.
#include <QObject>
#include <QPointer>
#include <QString>

class QInputMethodEvent;
class QWidget;

namespace kwo {

class TInputMethodGuard : public QObject {
public:
    explicit TInputMethodGuard(QObject* parent = nullptr);
    ~TInputMethodGuard() override;
    TInputMethodGuard(const TInputMethodGuard&) = delete;
    TInputMethodGuard& operator=(const TInputMethodGuard&) = delete;

    bool eventFilter(QObject* receiver, QEvent* event) override;

    // The syllable being composed in `field` now; empty when none.
    QString ComposingIn(const QWidget* field) const;

private:
    // Notes what an input method shows or commits in `field`; true when the event only repeats a
    // syllable already committed and is to be dropped.
    bool TakeInputMethodEvent(QWidget* field, const QInputMethodEvent& event);
    // Commits the syllable being composed into the field it is composed in and resets the input
    // method, so that nothing of it is left to arrive elsewhere.
    void CommitComposing();

    // The field showing a syllable being composed, and that syllable.
    QPointer<QWidget> Composer;
    QString Composing;
    // The last syllable shown in a field, kept over the empty event an input method sends before it
    // commits one: a commit of exactly this text ends that composition.
    QPointer<QWidget> LastComposer;
    QString LastComposing;
    // A syllable just committed, which the input method may send again: dropped when it arrives
    // before anything else the input method shows, in any field (after the guard's own commit) or
    // in any field but the one it was committed into (after a commit of the plugin's or the input
    // method's own).
    QString Repeat;
    QPointer<QWidget> RepeatOwner;
    bool RepeatAnywhere = false;
};

// The syllable an input method is composing in `field` now, shown there but not yet in its text;
// empty when none (or without the kit's application). A counter of a field's length adds it.
QString ComposingText(const QWidget* field);

// Whether `field` takes text composed by an input method: not when its hints ask for digits, Latin
// letters, addresses or numbers only, or for hidden text.
bool TakesComposition(const QWidget* field);

} // namespace kwo
