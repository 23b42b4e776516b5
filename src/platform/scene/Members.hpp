#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ff {

class FieldList;

/// The callable methods of a component by name (each `void name()`), as
/// declared with FF_METHOD.
class MethodList {
public:
    void Add(std::string name, std::function<void()> call) { methods_.emplace_back(std::move(name), std::move(call)); }
    /// The method called `name`, or an empty function.
    std::function<void()> Find(std::string_view name) const {
        for (const auto& [n, call] : methods_)
            if (n == name) return call;
        return {};
    }
    const std::vector<std::pair<std::string, std::function<void()>>>& Methods() const { return methods_; }

private:
    std::vector<std::pair<std::string, std::function<void()>>> methods_;
};

/// The machinery behind FF_FIELD and FF_METHOD: each declaration takes the
/// next index of its class, found by overload resolution over the indices
/// declared before it, and adds one `FfMember(Slot<index>, Visitor&)`; a walk
/// calls them all in declaration order.
namespace members {

/// Rank<N> converts to every Rank<M> with M <= N and prefers the largest.
template <int N>
struct Rank : Rank<N - 1> {};
template <>
struct Rank<0> {};
template <int N>
struct Count {
    static constexpr int value = N;
};
template <int N>
struct Slot {};
/// Fields, read-only values and methods of one class, at most.
inline constexpr int kMaxMembers = 255;

/// What a walk over a class's declared members fills (either may be null).
struct Visitor {
    FieldList* fields = nullptr;
    MethodList* methods = nullptr;
};

/// A key per type that needs no complete type: its address.
template <typename T>
struct TypeKey {
    static constexpr char id = 0;
};
template <typename T>
constexpr const void* KeyOf() {
    return &TypeKey<T>::id;
}

struct Access {
    template <typename C>
    static constexpr int CountOf() {
        return decltype(C::FfCount(Rank<kMaxMembers>{}))::value;
    }
    template <typename C>
    static constexpr bool kDeclares = requires { C::FfCount(Rank<0>{}); };

    template <typename C>
    static void Walk(C& self, Visitor& visitor) {
        static_assert(CountOf<C>() < kMaxMembers, "too many declared members in one class");
        Walk(self, visitor, std::make_integer_sequence<int, CountOf<C>()>{});
    }

private:
    template <typename C, int... I>
    static void Walk(C& self, Visitor& visitor, std::integer_sequence<int, I...>) {
        (self.FfMember(Slot<I>{}, visitor), ...);
    }
};

/// Whether C declares its members with FF_FIELD (a component, or a plain
/// struct marked with FF_MEMBER_LIST).
template <typename C>
inline constexpr bool kDeclaresMembers = Access::kDeclares<C>;

} // namespace members
} // namespace ff

/// Opens the member list of a plain struct whose FF_FIELDs are listed in
/// place of a field of its type (FF_COMPONENT opens it for components).
#define FF_MEMBER_LIST()                  \
    friend struct ::ff::members::Access; \
    static ::ff::members::Count<0> FfCount(::ff::members::Rank<0>);

#define FF_MEMBER_INDEX_(name)                                                                                     \
    enum : int { FfIndex_##name = decltype(FfCount(::ff::members::Rank<::ff::members::kMaxMembers>{}))::value }; \
    static ::ff::members::Count<FfIndex_##name + 1> FfCount(::ff::members::Rank<FfIndex_##name + 1>);

/// Declares a field that the driver lists, prints and sets by its name:
///   FF_FIELD(float, GoToTable_Time) = 2.0f;
/// (a type with a comma needs an alias). Fields list in declaration order.
#define FF_FIELD(Type, name)                                                      \
    FF_MEMBER_INDEX_(name)                                                        \
    void FfMember(::ff::members::Slot<FfIndex_##name>, ::ff::members::Visitor& v) { \
        if (v.fields) v.fields->Add(#name, name);                                 \
    }                                                                             \
    Type name

/// Lists a value that the driver prints under `name` and never sets; the
/// rest of the arguments is the expression shown, e.g.
///   FF_READ_ONLY(sleeping, sleeping_)
#define FF_READ_ONLY(name, ...)                                                                        \
    FF_MEMBER_INDEX_(name)                                                                             \
    void FfMember(::ff::members::Slot<FfIndex_##name>, ::ff::members::Visitor& v) {                    \
        /* a default capture: the shown value may be a member or a static */                        \
        if (v.fields) v.fields->AddReadOnly(#name, [&] { return ::ff::field_text::Format(__VA_ARGS__); }); \
    }

/// Declares `void name()`, callable by its name through Invoke and
/// InvokeRepeating:
///   FF_METHOD(GoToTable);
#define FF_METHOD(name)                                                           \
    FF_MEMBER_INDEX_(name)                                                        \
    void FfMember(::ff::members::Slot<FfIndex_##name>, ::ff::members::Visitor& v) { \
        if (v.methods) v.methods->Add(#name, [this] { this->name(); });           \
    }                                                                             \
    void name()
