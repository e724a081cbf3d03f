#include "shell/core/ShellServices.h"

#include "library/Lib.CP949.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.Requests.h"
#include "library/Session.h"
#include "library/crypto/Lib.Crypt.h"

namespace kwo {

TShellServices DefaultShellServices() {
    TShellServices s;
    // On the session's clients, which the short forms check are there.
    s.SendUsageLog = [](const std::string& code) { SendUsageLog(code); };
    s.CheckPasswordCycle = [](const std::string& id, const std::string& password) {
        return CheckPasswordCycle(id, password);
    };
    s.EncryptDirectRun = [](const std::string& text) {
        // The page deciphers ANSI text; the cipher takes the key setting's first 16 characters.
        std::string sealed;
        if (EncryptData(cmSeedCount, Utf8ToCp949(text), sealed, SettingValue(kSettingDirectRunKey)) != crOk)
            return std::string();
        return sealed;
    };
    s.URLEncode = [](const std::string& text) { return TWebProtocol::URLEncode(text); };
    return s;
}

} // namespace kwo
