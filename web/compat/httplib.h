#pragma once
// The browser build has no HTTP client of its own (a page may only fetch through the
// browser, asynchronously). This stand-in keeps the remote configuration's HTTP path
// compiling and makes every such address unusable, so the page runs on the file and
// simulated-server paths only.
#include <chrono>
#include <string>

namespace httplib {

enum class Error { Unknown };

inline std::string to_string(Error) { return "no HTTP client in the browser build"; }

struct Response {
    int status = 0;
    std::string body;
};

class Result {
public:
    explicit operator bool() const { return false; }
    const Response* operator->() const { return &response_; }
    Error error() const { return Error::Unknown; }

private:
    Response response_;
};

class Client {
public:
    explicit Client(const std::string&) {}
    bool is_valid() const { return false; }
    template <class D>
    void set_connection_timeout(D) {}
    template <class D>
    void set_read_timeout(D) {}
    template <class D>
    void set_write_timeout(D) {}
    void set_follow_location(bool) {}
    void stop() {}
    Result Get(const std::string&) { return {}; }
    template <class Receiver>
    Result Get(const std::string&, Receiver&&) { return {}; }
};

}  // namespace httplib
