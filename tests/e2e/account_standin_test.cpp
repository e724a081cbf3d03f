// The local service stand-in with its shipped fixtures answers every service of the account screens,
// read by the screens' own reply readers, a success and a failure each, so that a user of the run
// command can walk each screen and the fixtures never drift from what the program reads. It also
// takes the messaging screens' largest bodies, as the service does.
#include "library/Lib.PagedReply.h"
#include "library/Lib.WebProtocol.h"
#include "library/crypto/Lib.Crypt.h"
#include "messaging/lms/uLMSCustomers.Model.h"
#include "messaging/lms/uLMSExcelAdd.Model.h"
#include "messaging/lms/uLMSSend.Model.h"
#include "messaging/payment/uCouponModel.h"
#include "messaging/shop/uProductList.h"
#include "services/partners/uLinkSv3.Model.h"
#include "shell/account/uAddressSearch.Model.h"
#include "shell/account/uAuthInfo.Model.h"
#include "shell/account/uDropOut.Model.h"
#include "shell/account/uIDSearch.Model.h"
#include "shell/account/uJoinMember.Model.h"
#include "shell/account/uJoinVelboBiz.Model.h"
#include "shell/account/uPwChang.Model.h"
#include "shell/mainwindow/uLoginModel.h"

#include "library/Session.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kwo {
namespace {

using test::FreePort;

class StandIn : public ::testing::Test {
protected:
    void SetUp() override {
        port = FreePort();
        const std::string program = KWO_BINARY_DIR "/stage/tools/kwo-standin";
        const std::string portText = std::to_string(port);
        const std::string fixtures = KWO_SOURCE_DIR "/tools/kwo-standin/fixtures";
        std::vector<char*> argv{const_cast<char*>(program.c_str()),  const_cast<char*>("--port"),
                                const_cast<char*>(portText.c_str()), const_cast<char*>("--fixtures"),
                                const_cast<char*>(fixtures.c_str()), nullptr};
        ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        base = "http://127.0.0.1:" + portText + "/";
        web.SetTimeout(5000);
        // Up once it answers a service.
        for (int i = 0; i < 200; ++i) {
            if (web.Request(base + "TULK_LOGI_002.jt", "POST", "", {}, {}))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        FAIL() << "the stand-in did not come up";
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    TServiceCaller Call() {
        return [this](const std::string& service, std::string_view body, const ServiceOptions& options) {
            return ServiceCall(web, base, service, body, options);
        };
    }
    TServiceReply Send(const std::string& service, const std::string& body, ServiceOptions options = {}) {
        return ServiceCall(web, base, service, body, options);
    }

    test::ScopedSession session;
    test::RecordingDialogs dialogs;
    TWebProtocol web;
    pid_t pid = -1;
    int port = 0;
    std::string base;
};

TEST_F(StandIn, AnswersEveryAccountServiceWithASuccessAndAFailure) {
    // A login that asks for a new password, then the password change.
    EXPECT_EQ(Send(kLoginService, BuildPageLoginRequest("demo", "change7me", "", "")).ErrCode, "E05");
    EXPECT_TRUE(Send(kLoginService, BuildPageLoginRequest("demo", "demo1234", "", "")).Success());
    TPwChangeInput input{"old7pw1", "n7e9w2x", "n7e9w2x"};
    EXPECT_EQ(RunPasswordChange(Call(), "demo", input, gSession, session.Root() + "/k"),
              TPwChangeOutcome::Changed);
    input.Current = "wrong7pw";
    EXPECT_EQ(RunPasswordChange(Call(), "demo", input, gSession, session.Root() + "/k"),
              TPwChangeOutcome::Refused);

    // Find ID and password reset.
    EXPECT_EQ(ReadFoundIds(Send(kIdSearchService, BuildIdSearchRequest("홍길동", {"010", "1234", "5678"}))),
              (std::vector<std::string>{"demo", "demoshop2"}));
    EXPECT_FALSE(
        ReadFoundIds(Send(kIdSearchService, BuildIdSearchRequest("홍길동", {"010", "0000", "0000"}))));
    EXPECT_TRUE(Send(kPwResetService, BuildPwResetRequest("demo", "홍길동", true)).Success());
    EXPECT_FALSE(Send(kPwResetService, BuildPwResetRequest("nobody", "홍길동", true)).Success());

    // Identity check: a refused request, then request, wrong code, resend and the right code.
    TAuthFlow flow;
    TAuthInput in;
    in.Consents = {true, true, true, true};
    in.Name = "홍길동";
    in.Phone = {"010", "1234", "5678"};
    in.Carrier = 0;
    in.BirthDay = "19000101";
    in.Sex = 0;
    EXPECT_FALSE(flow.RequestCode(Call(), in));
    in.BirthDay = "19701122";
    EXPECT_TRUE(flow.RequestCode(Call(), in));
    EXPECT_FALSE(flow.Confirm(Call(), "000000"));
    EXPECT_TRUE(flow.Resend(Call()));
    EXPECT_TRUE(flow.Confirm(Call(), "123456"));
    EXPECT_FALSE(flow.CertResult.GetString("r_CI").empty());

    // Address searches: three pages, nothing found, a failure; districts.
    TAddressPages pages;
    EXPECT_TRUE(pages.Take(Send(kAddressSearchService, BuildAddressSearchRequest("소공로", true))));
    EXPECT_EQ(pages.TotalPages(), 3);
    EXPECT_EQ(pages.Page(2).size(), 1u);
    EXPECT_TRUE(pages.Take(Send(kAddressSearchService, BuildAddressSearchNewRequest("없음", "", "", true))));
    EXPECT_EQ(pages.TotalPages(), 0);
    EXPECT_FALSE(pages.Take(Send(kAddressSearchService, BuildAddressSearchRequest("오류", true))));
    ServiceOptions districts;
    districts.msg = ServiceOptions::Msg::ShowUnlessE000;
    EXPECT_EQ(ReadDistricts(Send(kDistrictListService, BuildDistrictRequest("서울특별시"), districts)).size(),
              25u);
    EXPECT_EQ(ReadDistricts(Send(kDistrictListService, BuildDistrictRequest("경기도"), districts)).front(),
              "고양시 덕양구");
    EXPECT_TRUE(
        ReadDistricts(Send(kDistrictListService, BuildDistrictRequest("세종특별자치시"), districts)).empty());
    EXPECT_TRUE(
        ReadDistricts(Send(kDistrictListService, BuildDistrictRequest("제주특별자치도"), districts)).empty());

    // Withdrawal.
    EXPECT_TRUE(Send(kDropOutService, BuildDropOutRequest("demo", "사용하지 않음")).Success());
    EXPECT_FALSE(Send(kDropOutService, BuildDropOutRequest("demo", "오류")).Success());

    // The terms pages of the identity check.
    ASSERT_TRUE(web.Request(base + "kmcis/kmcisHpAgreePop_noiframe.html", "GET", "", {}, {}));
    EXPECT_NE(web.ResponseText.find("개인정보 이용동의"), std::string::npos);

    // Every message the user sees came from a fixture; none is the reader's error.
    for (const std::string& m : dialogs.Messages())
        EXPECT_EQ(m.find("TJSONObject"), std::string::npos) << m;
}

TEST_F(StandIn, AnswersTheShopsWalkThroughWithASuccessAndAFailure) {
    // The music purchase history, read as its screen reads it: two pages of rows, a failure
    // filter that finds nothing.
    TPagedOptions music;
    music.NoObjIsEmpty = true;
    const TPagedReply first = ReadPagedReply(
        Send(kMusicHistoryService, MusicHistoryRequest("demo", "", "20260901", "20261215", 0)), music);
    ASSERT_TRUE(first.ShowRows());
    EXPECT_EQ(first.Rows.size(), 5u);
    EXPECT_EQ(first.TotalPages, 2);
    for (const TJSONObject& row : first.Rows)
        EXPECT_EQ(MusicHistoryCells(row).size(), 11u);
    EXPECT_EQ(
        ReadPagedReply(Send(kMusicHistoryService, MusicHistoryRequest("demo", "", "20260901", "20261215", 1)),
                       music)
            .Rows.size(),
        2u);
    const TServiceReply none =
        Send(kMusicHistoryService, MusicHistoryRequest("demo", "2", "20260901", "20261215", 0));
    EXPECT_TRUE(ReadPagedReply(none, music).ShowNoData());

    // Coupons: the list of two pages and a user whose list fails; a registration and a use that
    // succeed and fail on the values the README names.
    const TPagedReply coupons = ReadPagedReply(Send(kCouponListService, CouponListRequest("demo", 0)));
    ASSERT_EQ(coupons.Rows.size(), 2u);
    EXPECT_EQ(ReadCouponRow(coupons.Rows[0]).PageCount, 2);
    const TPagedReply second = ReadPagedReply(Send(kCouponListService, CouponListRequest("demo", 1)));
    ASSERT_EQ(second.Rows.size(), 1u);
    const TCouponRow expired = ReadCouponRow(second.Rows[0]);
    const TServiceReply refusedList = Send(kCouponListService, CouponListRequest("owner", 0));
    EXPECT_FALSE(refusedList.Success());
    EXPECT_FALSE(refusedList.Msg.empty());
    EXPECT_TRUE(Send(kCouponRegisterService, CouponRegisterRequest("demo", "TK2026-0009-0001", "1234-5678"))
                    .Success());
    for (auto [number, pin] :
         {std::pair{"0000-0000-0000", "1234-5678"}, std::pair{"TK2026-0009-0001", "0000-0000"}}) {
        const TServiceReply refused =
            Send(kCouponRegisterService, CouponRegisterRequest("demo", number, pin));
        EXPECT_FALSE(refused.Success()) << number << " " << pin;
        EXPECT_FALSE(refused.Msg.empty());
    }
    const TCouponPayment payment{"demo", "010-1234-5678", TCouponService::Package, "홍길동",
                                 "demo@example.com"};
    const TCouponRow usable = ReadCouponRow(coupons.Rows[0]);
    EXPECT_TRUE(
        Send(kCouponPayService, CouponPayRequest(payment, {usable.CouponNo, usable.CouponPinNo})).Success());
    const TServiceReply refusedUse =
        Send(kCouponPayService, CouponPayRequest(payment, {expired.CouponNo, expired.CouponPinNo}));
    EXPECT_FALSE(refusedUse.Success());
    EXPECT_FALSE(refusedUse.Msg.empty());

    // The SMS alerts refuse a member of the sales service only through the affiliated service.
    auto alertsAllowed = [&](const char* id, const char* password) {
        const TLoginReply login = ReadLoginReply(
            Send(kLoginService, BuildPageLoginRequest(id, password, "", "")), LoginSender::Page);
        EXPECT_EQ(login.Outcome, TLoginReply::Succeeded) << id;
        if (!login.UserInfo)
            return true;
        return MaySubscribeSalesAlerts(login.PbizYN.value_or(""), GetEscapedField(*login.UserInfo, "KLV_YN"));
    };
    EXPECT_TRUE(alertsAllowed("demo", "demo1234"));
    EXPECT_FALSE(alertsAllowed("salesshop", "sales7me"));
}

TEST_F(StandIn, AnswersEverySignUpServiceWithASuccessAndAFailure) {
    // The ID check, free and taken.
    EXPECT_TRUE(Send(kIdCheckService, BuildIdCheckRequest("newshop7")).Success());
    EXPECT_FALSE(Send(kIdCheckService, BuildIdCheckRequest("taken7id")).Success());

    // The merchant lookup: two shops, an unknown number offering a new merchant, a failure.
    const TMerchantLookup found =
        ReadMerchantLookup(Send(kMerchantLookupService, BuildMerchantLookupRequest("1234567890")));
    ASSERT_EQ(found.Records.size(), 2u);
    const TMerchantRecord first = ReadMerchantRecord(found.Records[0]);
    const TMerchantRecord second = ReadMerchantRecord(found.Records[1]);
    EXPECT_EQ(first.VmsGbn, "Y");
    EXPECT_EQ(first.RepPhoneNo, "01012345678");
    EXPECT_EQ(second.ShopGbn, "V");
    EXPECT_FALSE(second.RepPhoneNo);
    EXPECT_TRUE(
        ReadMerchantLookup(Send(kMerchantLookupService, BuildMerchantLookupRequest("0000000000"))).OfferNew);
    const TMerchantLookup failed =
        ReadMerchantLookup(Send(kMerchantLookupService, BuildMerchantLookupRequest("9999999999")));
    EXPECT_FALSE(failed.OfferNew);
    EXPECT_TRUE(failed.Records.empty());

    // The sign-up.
    TSignUp signUp;
    signUp.State.CertResult = TJSONObject(R"({"r_CI":"CI","r_certNum":"C"})");
    signUp.State.TakeMerchant(first);
    signUp.Account = {"newshop7", "n7e9w2x!", "n7e9w2x!", {"010", "1234", "5678"}, SplitCompNo(first.CompNo)};
    signUp.Shop = {first.ShopName,
                   first.ZipCode,
                   first.Address1,
                   first.Address2,
                   {"02", "2661", "1234"},
                   "happy@example.com",
                   "",
                   false,
                   0};
    EXPECT_TRUE(Send(kSignUpService, BuildSignUpRequest(signUp)).Success());
    signUp.Shop.Address2 = "오류";
    EXPECT_FALSE(Send(kSignUpService, BuildSignUpRequest(signUp)).Success());

    // The affiliated service: a number from the reply, a number to type, a refused number.
    TJoinVelboBizArgs member = SalesServiceMember(signUp.Account, "10021", "홍길동");
    const TVelboMemberNumber known =
        ReadVelboMemberCheck(Send(kVelboMemberCheckService, BuildVelboMemberCheckRequest(member)));
    EXPECT_EQ(known.Kind, TVelboMemberNumber::FromReply);
    EXPECT_TRUE(RunVelboSignUp(Call(), member, known.MembId, gSession));
    EXPECT_EQ(gSession.PbizYN, "Y");
    member.CompIdx = "10022";
    EXPECT_EQ(ReadVelboMemberCheck(Send(kVelboMemberCheckService, BuildVelboMemberCheckRequest(member))).Kind,
              TVelboMemberNumber::MustType);
    EXPECT_FALSE(RunVelboSignUp(Call(), member, "0000", gSession));

    for (const std::string& m : dialogs.Messages())
        EXPECT_EQ(m.find("TJSONObject"), std::string::npos) << m;
}

} // namespace
} // namespace kwo

namespace kwo {
namespace {

TEST_F(StandIn, TheChargeCancelPageShowsTheOrderItCancels) {
    // A cancellation once came up as the blank purchase page, "결제하기" with no product.
    const std::string page = session.Root() + "/cancel.html";
    ASSERT_TRUE(
        web.Request(base + "pay_cancel.vt", "POST",
                    "reqdata=" + TWebProtocol::URLEncode(R"({"OS_TYPE":"POS","USER_ID":"demo",)"
                                                         R"("OID":"OID202612120001","CANCEL_TYPE":"LMS"})"),
                    page));
    std::ifstream in(page);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("<dd>OID202612120001</dd>"), std::string::npos) << html;
    EXPECT_NE(html.find("pgreturn://1001'\">취소하기"), std::string::npos);
    EXPECT_EQ(html.find("결제하기"), std::string::npos);
}

} // namespace
} // namespace kwo

