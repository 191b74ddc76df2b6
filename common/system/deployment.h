#pragma once

#include <string>

namespace zek::sys {

// Where the web services are. Each value is a build option, which an environment variable of the
// same name overrides.
struct Deployment {
  std::string movieDbUrl;     // ZEK_MOVIEDB_URL
  std::string imageUrl;       // ZEK_IMAGE_URL
  std::string translateHost;  // ZEK_TRANSLATE_HOST
  std::string searchUrl;      // ZEK_SEARCH_URL
  std::string siteHost;       // ZEK_SITE_HOST
  std::string cloudUrl;       // ZEK_CLOUD_URL
};

// Reads the environment. A module does so while it is imported, before anything asks.
void loadDeployment();

const Deployment& deployment();

}  // namespace zek::sys
