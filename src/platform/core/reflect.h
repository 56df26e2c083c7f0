#pragma once
// The reflection registry: every controller registers its fields and public operations
// under their exact names, so the automation driver and the developer panel reach them
// on the live object the class publishes in its static `instance` (or `Instance`), or
// on static members directly. Game code never looks anything up here.
//
// Registering a controller, in its own .cpp, at namespace lr scope:
//
//   LR_REFLECT(LevelManager, &LevelManager::instance,
//       field("canSendTank", &LevelManager::canSendTank),
//       staticField("CurrentLevel", &LevelManager::CurrentLevel),
//       op("StartGame", &LevelManager::StartGame),
//       routine("LevelClear", &LevelManager::LevelClear));
//
// and one line `X(LevelManager)` in LR_REFLECTED_CLASSES (src/app/reflected_classes.cpp).
// LR_REFLECT only defines `void reflectClass_LevelManager(ReflectRegistry&)`; nothing
// registers from a static initialiser, because the linker drops unused object files of
// a static library together with their initialisers. The front end and the driver call
// registerReflectedClasses() once, which calls every listed function.
//
// Pass nullptr as the instance for a class with static members only. Members:
//   field(name, &C::m)            instance field (read and write)
//   readOnlyField(name, &C::m)    instance field, writes refused
//   staticField(name, &C::S)      class-wide value, no instance needed
//   property(name, get, set)      get: T(C&), set: void(C&, T) (set may be nullptr)
//   op(name, &C::f)               public operation; one returning Routine is started
//                                 as a routine on the live controller
//   routine(name, &C::f)          the same, saying so
//   staticOp(name, &C::f)         class-wide function
// Values: bool, integers, enums (as integers), float, double, std::string, Vec2/Vec3/
// Vec4 as arrays, colours (any struct with float r, g, b, a) as [r, g, b, a],
// std::vector<T> as arrays, Object* / Component-derived T* / Weak<T> as Object::path()
// or null. Specialise ReflectCodec<T> for anything else.
#include "platform/core/object.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace lr {

using Json = nlohmann::json;

enum class ReflectError { None, BadArgument, NoInstance, MemberNotFound };

/// The result of a registry access: a value (or none) or an error with a clear message.
struct ReflectReply {
    ReflectError error = ReflectError::None;
    std::string message;
    std::optional<Json> value;
    bool ok() const { return error == ReflectError::None; }
};

/// Thrown by codecs and argument checks; the registry turns it into BadArgument.
class ReflectBadArgument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The object at a path made by Object::path() (the first match in creation order
/// where a persistent root and a scene root share a name), or null.
Object* objectAtPath(std::string_view path);

/// The JSON type name of a value, for error messages ("string", "number", ...).
std::string jsonKind(const Json& j);

// ---- Codecs ----

template <class T, class = void>
struct ReflectCodec {
    static_assert(sizeof(T) == 0,
                  "no ReflectCodec for this member type: use a supported type or specialise "
                  "lr::ReflectCodec<T> with name, toJson and fromJson");
};

namespace detail {
inline Json finiteOrNull(double d) { return std::isfinite(d) ? Json(d) : Json(nullptr); }
[[noreturn]] inline void badType(const char* want, const Json& got) {
    throw ReflectBadArgument(std::string("expected ") + want + ", got " + jsonKind(got) + " " + got.dump());
}
template <class T>
concept ColourLike = requires(T c) {
    requires std::is_same_v<decltype(c.r), float>;
    requires std::is_same_v<decltype(c.g), float>;
    requires std::is_same_v<decltype(c.b), float>;
    requires std::is_same_v<decltype(c.a), float>;
};
template <class V, int N>
struct VecCodec {
    static constexpr const char* name = N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]";
    static Json toJson(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(finiteOrNull(v[i]));
        return a;
    }
    static V fromJson(const Json& j) {
        if (!j.is_array() || j.size() != N) badType(name, j);
        V v{};
        for (int i = 0; i < N; ++i) {
            if (!j[static_cast<std::size_t>(i)].is_number()) badType(name, j);
            v[i] = j[static_cast<std::size_t>(i)].get<float>();
        }
        return v;
    }
};
}  // namespace detail

template <>
struct ReflectCodec<bool> {
    static constexpr const char* name = "bool";
    static Json toJson(bool b) { return b; }
    static bool fromJson(const Json& j) {
        if (!j.is_boolean()) detail::badType(name, j);
        return j.get<bool>();
    }
};

template <class T>
struct ReflectCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* name = "integer";
    static Json toJson(T v) { return v; }
    static T fromJson(const Json& j) {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                const auto u = j.get<std::uint64_t>();
                if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(u);
            } else {
                const auto s = j.get<std::int64_t>();
                if (std::in_range<T>(s)) return static_cast<T>(s);
            }
            throw ReflectBadArgument("integer " + j.dump() + " is out of range");
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (d == std::floor(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                d <= static_cast<double>(std::numeric_limits<T>::max()))
                return static_cast<T>(d);
        }
        detail::badType(name, j);
    }
};

