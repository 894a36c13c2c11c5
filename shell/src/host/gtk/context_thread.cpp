/*
 * Runs buildAppContext on a thread with a configured stack size and blocks until it ends, with
 * input and result passing through one Job on the caller's stack.
 */
#include "host/gtk/context_thread.h"

#include <pthread.h>

#include "lib/config.h"

namespace kelvo::gtk {
namespace {

struct Job {
  const AssetTable* assets;
  std::optional<AppContext> context;
  std::string error;
};

void* build(void* data) {
  auto* job = static_cast<Job*>(data);
  // An exception leaving a thread's start function would end the process, so it becomes error text
  // here.
  try {
    job->context = buildAppContext(*job->assets);
  } catch (const std::exception& failure) {
    job->error = std::string("The generated application context failed during creation: ") + failure.what();
  } catch (...) {
    job->error = "The generated application context failed during creation";
  }
  return nullptr;
}

}  // namespace

std::optional<AppContext> buildContextOnLargeStack(const AssetTable& assets, std::string& error) {
  Job job{&assets, std::nullopt, {}};
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = pthread_attr_init(&attributes) == 0;
  if (started) {
    started = pthread_attr_setstacksize(&attributes, config::contextStackBytes) == 0 &&
              pthread_create(&thread, &attributes, build, &job) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started) {
    error = "unable to create thread with 8MiB stack";
    return std::nullopt;
  }
  // The thread writes to `job` through a pointer, so it has to end before `job` is read or goes
  // out of scope.
  pthread_join(thread, nullptr);
  if (!job.context) error = job.error;
  return std::move(job.context);
}

}  // namespace kelvo::gtk
