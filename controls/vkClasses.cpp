/*
 * Implements the runtime side of the component model: ownership lists, lookup of names and
 * properties, and the nested loading phase. A component joins its owner's list when it is
 * constructed and leaves it when it is destroyed. DestroyComponents empties the list from its end.
 * BeginLoading and EndLoading keep a depth count, so only the outermost pair marks the owned
 * components and runs their Loaded.
 */
#include "controls/vkClasses.h"

#include <algorithm>

namespace kwo {

// The base answers no interface; a class that implements interfaces overrides this to fill obj.
bool TObject::GetInterface(const TGUID& iid, void** obj) {
    *obj = nullptr;
    return false;
}

// obj is cleared first, so a false result never leaves an earlier pointer behind. A null instance
// counts as not supported, and so does an override that returns true but leaves obj null.
bool Supports(TObject* instance, const TGUID& iid, void** obj) {
    *obj = nullptr;
    return instance != nullptr && instance->GetInterface(iid, obj) && *obj != nullptr;
}

void TPersistent::Assign(const TPersistent&) {}

// Folds only ASCII a-z to upper case. Bytes of 0x80 and above, such as those of UTF-8 text, must
// match exactly.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner != nullptr) {
        AOwner->InsertComponent(this);
        // A component created while its form is being built joins the loading phase.
        if (AOwner->IsLoading())
            FComponentState.Include(TComponentStateItem::csLoading);
    }
}

TComponent::~TComponent() {
    FComponentState.Include(TComponentStateItem::csDestroying);
    DestroyComponents();
    if (FOwner != nullptr)
        FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
    // Last first, as owned components may refer to earlier ones; each removes itself on the way.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // Removing the child before deleting it clears the child's FOwner, so the child's own
        // destructor does not search this list again.
        RemoveComponent(c);
        delete c;
    }
}

void TComponent::InsertComponent(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end())
        FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

int TComponent::ComponentIndex() const {
    if (FOwner == nullptr)
        return -1;
    auto it = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
    return it == FOwner->FComponents.end() ? -1 : int(it - FOwner->FComponents.begin());
}

void TComponent::SetName(const std::string& Value) {
    FName = Value;
}

// An empty name finds nothing, even when some owned components have no name.
TComponent* TComponent::FindComponent(std::string_view AName) const {
    if (AName.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName))
            return c;
    return nullptr;
}

void TComponent::BeginLoading() {
    // Nested calls are only counted, so the components are marked once, by the outermost call.
    if (FLoadingDepth++ > 0)
        return;
    FComponentState.Include(TComponentStateItem::csLoading);
    for (TComponent* c : FComponents)
        c->FComponentState.Include(TComponentStateItem::csLoading);
}

void TComponent::EndLoading() {
    // An EndLoading with no matching BeginLoading is ignored while the depth is 0. Inner calls
    // only count down.
    if (FLoadingDepth == 0 || --FLoadingDepth > 0)
        return;
    // Loaded may create or free components: walk a copy and skip any that went meanwhile.
    std::vector<TComponent*> loading = FComponents;
    for (TComponent* c : loading) {
        if (std::find(FComponents.begin(), FComponents.end(), c) == FComponents.end())
            continue;
        // Skips components that have already left the loading state, so none of them gets Loaded
        // twice.
        if (!c->IsLoading())
            continue;
        c->FComponentState.Exclude(TComponentStateItem::csLoading);
        c->Loaded();
    }
    FComponentState.Exclude(TComponentStateItem::csLoading);
    Loaded();
}

void TComponent::Loaded() {}

void TComponent::DefinePublishedObjects(std::vector<TPublishedObject>&) {}

std::vector<TPublishedObject> TComponent::PublishedObjects() {
    std::vector<TPublishedObject> list;
    DefinePublishedObjects(list);
    return list;
}

// The list is rebuilt through the virtual DefinePublishedObjects on every call. The first matching
// name wins, so an inherited property hides a later one of the same name.
TPersistent* TComponent::GetObjectProp(std::string_view PropName) {
    for (const TPublishedObject& p : PublishedObjects())
        if (SameText(p.Name, PropName))
            return p.Object;
    return nullptr;
}

} // namespace kwo