template <class T>
struct ReflectCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static constexpr const char* name = "integer (enum)";
    static Json toJson(T v) { return static_cast<U>(v); }
    static T fromJson(const Json& j) { return static_cast<T>(ReflectCodec<U>::fromJson(j)); }
};

template <class T>
struct ReflectCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr const char* name = "number";
    static Json toJson(T v) { return detail::finiteOrNull(static_cast<double>(v)); }
    static T fromJson(const Json& j) {
        if (!j.is_number()) detail::badType(name, j);
        return j.get<T>();
    }
};

template <>
struct ReflectCodec<std::string> {
    static constexpr const char* name = "string";
    static Json toJson(const std::string& s) { return s; }
    static std::string fromJson(const Json& j) {
        if (!j.is_string()) detail::badType(name, j);
        return j.get<std::string>();
    }
};

template <>
struct ReflectCodec<Vec2> : detail::VecCodec<Vec2, 2> {};
template <>
struct ReflectCodec<Vec3> : detail::VecCodec<Vec3, 3> {};
template <>
struct ReflectCodec<Vec4> : detail::VecCodec<Vec4, 4> {};

template <detail::ColourLike T>
struct ReflectCodec<T, void> {
    static constexpr const char* name = "colour [r, g, b, a]";
    static Json toJson(const T& c) {
        return Json::array({detail::finiteOrNull(c.r), detail::finiteOrNull(c.g), detail::finiteOrNull(c.b),
                            detail::finiteOrNull(c.a)});
    }
    static T fromJson(const Json& j) {
        const Vec4 v = detail::VecCodec<Vec4, 4>::fromJson(j);
        T c{};
        c.r = v.x;
        c.g = v.y;
        c.b = v.z;
        c.a = v.w;
        return c;
    }
};

template <class T>
struct ReflectCodec<std::vector<T>> {
    static constexpr const char* name = "array";
    static Json toJson(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(ReflectCodec<T>::toJson(e));
        return a;
    }
    static std::vector<T> fromJson(const Json& j) {
        if (!j.is_array()) detail::badType(name, j);
        std::vector<T> out;
        out.reserve(j.size());
        for (const auto& e : j) out.push_back(ReflectCodec<T>::fromJson(e));
        return out;
    }
};

template <>
struct ReflectCodec<Object*> {
    static constexpr const char* name = "object path or null";
    static Json toJson(const Object* o) { return o ? Json(o->path()) : Json(nullptr); }
    static Object* fromJson(const Json& j) {
        if (j.is_null()) return nullptr;
        if (!j.is_string()) detail::badType(name, j);
        Object* o = objectAtPath(j.get<std::string>());
        if (!o) throw ReflectBadArgument("no object at path '" + j.get<std::string>() + "'");
        return o;
    }
};

template <class T>
struct ReflectCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* name = "object path or null";
    static Json toJson(const T* c) { return c ? Json(c->gameObject().path()) : Json(nullptr); }
    static T* fromJson(const Json& j) {
        Object* o = ReflectCodec<Object*>::fromJson(j);
        if (!o) return nullptr;
        T* c = o->getComponent<T>();
        if (!c) throw ReflectBadArgument("object '" + o->path() + "' has no component of the field's type");
        return c;
    }
};

template <class T>
struct ReflectCodec<Weak<T>> {
    static constexpr const char* name = "object path or null";
    static Json toJson(const Weak<T>& w) { return ReflectCodec<T*>::toJson(w.get()); }
    static Weak<T> fromJson(const Json& j) { return Weak<T>(ReflectCodec<T*>::fromJson(j)); }
};

// ---- The registry ----

struct ReflectField {
    std::string name;
    bool isStatic = false;
    std::string typeName;
    std::function<Json(void* self)> get;
    std::function<void(void* self, const Json&)> set;  // empty: read-only
};

struct ReflectOp {
    std::string name;
    bool isStatic = false;
    bool isRoutine = false;
    std::size_t arity = 0;
    std::string signature;  // "(integer, string)"
    /// args is a JSON array already checked for its size.
    std::function<std::optional<Json>(void* self, const Json& args)> call;
};

struct ReflectClass {
    std::string name;
    std::function<void*()> instance;  // empty: the class publishes no instance
    std::vector<ReflectField> fields;
    std::vector<ReflectOp> ops;

    const ReflectField* field(std::string_view n) const;
    const ReflectOp* op(std::string_view n) const;
    /// The live published controller, or null (also when there is no instance slot).
    void* liveInstance() const { return instance ? instance() : nullptr; }
};

