/*
 * Reads skin resources by type and code from a resource module and turns them into pictures,
 * image-list entries, text, colours and fonts. Every loader goes through Resource, which finds
 * nothing for a null module or an empty code, so a missing skin leaves its target as it was. A
 * module can be read ahead on another thread by PreloadSkinModule and collected by LoadSkinModule,
 * and a TDeferSkinDecoding scope makes picture loads on its thread use deferred decoding.
 */
#include "controls/ResourceLib.h"

#include "library/Lib.CP949.h"

#include <future>
#include <mutex>

namespace kwo {

namespace {

// Per thread, so a scope on one thread never defers decoding on another; a count rather than a
// flag, so nested scopes end correctly.
thread_local int gDeferDepth = 0;

std::optional<std::string_view> Resource(HMODULE Module, const std::string& Code, const char* Type) {
    // No module: the program's own resources, which carry no skin.
    if (Module == nullptr || Code.empty())
        return std::nullopt;
    return Module->Find(Type, Code);
}

bool LoadInto(HMODULE Module, const std::string& Code, const char* Type, TGraphicKind Kind,
              TPicture* Target) {
    auto data = Resource(Module, Code, Type);
    if (!data || Target == nullptr)
        return false;
    // Decode first so a damaged resource leaves the target untouched.
    TPicture decoded;
    const bool read = TDeferSkinDecoding::Active() ? decoded.LoadFromDataDeferred(std::string(*data), Kind)
                                                   : decoded.LoadFromData(std::string(*data), Kind);
    if (!read)
        return false;
    decoded.SetTransparent(Target->Transparent());
    Target->Assign(decoded);
    return true;
}

bool LoadInto(HMODULE Module, const std::string& Code, const char* Type, TGraphicKind Kind,
              TImageList* Target) {
    auto data = Resource(Module, Code, Type);
    if (!data || Target == nullptr)
        return false;
    TPicture decoded;
    if (!decoded.LoadFromData(std::string(*data), Kind))
        return false;
    // Each call appends one image and replaces none.
    Target->Add(decoded.DrawImage());
    return true;
}

// Pascal's Copy: 1-based, clipped to the text.
std::string Copy(const std::string& s, long index, long count) {
    // Copy("abcdef", 5, 10) gives "ef"; an index past the end gives an empty string, and substr
    // clips the count.
    if (index < 1)
        index = 1;
    if (count <= 0 || index > long(s.size()))
        return {};
    return s.substr(size_t(index - 1), size_t(count));
}

int StrToInt(const std::string& s) {
    // Decimal with an optional sign, or "$" hexadecimal, surrounding spaces allowed, as the
    // original's conversion accepted them.
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    while (n > i && s[n - 1] == ' ')
        --n;
    bool neg = false;
    // The sign comes before "$", so "-$10" gives -16.
    if (i < n && (s[i] == '-' || s[i] == '+'))
        neg = s[i++] == '-';
    bool hex = false;
    if (i < n && s[i] == '$') {
        hex = true;
        ++i;
    }
    if (i >= n)
        throw EConvertError("'" + s + "' is not a valid integer value");
    int64_t v = 0;
    for (; i < n; ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            throw EConvertError("'" + s + "' is not a valid integer value");
        v = v * (hex ? 16 : 10) + d;
        // Anything above 32 bits fails; hexadecimal keeps all 32 bits, so "$FFFFFFFF" gives -1,
        // while decimal stops at 2147483647, or 2147483648 with a minus sign.
        if (v > 0xFFFFFFFFll)
            throw EConvertError("'" + s + "' is not a valid integer value");
    }
    if (!hex && v > 0x7FFFFFFFll + (neg ? 1 : 0))
        throw EConvertError("'" + s + "' is not a valid integer value");
    return neg ? int(-v) : int(uint32_t(v));
}

std::string LastChars(const std::string& s, size_t n) {
    return s.size() <= n ? s : s.substr(s.size() - n);
}

// The FONTS text split into fields: bars and line breaks end a field, spaces at a field's start
// are skipped, empty fields dropped, and a quoted part may hold a bar.
std::vector<std::string> FontFields(const std::string& text) {
    std::vector<std::string> fields;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        // For example 0|"a|b"|'it''s' gives the fields 0, a|b and it's; text after a closing quote
        // up to the bar is appended to the same field.
        while (i < n && text[i] == ' ')
            ++i;
        std::string field;
        if (i < n && (text[i] == '"' || text[i] == '\'')) {
            const char q = text[i++];
            while (i < n) {
                if (text[i] == q) {
                    if (i + 1 < n && text[i + 1] == q) { // a doubled quote stands for itself
                        field += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        }
        while (i < n && text[i] != '|' && text[i] != '\r' && text[i] != '\n')
            field += text[i++];
        if (i < n)
            ++i;
        if (!field.empty())
            fields.push_back(field);
    }
    return fields;
}

} // namespace

TDeferSkinDecoding::TDeferSkinDecoding() {
    ++gDeferDepth;
}
TDeferSkinDecoding::~TDeferSkinDecoding() {
    --gDeferDepth;
}
bool TDeferSkinDecoding::Active() {
    return gDeferDepth > 0;
}

namespace {
struct TSkinPreload {
    std::mutex Lock;
    std::string Path;
    std::future<std::shared_ptr<TResourceModule>> Module;
};
TSkinPreload& SkinPreload() {
    static TSkinPreload preload;
    return preload;
}
} // namespace

void PreloadSkinModule(const std::string& Path) {
    TSkinPreload& preload = SkinPreload();
    std::lock_guard lock(preload.Lock);
    preload.Path = Path;
    // Assigning releases the previous future; a future from std::async waits for its task when
    // released, so a preload started before the last one finishes waits for it while holding the
    // lock.
    preload.Module = std::async(std::launch::async, [Path] { return TResourceModule::FromFile(Path); });
}

std::shared_ptr<void> LoadSkinModule(const std::string& Path) {
    TSkinPreload& preload = SkinPreload();
    std::unique_lock lock(preload.Lock);
    // Only a preload of the same path is used; any other path, or a second load, reads the file
    // now on the calling thread.
    if (preload.Module.valid() && preload.Path == Path) {
        // Taken once: a later load of the same path reads the file as it is then.
        auto module = std::move(preload.Module);
        lock.unlock();
        // get() waits for the preload to finish; the lock is released first so other callers need
        // not wait with it.
        return module.get();
    }
    lock.unlock();
    return TResourceModule::FromFile(Path);
}

bool LoadSkinJpg(HMODULE M, const std::string& C, TPicture* T) {
    return LoadInto(M, C, "JPG", TGraphicKind::Jpeg, T);
}
bool LoadSkinGif(HMODULE M, const std::string& C, TPicture* T) {
    return LoadInto(M, C, "GIF", TGraphicKind::Gif, T);
}
bool LoadSkinBmp(HMODULE M, const std::string& C, TPicture* T) {
    return LoadInto(M, C, "BMP", TGraphicKind::Bitmap, T);
}
bool LoadSkinPng(HMODULE M, const std::string& C, TPicture* T) {
    return LoadInto(M, C, "PNG", TGraphicKind::Png, T);
}
bool LoadSkinIcon(HMODULE M, const std::string& C, TPicture* T) {
    return LoadInto(M, C, "ICO", TGraphicKind::Icon, T);
}
bool LoadSkinJpg(HMODULE M, const std::string& C, TImageList* T) {
    return LoadInto(M, C, "JPG", TGraphicKind::Jpeg, T);
}
bool LoadSkinGif(HMODULE M, const std::string& C, TImageList* T) {
    return LoadInto(M, C, "GIF", TGraphicKind::Gif, T);
}
bool LoadSkinBmp(HMODULE M, const std::string& C, TImageList* T) {
    return LoadInto(M, C, "BMP", TGraphicKind::Bitmap, T);
}
bool LoadSkinPng(HMODULE M, const std::string& C, TImageList* T) {
    return LoadInto(M, C, "PNG", TGraphicKind::Png, T);
}
bool LoadSkinIcon(HMODULE M, const std::string& C, TImageList* T) {
    LoadInto(M, C, "ICO", TGraphicKind::Icon, T);
    return false;
}

bool LoadSkinPicture(HMODULE Module, const std::string& Code, TPicture* Target) {
    // A form re-applies its skin several times while it starts (after the menus, after the panel
    // layout, after each login-button swap); a picture already decoded from this very module and
    // code is kept instead of being decoded again.
    if (Module != nullptr && Target != nullptr && Target->IsFromSkin(Module->Serial(), Code))
        return true;
    bool loaded = false;
    // The first type that holds the code decides, even when its data cannot be decoded.
    if (Resource(Module, Code, "JPG"))
        loaded = LoadSkinJpg(Module, Code, Target);
    else if (Resource(Module, Code, "GIF"))
        loaded = LoadSkinGif(Module, Code, Target);
    else if (Resource(Module, Code, "BMP"))
        loaded = LoadSkinBmp(Module, Code, Target);
    else if (Resource(Module, Code, "PNG"))
        loaded = LoadSkinPng(Module, Code, Target);
    else if (Resource(Module, Code, "ICO"))
        loaded = LoadSkinIcon(Module, Code, Target);
    // loaded implies a module, since Resource finds nothing without one, so Serial() is only
    // reached with a module.
    if (loaded && Target != nullptr)
        Target->SetSkinSource(Module->Serial(), Code);
    return loaded;
}

std::string LoadSkinText(HMODULE Module, const std::string& Code, const std::string& ResType) {
    auto data = Resource(Module, Code, ResType.c_str());
    if (!data)
        return {};
    // The resource text is CP949 and comes back as UTF-8; a missing resource gives an empty
    // string.
    return Cp949ToUtf8(*data);
}

TColor HexRGBToColor(const std::string& Text) {
    std::string t = Text;
    // A text of any other length loses its first two characters; red and green are then read from
    // its start and blue from its last two characters.
    if (t.size() != 6)
        t = Copy(t, 3, long(t.size()));
    const std::string rr = Copy(t, 1, 2), gg = Copy(t, 3, 2), bb = Copy(t, long(t.size()) - 1, 2);
    // The pairs are reordered into $00BBGGRR: "FF8000" gives the colour $000080FF. Text that is
    // not hexadecimal raises EConvertError from StrToInt.
    return TColor(StrToInt("$00" + bb + gg + rr));
}

TColor SkinColorFromText(const std::string& Text) {
    // Only the last six characters count, so any prefix before the RRGGBB is dropped.
    return HexRGBToColor(LastChars(Text, 6));
}

TColor LoadSkinColor(HMODULE Module, const std::string& Code) {
    return SkinColorFromText(LoadSkinText(Module, Code, "COLOR"));
}

TFontStyles FontStyleFromFlags(const std::string& Text) {
    TFontStyles s;
    const TFontStyle order[] = {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline,
                                TFontStyle::fsStrikeOut};
    // "1000" gives bold only; a text shorter than four characters turns on each style it has no
    // character for.
    for (size_t i = 0; i < 4; ++i)
        if (i >= Text.size() || Text[i] != '0')
            s.Include(order[i]);
    return s;
}

std::unique_ptr<TFont> LoadSkinFont(HMODULE Module, const std::string& Code) {
    return SkinFontFromText(LoadSkinText(Module, Code, "FONTS"));
}

std::unique_ptr<TFont> SkinFontFromText(const std::string& Text) {
    auto font = std::make_unique<TFont>();
    const std::vector<std::string> f = FontFields(Text);
    // Anything but exactly six fields with a seven-character colour field yields a default TFont;
    // the colour is read from that field's last six characters.
    if (f.size() != 6 || f[1].size() != 7)
        return font;
    // Charset, pitch and size go through StrToInt, so a non-numeric field raises EConvertError and
    // no font is returned.
    font->SetCharset(StrToInt(f[0]));
    font->SetColor(HexRGBToColor(LastChars(f[1], 6)));
    font->SetName(f[2]);
    const int pitch = StrToInt(f[3]);
    font->SetPitch(pitch == 1   ? TFontPitch::fpVariable
                   : pitch == 2 ? TFontPitch::fpFixed
                                : TFontPitch::fpDefault);
    font->SetSize(StrToInt(f[4]));
    font->SetStyle(FontStyleFromFlags(f[5]));
    return font;
}

} // namespace kwo
