#include "shell/ShellScreens.h"

#include "shell/ScreenIds.h"
#include "shell/UBankCNum.h"
#include "shell/uAddressSearch.h"
#include "shell/uAddressSearchNew.h"
#include "shell/uAuthInfo.h"
#include "shell/uCommonDetail.h"
#include "shell/uCompList.h"
#include "shell/uDropOut.h"
#include "shell/uJoinVelboBiz.h"
#include "shell/uJoinVelboBizInput.h"
#include "shell/uMemo.h"
#include "shell/uMemoDetail.h"
#include "shell/uMyInfo.h"
#include "shell/uNewsList.h"
#include "shell/uNoticeDetail.h"
#include "shell/uNoticeList.h"
#include "shell/uPwChang.h"

namespace kwo {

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