namespace kwo {
namespace {

TEST_F(StandIn, TakesAnMmsWithAFullSizePictureAndAnImportOfThousandsOfCustomers) {
    // An MMS with the largest picture it takes, to a few hundred recipients: a body of about 700 KB.
    std::string picture = "\xFF\xD8\xFF\xE0";
    for (std::size_t i = picture.size(); i < static_cast<std::size_t>(kMmsPictureLimit); ++i)
        picture.push_back(static_cast<char>((i * 7919) % 251));
    TLmsSendInput mms;
    mms.UserId = "demo";
    mms.Subject = "(광고)데모상점 ";
    mms.Body = "이번 주말 전 품목 할인";
    mms.AttachPath = "/home/shop/매장 사진.jpg";
    mms.AttachData = Base64Encode(picture);
    mms.SenderPhone = "0212345678";
    for (int i = 0; i < 300; ++i)
        mms.Recipients.push_back("0105555" + std::to_string(1000 + i));
    mms.Count = std::to_string(mms.Recipients.size());
    const std::string body = SendRequest(mms);
    ASSERT_GT(body.size(), 680000u);
    EXPECT_TRUE(Send(kMessageSendService, body).Success());

    // A workbook of three thousand customers, imported in one request.
    std::vector<TExcelCustomer> customers;
    for (int i = 0; i < 3000; ++i)
        customers.push_back({"010" + std::to_string(20000000 + i), "고객 " + std::to_string(i), "", "",
                             "단골 손님", i % 2 ? "M" : "F"});
    EXPECT_TRUE(Send(kCustomerAddService, ExcelUploadRequest("demo", "101", customers)).Success());

    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{});
}

} // namespace
} // namespace kwo
