#pragma once
// What the two address searches share: the kind buttons with their help lines, the search field and
// button, the dark header over the results, the five-row grid with its page bar, the held reply
// paged five rows at a time, and the chosen row handed to the opener.
#include "controls/vkScreen.h"
#include "shell/account/uAddressSearch.Model.h"
#include "shell/account/uIDSearch.Model.h"
#include "shell/core/ScreenRegistry.h"

class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace kwo {

class TPagePanel;

class TAddressSearchBase : public TvkScreen {
public:
    TAddressResult Result() const { return Chosen; }
    TServiceCaller Call = CallSessionService;

    TvkImgButton* btnAddr1 = nullptr;
    TvkImgButton* btnAddr2 = nullptr;
    QLabel* lblAddrExt1 = nullptr;
    QLabel* lblAddrExt2 = nullptr;
    QLineEdit* edtAddr = nullptr;
    TvkImgButton* btnAddrSearch = nullptr;
    TvkImgButton* vkImgButton4 = nullptr;
    QFrame* palAddrData = nullptr;
    QTableWidget* sgAddressData = nullptr;
    TPagePanel* PagePanel = nullptr;

    // The search button: the text checked, the request sent, page 0 shown.
    void btnAddrSearchClick();
    // Page `n` (from 0) of the held reply.
    void ShowAddressPage(int n);
    // A row chosen: its code and address go to the opener.
    void ChooseRow(int row);
    bool ByRoad() const;
    const TAddressPages& Pages() const { return Held; }

protected:
    // `fieldsTop`: where the kind-specific fields start; `resultsTop`: the dark header's top.
    TAddressSearchBase(TComponent* AOwner, QWidget* AParent, const char* name, QSize size, int searchTop,
                       int searchLeft, int resultsTop, std::vector<int> columnWidths);
    // The search body for the chosen kind.
    virtual std::string SearchRequest() const = 0;
    // The help lines (and caption) for the chosen kind.
    virtual void ShowKindTexts(bool byRoad) = 0;
    void DoShow() override;
    void ColourKindCaptions();

    TAddressResult Chosen;
    // The sign-up's search tells road ("2") from parcel address ("1"); the other gives no type.
    bool GivesAddressType = true;

private:
    TAddressPages Held;
};

} // namespace kwo
