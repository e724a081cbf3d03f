/*
 * Turns the withdrawal memo into the reason that is counted, checked and sent, and clears what a
 * finished withdrawal leaves behind. DropOutReason is the one normaliser: the counter, the check
 * and the request body all go through it, so the count shown and the check agree on the same text.
 * ForgetWithdrawnMember clears the shell state, the session's member fields, the back-office
 * registry values and the saved login's id and password.
 */
#include "shell/account/uDropOut.Model.h"

#include "library/Lib.CP949.h"
#include "library/Lib.Service.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/core/ShellState.h"

namespace kwo {

std::string DropOutReason(const std::string& memo) {
    std::string noBreaks;
    noBreaks.reserve(memo.size());
    for (std::size_t i = 0; i < memo.size(); ++i) {
        // A CR LF pair is dropped as one unit by skipping its LF; a lone CR is not a break here
        // and is kept as a character.
        if (memo[i] == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n') {
            ++i;
            continue;
        }
        // The edit's own line breaks are single LFs.
        if (memo[i] == '\n')
            continue;
        noBreaks.push_back(memo[i]);
    }
    // Spaces go in a second pass, after the breaks: "a b\r\nc" becomes "abc".
    std::string reason;
    reason.reserve(noBreaks.size());
    for (char c : noBreaks)
        if (c != ' ')
            reason.push_back(c);
    return reason;
}

TDropOutCounter CountDropOutReason(const std::string& memo) {
    TDropOutCounter counter;
    // Counted in CP949 bytes of the normalised reason: 100 Korean syllables give 200 bytes and
    // Left 0, while 101 give 202 bytes, Left -2 and Over.
    counter.Left = kDropOutReasonLimit - static_cast<int>(Cp949Length(DropOutReason(memo)));
    counter.Over = counter.Left < 0;
    return counter;
}

std::string CheckDropOutReason(const std::string& memo) {
    const std::string reason = DropOutReason(memo);
    // A memo holding only spaces and line breaks normalises to empty and is refused here.
    if (reason.empty())
        return "탈퇴사유를 입력 하여 주십시오.";
    if (Cp949Length(reason) > static_cast<std::size_t>(kDropOutReasonLimit))
        return "입력 할수 있는 최대 글자수는 200자 입니다.";
    return {};
}

std::string BuildDropOutRequest(const std::string& userId, const std::string& memo) {
    return FormatRequest(R"({"USER_ID":"%s","BREAK_MEMO":"%s"})", {userId, DropOutReason(memo)});
}

void ForgetWithdrawnMember(TShellState* shell, TSession& session) {
    if (shell) {
        shell->PosData.clear();
        shell->IsLogin = false;
        shell->PendingAction = paNone;
        shell->PendingMenu.reset();
    }
    session.LoginId.clear();
    session.LoginPassword.clear();
    session.UserName.clear();
    session.MembId.clear();
    session.KlvYN.clear();
    session.PbizYN.clear();
    session.SedaYN.clear();
    session.CctvGbn.clear();
    session.MusicYN.clear();
    session.TransPath.clear();
    // The live and the stored flag both go false in one assignment.
    session.HxpYN = session.HxpYNStored = false;

    // The back office the login switched on for this member.
    RegWriteString("SOFTWARE", "KWO", "HXP_YN", "N");
    for (const char* name : {"BOS_IP", "BOS_PORT"}) {
        try {
            session.Registry.DeleteValue(RegistryHive::LocalMachine, "SOFTWARE\\KWO", name);
        } catch (...) {
            // a refused delete leaves a value nobody reads while HXP_YN is "N"
        }
    }

    if (session.Settings) {
        const std::string name = ResourceString(IDS_SETTING_AUTOINFO);
        // Only an entry that exists and is an object is rewritten and saved; otherwise the
        // settings file is left untouched.
        if (const JsonValue* v = session.Settings->Opt(name); v && v->is_object()) {
            TJSONObject info = session.Settings->GetJSONObject(name);
            info.Remove("passwd");
            info.Remove("id");
            // autoLogin is set to 0 only where the key exists, so no key is added.
            if (info.Has("autoLogin"))
                info.Put("autoLogin", 0);
            session.Settings->Put(name, info);
            session.Settings->Save();
        }
    }
}

} // namespace kwo
