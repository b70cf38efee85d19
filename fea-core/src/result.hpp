// Result<T, E>: a value or the reason it could not be made; the error type defaults to a text.
// A small stand-in for std::expected (C++23), used across every module line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

namespace fea {

template <class E>
struct Failure {
    E error;
};

// fail(e): the error side of a Result, e.g. `return fea::fail(std::string("bad"));`
template <class E>
Failure<std::decay_t<E>> fail(E&& e) {
    return {std::forward<E>(e)};
}
inline Failure<std::string> fail(const char* e) { return {std::string(e)}; }

[[noreturn]] inline void result_misuse(const char* what) {
    std::fprintf(stderr, "Result misuse: %s\n", what);
    std::abort();
}

template <class T, class E = std::string>
class [[nodiscard]] Result {
public:
    Result(const T& v) : v_(std::in_place_index<0>, v) {}
    Result(T&& v) : v_(std::in_place_index<0>, std::move(v)) {}
    template <class F>
    Result(Failure<F> f) : v_(std::in_place_index<1>, E(std::move(f.error))) {}

    bool ok() const { return v_.index() == 0; }
    bool has_value() const { return ok(); }
    explicit operator bool() const { return ok(); }

    T& value() & {
        check_value();
        return std::get<0>(v_);
    }
    const T& value() const& {
        check_value();
        return std::get<0>(v_);
    }
    T&& value() && {
        check_value();
        return std::get<0>(std::move(v_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const {
        if (ok()) result_misuse("error() of a success");
        return std::get<1>(v_);
    }

private:
    void check_value() const {
        if (!ok()) result_misuse("value() of a failure");
    }
    std::variant<T, E> v_;
};

// Result<void>: success or an error.
struct Unit {};
template <class E = std::string>
using Status = Result<Unit, E>;
inline Status<> ok_status() { return Unit{}; }

}  // namespace fea
