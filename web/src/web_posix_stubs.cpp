// What the browser's C library and its exception-free C++ runtime lack, for code the
// game shares with the desktop: the crash reporter asks for an alternate signal stack
// and for the type of the exception in flight. In the page there are neither.
#include <cerrno>
#include <csignal>
#include <typeinfo>

extern "C" {

int sigaltstack(const stack_t* /*ss*/, stack_t* /*old*/) {
    errno = ENOSYS;
    return -1;
}

// Built without exceptions, nothing is ever in flight.
std::type_info* __cxa_current_exception_type() { return nullptr; }

}  // extern "C"