class ReflectRegistry {
public:
    /// The process-wide registry the driver and the developer panel read.
    static ReflectRegistry& global();

    /// Adds a class (replacing one of the same name, so registering twice is harmless).
    void add(ReflectClass c);
    template <class C, class... M>
    void add(std::string name, C** instanceSlot, M&&... members);
    template <class C, class... M>
    void add(std::string name, std::nullptr_t, M&&... members);

    const ReflectClass* find(std::string_view name) const;
    std::vector<std::string> classNames() const;
    void clear() { classes_.clear(); }

    /// Reads Class.member: memberNotFound for an unknown class or member, noInstance
    /// for an instance member while no controller is published.
    ReflectReply get(std::string_view cls, std::string_view member) const;
    ReflectReply set(std::string_view cls, std::string_view member, const Json& value) const;
    /// Calls Class.op with a JSON array of arguments (count and types checked).
    ReflectReply call(std::string_view cls, std::string_view op, const Json& args) const;

private:
    template <class C, class... M>
    void addImpl(std::string name, std::function<void*()> inst, M&&... members);
    std::vector<ReflectClass> classes_;
};

// ---- Member descriptors (used inside LR_REFLECT) ----

namespace refl {

template <class B, class T>
struct FieldSpec {
    const char* name;
    T B::*member;
    bool readOnly;
};
template <class T>
struct StaticFieldSpec {
    const char* name;
    T* ptr;
};
template <class B, class T, class G, class S>
struct PropertySpec {
    const char* name;
    G get;
    S set;
};
template <class F>
struct OpSpec {
    const char* name;
    F fn;
    bool saysRoutine;
};
template <class F>
struct StaticOpSpec {
    const char* name;
    F fn;
};

template <class B, class T>
FieldSpec<B, T> field(const char* name, T B::*m) {
    return {name, m, false};
}
template <class B, class T>
FieldSpec<B, T> readOnlyField(const char* name, T B::*m) {
    return {name, m, true};
}
template <class T>
StaticFieldSpec<T> staticField(const char* name, T* p) {
    return {name, p};
}
/// get: T(C&); set: void(C&, T) or nullptr for read-only.
template <class T, class C, class G, class S>
PropertySpec<C, T, G, S> property(const char* name, G get, S set) {
    return {name, get, set};
}
template <class F>
OpSpec<F> op(const char* name, F fn) {
    return {name, fn, false};
}
template <class F>
OpSpec<F> routine(const char* name, F fn) {
    return {name, fn, true};
}
template <class F>
StaticOpSpec<F> staticOp(const char* name, F fn) {
    return {name, fn};
}

}  // namespace refl

namespace detail {

template <class T>
using Arg = std::remove_cvref_t<T>;

template <class... A>
std::string signatureOf() {
    std::string s = "(";
    bool first = true;
    ((s += (first ? "" : ", "), s += ReflectCodec<Arg<A>>::name, first = false), ...);
    (void)first;
    return s + ")";
}

template <class... A, std::size_t... I>
std::tuple<Arg<A>...> decodeArgs(const Json& args, std::index_sequence<I...>) {
    auto one = [&]<class T>(std::size_t i) -> T {
        try {
            return ReflectCodec<T>::fromJson(args[i]);
        } catch (const ReflectBadArgument& e) {
            throw ReflectBadArgument("argument " + std::to_string(i + 1) + ": " + e.what());
        }
    };
    (void)one;
    return std::tuple<Arg<A>...>{one.template operator()<Arg<A>>(I)...};
}

template <class R>
std::optional<Json> encodeResult(R&& r) {
    return ReflectCodec<Arg<R>>::toJson(r);
}

template <class C, class R, class... A, class Invoke>
ReflectOp makeOp(const char* name, bool isStatic, Invoke invoke) {
    ReflectOp o;
    o.name = name;
    o.isStatic = isStatic;
    o.arity = sizeof...(A);
    o.signature = signatureOf<A...>();
    o.isRoutine = std::is_same_v<R, Routine>;
    o.call = [invoke](void* self, const Json& args) -> std::optional<Json> {
        auto tup = decodeArgs<A...>(args, std::index_sequence_for<A...>{});
        if constexpr (std::is_same_v<R, Routine>) {
            static_assert(std::is_base_of_v<Component, C>, "a routine operation needs a Component host");
            C* host = static_cast<C*>(self);
            static_cast<Component*>(host)->startRoutine(
                std::apply([&](auto&&... a) { return invoke(host, std::move(a)...); }, std::move(tup)));
            return std::nullopt;
        } else if constexpr (std::is_void_v<R>) {
            std::apply([&](auto&&... a) { invoke(static_cast<C*>(self), std::move(a)...); }, std::move(tup));
            return std::nullopt;
        } else {
            return encodeResult<R>(
                std::apply([&](auto&&... a) { return invoke(static_cast<C*>(self), std::move(a)...); }, std::move(tup)));
        }
    };
    return o;
}

template <class C>
struct MemberAdder {
    ReflectClass& cls;

