#include "shell/ShellScreens.h"

#include "shell/ScreenIds.h"
#include "shell/uCommonDetail.h"
#include "shell/uMemo.h"
#include "shell/uMemoDetail.h"
#include "shell/uNewsList.h"
#include "shell/uNoticeDetail.h"
#include "shell/uNoticeList.h"

namespace kwo {

void RegisterShellScreens() {
    // One line a screen, in name order.
    RegisterScreen<TfCommonDetail>(kCommonDetailScreen);
    RegisterScreen<TfMemo>(kMemoScreen);
    RegisterScreen<TfMemoDetail>(kMemoDetailScreen);
    RegisterScreen<TfNewsList>(kNewsListScreen);
    RegisterScreen<TfNoticeDetail>(kNoticeDetailScreen);
    RegisterScreen<TfNoticeList>(kNoticeListScreen);
}

} // namespace kwo
