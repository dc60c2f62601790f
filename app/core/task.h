#pragma once
// Task<T>: the coroutine type of the application.
//
// A task starts running as soon as it is called (eager) and runs on the thread
// that called it until its first suspension; the awaiters in awaiters.h resume
// it on the GUI thread. `co_await task` yields the result or rethrows the
// failure. A task whose Task object goes away before it has finished carries
// on by itself and frees its own frame at the end (fire and forget).
//
// GCC 12 pitfalls inside coroutines, each seen to corrupt memory or fail to
// build here:
// - a lambda or a brace-initialised aggregate made inside a co_await
//   expression is destroyed twice: name it first, then co_await with the name;
// - a co_await inside the expression of a co_return: bind the result to a
//   local first, then co_return the local;
// - braced lists of literals (or QStringLiteral) inside a co_await expression
//   may not compile ("array used as initializer"): name them first.

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace tideglass {

template <typename T = void>
class Task;

namespace detail {

// Logs a failure that ended a task nobody waits for any more.
void reportUnobservedFailure(std::exception_ptr failure) noexcept;

class PromiseBase {
public:
    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }

        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept
        {
            PromiseBase& promise = self.promise();
            if (promise.continuation_)
                return promise.continuation_;
            if (promise.detached_) {
                if (promise.failure_)
                    reportUnobservedFailure(promise.failure_);
                self.destroy();
            }
            return std::noop_coroutine();
        }

        void await_resume() noexcept {}
    };

    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { failure_ = std::current_exception(); }

    void setContinuation(std::coroutine_handle<> continuation) noexcept { continuation_ = continuation; }
    void detach() noexcept { detached_ = true; }

protected:
    void rethrowIfFailed() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    std::coroutine_handle<> continuation_;
    std::exception_ptr failure_;
    bool detached_ = false;
};

template <typename T>
class Promise : public PromiseBase {
public:
    Task<T> get_return_object() noexcept;

    // By value, not a forwarding template: with a template GCC 12 may destroy
    // the returned local twice.
    void return_value(T value) { value_.emplace(std::move(value)); }

    T takeResult()
    {
        rethrowIfFailed();
        return std::move(*value_);
    }

private:
    std::optional<T> value_;
};

template <>
class Promise<void> : public PromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void takeResult() const { rethrowIfFailed(); }
};

} // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Task(Handle handle) noexcept : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { release(); }

    bool isDone() const noexcept { return !handle_ || handle_.done(); }

    // Lets the task run to its end on its own; its result is dropped.
    void detach() && noexcept { release(); }

    auto operator co_await() const noexcept
    {
        struct Awaiter {
            Handle handle;
            bool await_ready() const noexcept { return handle.done(); }
            void await_suspend(std::coroutine_handle<> awaiting) const noexcept
            {
                handle.promise().setContinuation(awaiting);
            }
            T await_resume() const { return handle.promise().takeResult(); }
        };
        return Awaiter{handle_};
    }

private:
    void release() noexcept
    {
        if (!handle_)
            return;
        if (handle_.done())
            handle_.destroy();
        else
            handle_.promise().detach();
        handle_ = {};
    }

    Handle handle_;
};

namespace detail {

template <typename T>
Task<T> Promise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline Task<void> Promise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

} // namespace detail

} // namespace tideglass
