/*
 * Reads, writes and calls registered members by name, and turns slash-separated paths into live
 * objects. get, set and call share one course: find the class, find the member, check the request,
 * fetch the live instance if the member needs one, then run the closure stored at registration.
 * Failures found on the way come back as a ReflectReply, as does a ReflectBadArgument thrown
 * inside the closure; other exceptions pass through to the caller. Path lookup uses none of the
 * registry: it starts at the engine's parentless objects and goes down through children one
 * segment at a time.
 */
#include "platform/core/reflect.h"

#include "platform/core/engine.h"

#include <algorithm>
#include <charconv>

namespace lr {
namespace {

struct Segment {
    std::string_view name;
    int index = 0;
};

// "Name[k]" -> (Name, k); anything else is a plain name with index 0.
Segment parseSegment(std::string_view s) {
    // "Door[2]" gives ("Door", 2). "[2]", "Door[]", "Door[-1]", "Door[2x]" and an index too large
    // for int all stay whole names, because the digits must fill the brackets and some name must
    // precede them.
    if (s.size() >= 3 && s.back() == ']') {
        const auto open = s.rfind('[');
        if (open != std::string_view::npos && open > 0) {
            int k = 0;
            const char* b = s.data() + open + 1;
            const char* e = s.data() + s.size() - 1;
            auto [p, ec] = std::from_chars(b, e, k);
            if (ec == std::errc() && p == e && k >= 0 && b != e) return {s.substr(0, open), k};
        }
    }
    return {s, 0};
}

// The k-th of the same-named objects in `pool` that share a sibling group, where
// group(o) tells which same-named objects count together (roots: by persistence).
template <class Pool, class SameGroup>
Object* pick(const Pool& pool, const Segment& seg, SameGroup sameGroup) {
    // Each candidate's index is the number of same-named group members before it in the pool. With
    // roots Rock (scene), Rock (persistent), Rock (scene), index 0 fits the first two and index 1
    // only the third; between the two that fit, the lower creationOrder wins.
    Object* best = nullptr;
    for (Object* o : pool) {
        if (!o || o->name != seg.name) continue;
        int k = 0;
        for (Object* s : pool) {
            if (s == o) break;
            if (s && s->name == seg.name && sameGroup(s, o)) ++k;
        }
        if (k == seg.index && (!best || o->creationOrder() < best->creationOrder())) best = o;
    }
    return best;
}

// Each segment settles on one object and the walk never backs up, so a deeper miss returns null
// even if another object of that name would have led on. A doubled or trailing slash makes an
// empty segment, which only an object with an empty name can match.
Object* resolve(std::string_view path) {
    if (!Engine::exists() || path.empty()) return nullptr;
    Object* cur = nullptr;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        const Segment seg = parseSegment(part);
        Object* next = nullptr;
        // cur is null only for the first segment, since a failed lookup returns before cur is
        // assigned.
        if (!cur) {
            std::vector<Object*> roots;
            for (Object* o : Engine::current().objects())
                if (o && !o->parent()) roots.push_back(o);
            next = pick(roots, seg, [](Object* a, Object* b) { return a->persistent() == b->persistent(); });
        } else {
            next = pick(cur->children(), seg, [](Object*, Object*) { return true; });
        }
        // A name that itself ends in "[k]" is taken literally when the indexed reading fails.
        if (!next && seg.name.size() != part.size()) {
            // The sizes differ only when an index was cut off, so a plain name is not searched
            // twice. "Slot[1]" means the second Slot if there is one, otherwise the first object
            // named exactly "Slot[1]".
            const Segment literal{part, 0};
            if (!cur) {
                std::vector<Object*> roots;
                for (Object* o : Engine::current().objects())
                    if (o && !o->parent()) roots.push_back(o);
                next = pick(roots, literal, [](Object* a, Object* b) { return a->persistent() == b->persistent(); });
            } else {
                next = pick(cur->children(), literal, [](Object*, Object*) { return true; });
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) return cur;
        start = slash + 1;
    }
}

ReflectReply fail(ReflectError e, std::string msg) {
    ReflectReply r;
    r.error = e;
    r.message = std::move(msg);
    return r;
}

}  // namespace

Object* objectAtPath(std::string_view path) { return resolve(path); }

std::string jsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "bool";
        case Json::value_t::string: return "string";
        case Json::value_t::array: return "array";
        case Json::value_t::object: return "object";
        case Json::value_t::number_float: return "number";
        // The JSON library keeps signed and unsigned integers as separate types; both read as
        // "integer" in messages.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer";
        default: return "value";
    }
}

