/*
 * Registers every screen of the shell under the id declared beside its class, so menu entries and
 * the shell can open them by name. It must run before the main window is made, since only
 * registered names can be opened; running it again only replaces the same factories, because the
 * registry replaces known names.
 */
#include "shell/ShellScreens.h"

#include "shell/account/UBankCNum.h"
#include "shell/account/uAddressSearch.h"
#include "shell/account/uAddressSearchNew.h"
#include "shell/account/uAuthInfo.h"
#include "shell/account/uCompList.h"
#include "shell/account/uDropOut.h"
#include "shell/account/uJoinVelboBiz.h"
#include "shell/account/uJoinVelboBizInput.h"
#include "shell/account/uMyInfo.h"
#include "shell/account/uPwChang.h"
#include "shell/board/uCommonDetail.h"
#include "shell/board/uNoticeDetail.h"
#include "shell/board/uNoticeList.h"
#include "shell/core/ScreenIds.h"
#include "shell/mainwindow/uMemo.h"
#include "shell/mainwindow/uMemoDetail.h"
#include "shell/mainwindow/uNewsList.h"

namespace kwo {

// The ids carry the argument types, so a screen is registered with the id its class was written
// for; one line holds one screen, kept in name order.
void RegisterShellScreens() {
    // One line a screen, in name order.
    RegisterScreen<TfAddressSearch>(kAddressSearchScreen);
    RegisterScreen<TfAddressSearchNew>(kAddressSearchNewScreen);
    RegisterScreen<TfAuthInfo>(kAuthInfoScreen);
    RegisterScreen<TFBankCNum>(kBankCNumScreen);
    RegisterScreen<TfCommonDetail>(kCommonDetailScreen);
    RegisterScreen<TfCompList>(kCompListScreen);
    RegisterScreen<TfDropOut>(kDropOutScreen);
    RegisterScreen<TfJoinVelboBiz>(kJoinVelboBizScreen);
    RegisterScreen<TfJoinVelboBizInput>(kJoinVelboBizInputScreen);
    RegisterScreen<TfMemo>(kMemoScreen);
    RegisterScreen<TfMemoDetail>(kMemoDetailScreen);
    RegisterScreen<TFMyInfo>(kMyInfoScreen);
    RegisterScreen<TfNewsList>(kNewsListScreen);
    RegisterScreen<TfNoticeDetail>(kNoticeDetailScreen);
    RegisterScreen<TfNoticeList>(kNoticeListScreen);
    RegisterScreen<TfPwChang>(kPasswordChangeScreen);
}

} // namespace kwo
