#pragma once
// The program's file chooser: the desktop's open and save dialogs.
#include "library/IFileChooser.h"

class QWidget;

namespace kwo {

class TQtFileChooser final : public IFileChooser {
public:
    std::string OpenFile(const TFileChoice& choice) override;
    std::string SaveFile(const TFileChoice& choice) override;
};

} // namespace kwo