const ReflectField* ReflectClass::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const ReflectOp* ReflectClass::op(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

ReflectRegistry& ReflectRegistry::global() {
    static ReflectRegistry r;
    return r;
}

// Replacing assigns over the existing entry, so a pointer from find stays valid but field and op
// pointers taken from it do not. Appending may reallocate classes_ and invalidate pointers from
// find.
void ReflectRegistry::add(ReflectClass c) {
    for (auto& existing : classes_) {
        if (existing.name == c.name) {
            existing = std::move(c);
            return;
        }
    }
    classes_.push_back(std::move(c));
}

const ReflectClass* ReflectRegistry::find(std::string_view name) const {
    for (const auto& c : classes_)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<std::string> ReflectRegistry::classNames() const {
    std::vector<std::string> out;
    for (const auto& c : classes_) out.push_back(c.name);
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

// Instance members need the object the class publishes; say which way it is missing.
ReflectReply noInstance(const ReflectClass& c) {
    return fail(ReflectError::NoInstance,
                c.instance ? "no live " + c.name + " instance" : c.name + " publishes no instance");
}

}  // namespace

ReflectReply ReflectRegistry::get(std::string_view cls, std::string_view member) const {
    const ReflectClass* c = find(cls);
    if (!c) return fail(ReflectError::MemberNotFound, "unknown class '" + std::string(cls) + "'");
    const ReflectField* f = c->field(member);
    if (!f)
        return fail(ReflectError::MemberNotFound,
                    "class " + c->name + " has no field '" + std::string(member) + "'" +
                        (c->op(member) ? " (it is an operation: use call)" : ""));
    void* self = nullptr;
    // The instance is fetched anew for each access because the published controller can change
    // between them. Static members skip this and receive a null self.
    if (!f->isStatic && !(self = c->liveInstance())) return noInstance(*c);
    try {
        ReflectReply r;
        r.value = f->get(self);
        return r;
    } catch (const ReflectBadArgument& e) {
        return fail(ReflectError::BadArgument, c->name + "." + f->name + ": " + e.what());
    }
}

ReflectReply ReflectRegistry::set(std::string_view cls, std::string_view member, const Json& value) const {
    const ReflectClass* c = find(cls);
    if (!c) return fail(ReflectError::MemberNotFound, "unknown class '" + std::string(cls) + "'");
    const ReflectField* f = c->field(member);
    if (!f) return fail(ReflectError::MemberNotFound, "class " + c->name + " has no field '" + std::string(member) + "'");
    // An empty setter is what marks a field read-only. Testing it before the instance means the
    // refusal is reported even when no controller is live.
    if (!f->set) return fail(ReflectError::BadArgument, c->name + "." + f->name + " is read-only");
    void* self = nullptr;
    if (!f->isStatic && !(self = c->liveInstance())) return noInstance(*c);
    try {
        // The closures built by the registration templates decode the JSON before they assign, so
        // a value that fails to decode leaves the field as it was.
        f->set(self, value);
        return {};
    } catch (const ReflectBadArgument& e) {
        return fail(ReflectError::BadArgument, c->name + "." + f->name + " (" + f->typeName + "): " + e.what());
    }
}

ReflectReply ReflectRegistry::call(std::string_view cls, std::string_view opName, const Json& args) const {
    const ReflectClass* c = find(cls);
    if (!c) return fail(ReflectError::MemberNotFound, "unknown class '" + std::string(cls) + "'");
    const ReflectOp* o = c->op(opName);
    if (!o)
        return fail(ReflectError::MemberNotFound,
                    "class " + c->name + " has no operation '" + std::string(opName) + "'" +
                        (c->field(opName) ? " (it is a field: use field or set)" : ""));
    const std::string full = c->name + "." + o->name + o->signature;
    if (!args.is_array()) return fail(ReflectError::BadArgument, full + ": arguments must be an array");
    // The closure indexes args by position with no bounds check of its own, so the count must
    // match before it runs. An operation without parameters still needs an empty array; null is
    // refused above.
    if (args.size() != o->arity)
        return fail(ReflectError::BadArgument, full + " takes " + std::to_string(o->arity) + " argument" +
                                                   (o->arity == 1 ? "" : "s") + ", got " + std::to_string(args.size()));
    void* self = nullptr;
    if (!o->isStatic && !(self = c->liveInstance())) return noInstance(*c);
    try {
        ReflectReply r;
        // The value stays empty for a void operation and for one that starts a routine, so a reply
        // can be ok without a value. All arguments are decoded before the operation is invoked; if
        // the second is of the wrong type, the message names "argument 2" and the operation has
        // not run.
        r.value = o->call(self, args);
        return r;
    } catch (const ReflectBadArgument& e) {
        return fail(ReflectError::BadArgument, full + ": " + e.what());
    }
}

}  // namespace lr
