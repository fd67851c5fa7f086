#pragma once
// Tasks run one after another, in the order they are given, on a thread of their own.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace pelsora {

class TSerialWorker {
  public:
    TSerialWorker() : thread_([this] { Work(); }) {}
    // Lets the task under way finish and drops the others.
    ~TSerialWorker();
    TSerialWorker(const TSerialWorker&) = delete;
    TSerialWorker& operator=(const TSerialWorker&) = delete;

    // Waits first while maxPending tasks are given and not done.
    void Submit(size_t maxPending, std::function<void()> task);
    // Waits until every task given is done; rethrows what the first failed task threw (the tasks after
    // it are dropped).
    void Wait();

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable more_, done_;
    std::deque<std::function<void()>> queue_;
    size_t pending_ = 0;  // given, not done
    bool busy_ = false, stop_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace pelsora
