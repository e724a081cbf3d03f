#pragma once
// The pieces the partner screens are laid out with: the header with its section word and partner
// name beside the caption, the menu tabs whose chosen caption is white, the merchant data the
// main window holds, and the telephone-prefix table the phone splits use.
#include "library/Lib.JSON.h"

#include <QRect>
#include <QString>
#include <array>
#include <initializer_list>
#include <string>

class QWidget;

namespace kwo {

class TvkImgButton;
class TvkScreen;
class TvkPageControl;
class TvkTabSheet;

// MakeHeader(caption) with the small section word ("TASK") above it and the partner's name to its
// right.
void MakePartnerHeader(TvkScreen* screen, const QString& section, const QString& caption,
                       const QString& partner);

// A menu tab of radio group 1 at `left` under the header, `width` wide, with its caption black.
TvkImgButton* MakeMenuTab(TvkScreen* screen, const std::string& name, int tag, const std::string& caption,
                          int left, int width = 180, int group = 1);
// Every tab's caption black, then `chosen`'s white (none when nullptr).
void ShowChosenTab(std::initializer_list<TvkImgButton*> tabs, TvkImgButton* chosen);

// A page control under the menu tabs and its pages, white, without tabs of their own.
TvkPageControl* MakePages(TvkScreen* screen, const char* name, const QRect& place);
TvkTabSheet* AddPage(TvkScreen* screen, TvkPageControl* pages, const char* name);

// The merchant data of the main window that `parent` is (the text; "" without a main window).
std::string MainPosData(QWidget* parent);
// The data parsed; an empty object when it is not a JSON object, so each action names the key it
// misses.
TJSONObject ParseMerchantData(const std::string& posData);

// The session's metadata (the telephone-prefix table), or an empty object before it was loaded.
const TJSONObject& SessionMetaData();

// A merchant's mobile number (digits) in the mobile pickers' three parts: by the prefix table, or,
// where the table knows no prefix for it (no table was delivered), as 3-3-4 or 3-4-4 by its length.
std::array<std::string, 3> SplitMerchantMobile(const std::string& digits, const TJSONObject& meta);

} // namespace kwo
