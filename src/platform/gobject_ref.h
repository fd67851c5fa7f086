#pragma once
#include <glib-object.h>

namespace pelsora {

// Owns one GObject reference (libgsf's inputs, outputs and archives) and drops it when it goes.
template <typename T>
class GRef {
  public:
    explicit GRef(T* p = nullptr) : p_(p) {}
    ~GRef() { reset(); }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    GRef(GRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    GRef& operator=(GRef&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }

    T* get() const { return p_; }
    // Drops the reference held and takes p.
    void reset(T* p = nullptr) {
        if (p_)
            g_object_unref(p_);
        p_ = p;
    }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_;
};

}  // namespace pelsora