    template <class B, class T>
    void operator()(const refl::FieldSpec<B, T>& s) {
        static_assert(std::is_base_of_v<B, C>, "field of another class");
        ReflectField f;
        f.name = s.name;
        f.typeName = ReflectCodec<T>::name;
        auto m = s.member;
        f.get = [m](void* self) { return ReflectCodec<T>::toJson(static_cast<B&>(*static_cast<C*>(self)).*m); };
        if (!s.readOnly)
            f.set = [m](void* self, const Json& j) {
                static_cast<B&>(*static_cast<C*>(self)).*m = ReflectCodec<T>::fromJson(j);
            };
        cls.fields.push_back(std::move(f));
    }
    template <class T>
    void operator()(const refl::StaticFieldSpec<T>& s) {
        ReflectField f;
        f.name = s.name;
        f.isStatic = true;
        f.typeName = ReflectCodec<std::remove_const_t<T>>::name;
        T* p = s.ptr;
        f.get = [p](void*) { return ReflectCodec<std::remove_const_t<T>>::toJson(*p); };
        if constexpr (!std::is_const_v<T>) f.set = [p](void*, const Json& j) { *p = ReflectCodec<T>::fromJson(j); };
        cls.fields.push_back(std::move(f));
    }
    template <class B, class T, class G, class S>
    void operator()(const refl::PropertySpec<B, T, G, S>& s) {
        ReflectField f;
        f.name = s.name;
        f.typeName = ReflectCodec<T>::name;
        G g = s.get;
        f.get = [g](void* self) { return ReflectCodec<T>::toJson(g(static_cast<B&>(*static_cast<C*>(self)))); };
        if constexpr (!std::is_null_pointer_v<S>) {
            S st = s.set;
            f.set = [st](void* self, const Json& j) {
                st(static_cast<B&>(*static_cast<C*>(self)), ReflectCodec<T>::fromJson(j));
            };
        }
        cls.fields.push_back(std::move(f));
    }
    template <class B, class R, class... A>
    void addMethod(const char* name, R (B::*fn)(A...)) {
        cls.ops.push_back(makeOp<C, R, A...>(name, false, [fn](C* self, auto&&... a) -> R {
            return (static_cast<B*>(self)->*fn)(std::forward<decltype(a)>(a)...);
        }));
    }
    template <class B, class R, class... A>
    void addMethod(const char* name, R (B::*fn)(A...) const) {
        cls.ops.push_back(makeOp<C, R, A...>(name, false, [fn](C* self, auto&&... a) -> R {
            return (static_cast<const B*>(self)->*fn)(std::forward<decltype(a)>(a)...);
        }));
    }
    template <class F>
    void operator()(const refl::OpSpec<F>& s) {
        addMethod(s.name, s.fn);
        if (s.saysRoutine && !cls.ops.back().isRoutine)
            throw std::logic_error(cls.name + "." + s.name + " is registered as a routine but returns no Routine");
    }
    template <class R, class... A>
    void addStatic(const char* name, R (*fn)(A...)) {
        cls.ops.push_back(makeOp<C, R, A...>(name, true, [fn](C*, auto&&... a) -> R {
            return fn(std::forward<decltype(a)>(a)...);
        }));
    }
    template <class F>
    void operator()(const refl::StaticOpSpec<F>& s) {
        addStatic(s.name, s.fn);
    }
};

}  // namespace detail

template <class C, class... M>
void ReflectRegistry::addImpl(std::string name, std::function<void*()> inst, M&&... members) {
    ReflectClass c;
    c.name = std::move(name);
    c.instance = std::move(inst);
    // A class may list no members yet (its operations arrive later): no warning then.
    [[maybe_unused]] detail::MemberAdder<C> adder{c};
    (adder(members), ...);
    add(std::move(c));
}

template <class C, class... M>
void ReflectRegistry::add(std::string name, C** instanceSlot, M&&... members) {
    addImpl<C>(std::move(name), [instanceSlot]() -> void* { return *instanceSlot; }, std::forward<M>(members)...);
}

template <class C, class... M>
void ReflectRegistry::add(std::string name, std::nullptr_t, M&&... members) {
    addImpl<C>(std::move(name), {}, std::forward<M>(members)...);
}

}  // namespace lr

/// Defines reflectClass_<Class>(ReflectRegistry&); use at namespace lr scope.
#define LR_REFLECT(Class, instanceSlot, ...)                                         \
    void reflectClass_##Class(::lr::ReflectRegistry& lrRegistry) {                   \
        using namespace ::lr::refl;                                                  \
        lrRegistry.add<Class>(#Class, instanceSlot __VA_OPT__(, ) __VA_ARGS__);      \
    }
