/*
 * Runs a callable on a new pthread with a chosen stack size and blocks until it ends. Job carries
 * the callable in and any exception back out. It lives on the caller's stack, which stays valid
 * for the thread because the caller joins before returning.
 */
#include "app/big_stack.hpp"

namespace vexa::host::app {

namespace {

struct Job {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

void* thread_main(void* arg) {
  auto* job = static_cast<Job*>(arg);
  try {
    (*job->work)();
  } catch (...) {
    job->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

Result<ThreadOutcome> run_with_stack(std::size_t stack_size, const std::function<void()>& work) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return Error{"unable to create thread with 8MiB stack"};
  Job job{&work, nullptr};
  pthread_t thread;
  // pthread_create is tried only when the stack size was accepted, so a size the system refuses
  // means no thread is started.
  const bool started = pthread_attr_setstacksize(&attr, stack_size) == 0 &&
                       pthread_create(&thread, &attr, &thread_main, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return Error{"unable to create thread with 8MiB stack"};
  pthread_join(thread, nullptr);
  return ThreadOutcome{job.failure};
}

}  // namespace vexa::host::app
