/*
 * Writes the INI sections of the default remotes, and picks a remote's name out of a storage row.
 */
#include "main/logic/remotes.h"

#include "system/text.h"

namespace zek::files {
namespace {

std::string pathOfUrl(const std::string& url) {
  const std::size_t start = url.find('/', url.find("//") + 2);
  return start == std::string::npos ? "/" : url.substr(start);
}

// The closing blank line lets sections be joined as they are. `vendor` is the option that
// rclone::isEditable tests for.
std::string webRemote(const std::string& name, const std::string& url) {
  return "[" + name + "]\n" +                 //
         "type = http\n" +                    //
         "host = " + url + "\n" +             //
         "port = 443\n" +                     //
         "rw = no\n" +                        //
         "path = " + pathOfUrl(url) + "\n" +  //
         "user = \n" +                        //
         "pass = \n" +                        //
         "url = " + url + "\n" +              //
         "vendor = other\n" +                 //
         "protocol = Web server directory (HTTPS)\n\n";
}

}  // namespace

std::optional<std::string> remoteOfRow(const std::string& row) {
  // The leading slash makes piece 0 empty: "/media/Disk/x" gives "Disk", "/media" gives none.
  const auto pieces = sys::split(row, "/");
  return pieces.size() > 2 ? std::optional(pieces[2]) : std::nullopt;
}

// `directoryUrl` must end with "/", as the folder names are appended directly.
std::string defaultRemotes(const std::string& directoryUrl, const std::string& imageVersion) {
  return webRemote("Kelo9 Images", directoryUrl + imageVersion + "/") +
         webRemote("Kelo9 Plugins", directoryUrl + "Plugins/");
}

}  // namespace zek::files
