#include "services/cctv/uCCTVConfig.h"

#include "messaging/shop/uProductList.h"

#include "library/Lib.CP949.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"
#include "platform/SafeSave.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kwo {

namespace {

constexpr const char* kCommon = "Common";
constexpr const char* kScreenType = "ScreenType";
constexpr const char* kSettings = "Settings";
constexpr std::string_view kKeyPrefix = "Settings";

// The running number of a key "Settings0012", or -1 when the rest is no decimal number.
long long KeyNumber(const std::string& key) {
    const std::string name = TrimText(key);
    if (name.size() <= kKeyPrefix.size())
        return -1;
    const std::string digits = name.substr(kKeyPrefix.size());
    if (digits.size() > 9)
        return -1;
    for (char c : digits)
        if (c < '0' || c > '9')
            return -1;
    return std::stoll(digits);
}

// An ini file is text: no zero bytes, and bytes that read back the same through the ANSI code page.
bool LooksDamaged(const std::string& fileName) {
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes))
        return false;
    if (bytes.find('\0') != std::string::npos)
        return true;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        return false;
    return Utf8ToCp949(Cp949ToUtf8(bytes)) != bytes;
}

std::unique_ptr<TCCTVConfig>& TheInstance() {
    static std::unique_ptr<TCCTVConfig> instance;
    return instance;
}

} // namespace

TCCTVConfig::TCCTVConfig(std::string fileName) : Ini(fileName) {
    if (LooksDamaged(fileName)) {
        Damaged = true;
        Ini.Clear();
    }
}

std::string TCCTVConfig::DefaultFileName() {
    return gSession.DataDir + "CCTV.ini";
}

TCCTVConfig& TCCTVConfig::Instance() {
    std::unique_ptr<TCCTVConfig>& instance = TheInstance();
    const std::string name = DefaultFileName();
    if (!instance || instance->FileName() != name)
        instance = std::make_unique<TCCTVConfig>(name);
    return *instance;
}

int TCCTVConfig::GetScreenType() const {
    return Ini.ReadInteger(kCommon, kScreenType, stNone);
}

void TCCTVConfig::SetScreenType(int value) {
    Ini.WriteInteger(kCommon, kScreenType, value);
    Save();
}

int TCCTVConfig::GetSettingCount() const {
    return int(Ini.ReadSection(kSettings).size());
}

bool TCCTVConfig::CanStoreField(std::string_view field) {
    if (field.empty() || field.front() == ' ' || field.back() == ' ')
        return false;
    for (char c : field)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '|' || c == '"' || c == '\'')
            return false;
    return Cp949ToUtf8(Utf8ToCp949(field)) == field;
}

bool TCCTVConfig::AddSetting(const std::string& pos, const std::string& channel, const std::string& camera,
                             const std::string& vec) {
    for (const std::string* field : {&pos, &channel, &camera, &vec})
        if (!CanStoreField(*field))
            return false;
    const std::vector<std::string> keys = Ini.ReadSection(kSettings);
    long long number = 0;
    if (!keys.empty()) {
        long long last = KeyNumber(keys.back());
        if (last < 0) {
            // A hand-edited last key without a number: number after the highest key that has one,
            // so no assignment is refused and none is overwritten.
            for (const std::string& key : keys)
                last = std::max(last, KeyNumber(key));
        }
        number = last + 1;
    }
    char key[32];
    std::snprintf(key, sizeof key, "Settings%.4lld", number);
    Ini.WriteString(kSettings, key, pos + "|" + channel + "|" + camera + "|" + vec);
    Save();
    return true;
}

std::string TCCTVConfig::GetSettingField(int index, int field) const {
    const std::vector<std::string> keys = Ini.ReadSection(kSettings);
    if (index < 0 || size_t(index) >= keys.size())
        return {};
    const std::string value = TrimText(Ini.ReadString(kSettings, keys[size_t(index)]));
    if (value.empty())
        return {};
    // Split as the package memos are: at "|" and line breaks, quoted text kept whole, empty pieces
    // dropped (a value with two bars in a row reads its later fields one place early, as files
    // written before have always read).
    const std::vector<std::string> pieces = MemoPieces(value);
    if (field < 0 || size_t(field) >= pieces.size())
        return {};
    return TrimText(pieces[size_t(field)]);
}

int TCCTVConfig::DeleteSetting(int index) {
    const std::vector<std::string> keys = Ini.ReadSection(kSettings);
    if (index < 0 || size_t(index) >= keys.size())
        return -1;
    Ini.DeleteKey(kSettings, keys[size_t(index)]);
    Save();
    return int(keys.size()) - 1;
}

int TCCTVConfig::DeleteSettingsOfVec(const std::string& vec) {
    const std::string wanted = TrimText(vec);
    int deleted = 0;
    for (int i = GetSettingCount() - 1; i >= 0; --i) {
        if (GetSettingVec(i) != wanted)
            continue;
        Ini.DeleteKey(kSettings, Ini.ReadSection(kSettings)[size_t(i)]);
        ++deleted;
    }
    if (deleted > 0)
        Save();
    return deleted;
}

void TCCTVConfig::Save() {
    if (Damaged && !DamagedKept) {
        // The damaged file is the user's only copy of what was there: keep it before replacing it,
        // saved as every file is (whatever stands at the backup's name is replaced, never written
        // through).
        if (!SafeSaveCopy(FileName(), FileName() + ".damaged"))
            throw EFCreateError("Cannot create file \"" + FileName() + ".damaged\". " + std::strerror(errno));
        DamagedKept = true;
    }
    Ini.UpdateFile();
}

} // namespace kwo
