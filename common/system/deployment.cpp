/*
 * Keeps one set of service addresses for the whole process: loadDeployment() fills it, and
 * deployment() hands out a reference to it, whose strings are empty until then.
 */
#include "system/deployment.h"

#include <cstdlib>

#include "deployment_defaults.h"

namespace zek::sys {
namespace {

// Never destroyed: a worker may still ask for an address while the process ends.
Deployment& current() {
  static auto* const kValues = new Deployment;  // NOLINT(cppcoreguidelines-owning-memory)
  return *kValues;
}

std::string environmentOr(const char* name, const char* builtIn) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return value != nullptr && *value != '\0' ? value : builtIn;
}

}  // namespace

void loadDeployment() {
  // Assigns in place without a lock: references handed out earlier see the new values, and no
  // other thread may be reading meanwhile.
  current() = {
      .movieDbUrl = environmentOr("ZEK_MOVIEDB_URL", ZEK_MOVIEDB_URL),
      .imageUrl = environmentOr("ZEK_IMAGE_URL", ZEK_IMAGE_URL),
      .translateHost = environmentOr("ZEK_TRANSLATE_HOST", ZEK_TRANSLATE_HOST),
      .searchUrl = environmentOr("ZEK_SEARCH_URL", ZEK_SEARCH_URL),
      .siteHost = environmentOr("ZEK_SITE_HOST", ZEK_SITE_HOST),
      .cloudUrl = environmentOr("ZEK_CLOUD_URL", ZEK_CLOUD_URL),
  };
}

const Deployment& deployment() { return current(); }

}  // namespace zek::sys
