#pragma once
// A callable kept in a fixed inline buffer, so storing a callback never touches the
// heap. A capture that does not fit is a compile error, not a silent allocation.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace lr::detail {

template <class Sig, std::size_t Capacity = 48>
class InplaceFunction;

template <class R, class... A, std::size_t Capacity>
class InplaceFunction<R(A...), Capacity> {
public:
    static constexpr std::size_t kCapacity = Capacity;

    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}  // NOLINT: implicit, like std::function

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> &&
                                       std::is_invocable_r_v<R, D&, A...>>>
    InplaceFunction(F&& f) {  // NOLINT: implicit on purpose, lambdas are passed directly
        static_assert(sizeof(D) <= Capacity,
                      "capture too big for InplaceFunction: capture a pointer or an index "
                      "instead of whole objects");
        static_assert(alignof(D) <= alignof(std::max_align_t),
                      "over-aligned capture in InplaceFunction");
        static_assert(std::is_nothrow_move_constructible_v<D>,
                      "InplaceFunction needs a capture that moves without throwing");
        ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
        size_ = static_cast<std::uint8_t>(sizeof(D));
        invoke_ = [](void* self, A... args) -> R {
            return (*static_cast<D*>(self))(std::forward<A>(args)...);
        };
        if constexpr (!(std::is_trivially_copyable_v<D> && std::is_trivially_destructible_v<D>)) {
            manage_ = [](void* dst, void* src) {
                if (dst) ::new (dst) D(std::move(*static_cast<D*>(src)));
                static_cast<D*>(src)->~D();
            };
        }
    }

    InplaceFunction(InplaceFunction&& o) noexcept { moveFrom(o); }
    InplaceFunction& operator=(InplaceFunction&& o) noexcept {
        if (this != &o) {
            reset();
            moveFrom(o);
        }
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { reset(); }

    explicit operator bool() const { return invoke_ != nullptr; }

    using Invoker = R (*)(void*, A...);
    /// The call entry when the capture may be copied bytewise to another buffer of at
    /// least captureSize() bytes (aligned to 8) and called there; else null.
    Invoker bytewiseInvoker() const { return manage_ ? nullptr : invoke_; }
    std::size_t captureSize() const { return size_; }
    const void* capture() const { return buf_; }
    R operator()(A... args) { return invoke_(buf_, std::forward<A>(args)...); }

    void reset() {
        if (manage_) manage_(nullptr, buf_);
        invoke_ = nullptr;
        manage_ = nullptr;
        size_ = 0;
    }

private:
    void moveFrom(InplaceFunction& o) {
        if (o.manage_)
            o.manage_(buf_, o.buf_);
        else if (o.invoke_)
            std::memcpy(buf_, o.buf_, Capacity);
        invoke_ = o.invoke_;
        manage_ = o.manage_;
        size_ = o.size_;
        o.invoke_ = nullptr;
        o.manage_ = nullptr;
        o.size_ = 0;
    }

    R (*invoke_)(void*, A...) = nullptr;
    // Moves src into dst (when dst is set) and destroys src; null for trivial captures.
    void (*manage_)(void* dst, void* src) = nullptr;
    alignas(std::max_align_t) unsigned char buf_[Capacity];
    std::uint8_t size_ = 0;
    static_assert(Capacity <= 255, "InplaceFunction keeps its capture size in a byte");
};

}  // namespace lr::detail
