#pragma once
// The marketing-service chooser a menu entry with sub-entries opens. The one choice button stores
// its Tag (2) in SelectedTag and closes with 1; the close button closes with 2.
#include <QDialog>

namespace kwo {

class TfSubMenu : public QDialog {
    Q_OBJECT
public:
    explicit TfSubMenu(QWidget* parent = nullptr);
    int SelectedTag = 0;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kwo
