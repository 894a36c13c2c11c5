/*
 * Runs buildAppContext on a thread with a configured stack size and blocks the caller until it
 * ends. A Job on the caller's stack takes the assets in and the result out.
 */
#include "host/gtk/context_thread.h"

#include <pthread.h>

#include <optional>

#include "host/gtk/callback_guard.h"
#include "lib/config.h"

namespace kelvo::gtk {
namespace {

constexpr const char* creationFailed = "The generated application context failed during creation";

struct Job {
  const AssetTable* assets;
  // Stays empty if the build threw; a failure the build reported itself is a Result that is not
  // ok.
  std::optional<Result<AppContext>> context;
};

void* build(void* data) {
  auto* job = static_cast<Job*>(data);
  guarded("building the application context", [&] { job->context = buildAppContext(*job->assets); });
  return nullptr;
}

}  // namespace

Result<AppContext> buildContextOnLargeStack(const AssetTable& assets) {
  using R = Result<AppContext>;
  Job job{&assets, std::nullopt};
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = pthread_attr_init(&attributes) == 0;
  if (started) {
    started = pthread_attr_setstacksize(&attributes, config::contextStackBytes) == 0 &&
              pthread_create(&thread, &attributes, build, &job) == 0;
    // The running thread does not depend on the attributes, so they can go at once.
    pthread_attr_destroy(&attributes);
  }
  if (!started) return R::failure(ErrorCode::host, "unable to create thread with 8MiB stack");
  // The thread writes into job, so it must have ended before job is read or leaves scope.
  pthread_join(thread, nullptr);
  if (!job.context) return R::failure(ErrorCode::internal, creationFailed);
  if (!job.context->ok()) {
    return R::failure(job.context->error().code, std::string(creationFailed) + ": " + job.context->error().message);
  }
  return std::move(*job.context);
}

}  // namespace kelvo::gtk
