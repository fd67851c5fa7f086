/*
 * Runs submitted tasks one at a time, in submission order, on one thread. Submit blocks while
 * pending_ has reached the caller's limit, Work takes tasks under the mutex and signals done_
 * after each, and Wait blocks until pending_ is zero or a task failed. After a failure Work starts
 * no further task until Wait clears the queue and rethrows the stored exception.
 */
#include "xlsx/serial_worker.h"

#include <utility>

namespace pelsora {

TSerialWorker::~TSerialWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Clearing the queue means Work returns right after the task under way instead of running
        // the rest.
        queue_.clear();
    }
    more_.notify_all();
    thread_.join();
}

void TSerialWorker::Submit(size_t maxPending, std::function<void()> task) {
    {
        std::unique_lock lock(mutex_);
        // A stored failure also releases the caller, since Work takes no task then; the task
        // queued here is left for Wait to drop.
        done_.wait(lock, [&] { return pending_ < maxPending || error_; });
        queue_.push_back(std::move(task));
        ++pending_;
    }
    more_.notify_one();
}

void TSerialWorker::Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return pending_ == 0 || error_; });
    if (error_) {
        // The tasks after the one that failed are dropped.
        done_.wait(lock, [&] { return !busy_; });
        queue_.clear();
        pending_ = 0;
        std::rethrow_exception(std::exchange(error_, nullptr));
    }
}

void TSerialWorker::Work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            more_.wait(lock, [&] { return stop_ || (!queue_.empty() && !error_); });
            if (stop_)
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        std::exception_ptr error;
        try {
            task();
        } catch (...) {
            error = std::current_exception();
        }
        // The task's captures go before the waiting thread learns it is done.
        task = nullptr;
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
            --pending_;
            // Only the first failure is kept; later ones are discarded.
            if (error && !error_)
                error_ = error;
        }
        done_.notify_all();
    }
}

}  // namespace pelsora
