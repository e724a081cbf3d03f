#pragma once
// The object model the kit's controls share: an Owner that frees and skins what it owns (distinct
// from the Qt parent a control is drawn on), a loading phase during which a form sets properties
// whose side effects wait for its end, interfaces looked up by GUID, and the published object
// properties the skin application walks. Plain C++: the drawing classes build on it.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kwo {

class TObject {
public:
    virtual ~TObject() = default;
    // Fills `obj` with the interface `iid` when this object implements it.
    virtual bool GetInterface(const struct TGUID& iid, void** obj);
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A GUID as the interfaces of the kit are identified by it.
struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};

    friend constexpr bool operator==(const TGUID& a, const TGUID& b) {
        if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.D4[i] != b.D4[i])
                return false;
        return true;
    }

    // "{7A4945CA-4711-4549-B049-178FF51F818E}"; a malformed text fails to compile where constexpr.
    static constexpr TGUID Parse(std::string_view s) {
        auto hex = [](char c) -> uint32_t {
            if (c >= '0' && c <= '9')
                return uint32_t(c - '0');
            if (c >= 'A' && c <= 'F')
                return uint32_t(c - 'A' + 10);
            if (c >= 'a' && c <= 'f')
                return uint32_t(c - 'a' + 10);
            throw "bad GUID digit";
        };
        if (s.size() != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' ||
            s[24] != '-')
            throw "bad GUID";
        auto num = [&](int from, int digits) {
            uint32_t v = 0;
            for (int i = 0; i < digits; ++i)
                v = v * 16 + hex(s[size_t(from + i)]);
            return v;
        };
        TGUID g;
        g.D1 = num(1, 8);
        g.D2 = uint16_t(num(10, 4));
        g.D3 = uint16_t(num(15, 4));
        g.D4[0] = uint8_t(num(20, 2));
        g.D4[1] = uint8_t(num(22, 2));
        for (int i = 0; i < 6; ++i)
            g.D4[2 + i] = uint8_t(num(25 + 2 * i, 2));
        return g;
    }
};

inline constexpr int32_t S_OK = 0;
inline constexpr int32_t E_NOINTERFACE = int32_t(0x80004002u);

// The root of every interface of the kit. Reference counting is off throughout the kit: objects
// live exactly as long as their owner, so _AddRef and _Release answer -1 and free nothing.
class IInterface {
public:
    virtual int32_t QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual int32_t _AddRef() = 0;
    virtual int32_t _Release() = 0;

protected:
    ~IInterface() = default;
};

// The IUnknown part for an object whose interfaces are answered by its GetInterface.
#define KWO_NO_REFCOUNT_IINTERFACE                                                                           \
    int32_t QueryInterface(const ::kwo::TGUID& iid, void** obj) override {                                   \
        return GetInterface(iid, obj) ? ::kwo::S_OK : ::kwo::E_NOINTERFACE;                                  \
    }                                                                                                        \
    int32_t _AddRef() override {                                                                             \
        return -1;                                                                                           \
    }                                                                                                        \
    int32_t _Release() override {                                                                            \
        return -1;                                                                                           \
    }

inline constexpr TGUID IID_IInterface = TGUID::Parse("{00000000-0000-0000-C000-000000000046}");

// True (and the interface in `obj`) when `instance` answers `iid`.
bool Supports(TObject* instance, const TGUID& iid, void** obj);
// Typed form for interfaces that declare `static constexpr TGUID IID`.
template <class I> I* Supports(TObject* instance) {
    void* p = nullptr;
    return Supports(instance, I::IID, &p) ? static_cast<I*>(p) : nullptr;
}

// A Pascal-style set over a small enumeration.
template <class E> class TSet {
    static_assert(std::is_enum_v<E>);

public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items) {
        for (E e : items)
            Include(e);
    }
    constexpr bool Contains(E e) const { return (FBits >> Bit(e)) & 1u; }
    constexpr void Include(E e) { FBits |= (uint64_t(1) << Bit(e)); }
    constexpr void Exclude(E e) { FBits &= ~(uint64_t(1) << Bit(e)); }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr uint64_t Bits() const { return FBits; }
    friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }

private:
    static constexpr unsigned Bit(E e) { return unsigned(e); }
    uint64_t FBits = 0;
};

// Stores `value` in `field` when it differs; true when it did, so a write accessor can go on to
// repaint or fire its change event only for a real change.
template <class T, class U> bool SetField(T& field, U&& value) {
    if (field == value)
        return false;
    field = std::forward<U>(value);
    return true;
}

class TPersistent : public TObject {
public:
    // Copies `Source` into this object; the base accepts nothing.
    virtual void Assign(const TPersistent& Source);
};

class TComponent;

// An object-typed published property, as the skin application sees it: its name, its declared
// type name (which picks the handler) and the object itself.
struct TPublishedObject {
    std::string Name;
    std::string TypeName;
    TPersistent* Object = nullptr;
};

enum class TComponentStateItem { csLoading, csDestroying };
using TComponentState = TSet<TComponentStateItem>;

// Owner of components: frees them and is what ApplySkin walks. This is not the Qt parent a
// control is drawn on: a screen owns the buttons it puts on a panel, and a page bar owns its own.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(size_t(Index)); }
    // Index in the owner's list, -1 without owner.
    int ComponentIndex() const;

    const std::string& Name() const { return FName; }
    virtual void SetName(const std::string& Value);
    // A number the form gives the component for its own use (button groups, menu indexes).
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    // The owned component of that name (compared without case), or nullptr.
    TComponent* FindComponent(std::string_view AName) const;

    TComponentState ComponentState() const { return FComponentState; }
    bool IsLoading() const { return FComponentState.Contains(TComponentStateItem::csLoading); }
    bool IsDestroying() const { return FComponentState.Contains(TComponentStateItem::csDestroying); }

    // The loading phase of a form built in code: between BeginLoading and EndLoading this
    // component and every component it owns (also those created meanwhile) are loading; at the end
    // each owned component, in ownership order, and then this one leaves the state and runs Loaded.
    void BeginLoading();
    void EndLoading();

    // The object-typed published properties, inherited ones first.
    std::vector<TPublishedObject> PublishedObjects();
    // The published object property of that name (compared without case), or nullptr.
    TPersistent* GetObjectProp(std::string_view PropName);

protected:
    // Runs once when the loading phase ends; overriders call the inherited one first.
    virtual void Loaded();
    // Appends this class's object-typed published properties after the inherited ones.
    virtual void DefinePublishedObjects(std::vector<TPublishedObject>& List);
    // Frees the owned components; a QWidget-based component calls it from its own destructor so
    // what it owns goes while the widget is still whole.
    void DestroyComponents();

private:
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::string FName;
    int FTag = 0;
    TComponentState FComponentState;
    int FLoadingDepth = 0;
};

// Brackets the building of a form: properties set inside take their loading-time meaning and
// Loaded runs for every component at the end of the scope.
class TLoadingScope {
public:
    explicit TLoadingScope(TComponent* AComponent) : FComponent(AComponent) { FComponent->BeginLoading(); }
    ~TLoadingScope() { FComponent->EndLoading(); }
    TLoadingScope(const TLoadingScope&) = delete;
    TLoadingScope& operator=(const TLoadingScope&) = delete;

private:
    TComponent* FComponent;
};

// ASCII case-insensitive comparison, as resource and component names are matched.
bool SameText(std::string_view a, std::string_view b);

} // namespace kwo
