#pragma once
// The memo book: short notes kept by date in DATA/memoData.db, shown a month at a time, five to a
// page. Closing it with its close button answers 1, so the main window reloads its memo list.
#include "shell/mainwindow/uMemoBook.h"

#include "controls/PagePanel.h"
#include "controls/vkGraphics.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkScreen.h"

#include <string>

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace kwo {

class TfMemo : public TvkScreen {
public:
    static constexpr int kRowHeight = 30;

    explicit TfMemo(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    ~TfMemo() override;

    QPlainTextEdit* memMemo = nullptr;
    QLabel* pnlCount = nullptr;
    TvkImgButton* btnReg = nullptr;
    TvkImgButton* btnSearch = nullptr;
    TvkPopupGrid* btnYear = nullptr;
    TvkPopupGrid* btnMonth = nullptr;
    QTableWidget* sgMemData = nullptr;
    TPagePanel* test = nullptr; // the page bar keeps its designed name

    TMemTable tblMem;
    // The memo file; set from gSession.DataDir when the book is made.
    std::string MemoFile;

    // Page `page` (1-based) of a month.
    void ShowMonthPage(int year, int month, int page);
    int ShownYear() const { return FYear; }
    int ShownMonth() const { return FMonth; }
    int CurrentPage() const { return FPage; }

    void btnRegClick();
    void btnSearchClick();
    // A row chosen in the grid: the entry box shows its memo.
    void SelectRow(int row);
    // A left-button press on the delete column of `row`.
    void DeleteRow(int row);
    const TPicture& DeletePicture() const { return FDeletePicture; }

protected:
    void DoShow() override;

private:
    void UpdateCounter();
    bool SaveBook();

    TPicture FDeletePicture;
    bool FLeftPress = false;
    int FYear = 0, FMonth = 0, FPage = 1;
};

} // namespace kwo
