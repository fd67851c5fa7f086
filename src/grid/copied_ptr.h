#pragma once
#include <memory>

namespace pelsora {

// An owning pointer that copies what it points to: for parts of a value that most instances leave
// unset (a row's tag, a column's texts), so that they cost one pointer and the value keeps a
// defaulted copy.
template <typename T>
class TCopiedPtr {
  public:
    TCopiedPtr() = default;
    TCopiedPtr(const TCopiedPtr& other) : p_(other.p_ ? std::make_unique<T>(*other.p_) : nullptr) {}
    TCopiedPtr& operator=(const TCopiedPtr& other) {
        if (this != &other)
            p_ = other.p_ ? std::make_unique<T>(*other.p_) : nullptr;
        return *this;
    }
    TCopiedPtr(TCopiedPtr&&) noexcept = default;
    TCopiedPtr& operator=(TCopiedPtr&&) noexcept = default;

    explicit operator bool() const { return p_ != nullptr; }
    const T* get() const { return p_.get(); }
    const T& operator*() const { return *p_; }
    // The value, made (default) when there is none.
    T& Ensure() {
        if (!p_)
            p_ = std::make_unique<T>();
        return *p_;
    }
    void reset() { p_.reset(); }

  private:
    std::unique_ptr<T> p_;
};

}  // namespace pelsora
