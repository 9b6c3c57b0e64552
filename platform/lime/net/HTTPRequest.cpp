/*
 * Loads a request's target as text. load takes the given uri or the stored one and refuses every
 * scheme but file. It strips a file prefix, then reads the path as text on a worker through the
 * future, which fails with the read's reason.
 */
#include "lime/net/HTTPRequest.h"

#include <cctype>
#include <string>
#include <vector>

#include "lime/_internal/FileData.h"
#include "runtime/ClassBuilder.h"

namespace lime::net {

using runtime::Ref;
using runtime::String;

Ref<HTTPRequest> HTTPRequest::create(const String& uri) {
  auto request = runtime::make<HTTPRequest>();
  request->uri = uri;
  return request;
}

namespace {

// "scheme:" before any "/": letters, digits, "+", "-", "." after a first
// letter; a single letter is a drive ("C:/x") and not a scheme.
bool hasScheme(const std::string& uri, std::string& scheme) {
  std::size_t colon = uri.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(uri[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    char c = uri[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  scheme = uri.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return true;
}

}  // namespace

Ref<app::Future<String>> HTTPRequest::load(const String& requested) {
  String target = requested.isNull() ? uri : requested;
  std::string path = target.str();
  std::string scheme;
  // A path with no scheme, including a drive-letter path, goes to the reader unchanged.
  if (!target.isNull() && hasScheme(path, scheme)) {
    if (scheme != "file") {
      return app::Future<String>::withError(
          runtime::Value("Cannot load \"" + target.text() + "\": only local files can be read"));
    }
    path = path.substr(5);
    if (path.starts_with("//")) path = path.substr(2);
  }
  return app::Future<String>::create(
      [target, path]() -> String {
        std::vector<std::uint8_t> data;
        std::string reason = "No path given";
        // A null target skips the read, so the message names "null" with the default reason.
        if (target.isNull() ||
            _internal::readFile(path, _internal::FileKind::Text, data, &reason) != _internal::ReadStatus::Ok) {
          runtime::throwValue(runtime::Value("Cannot read file \"" + (target.isNull() ? std::string("null") : path) +
                                             "\": " + reason));
        }
        // The bytes become the string as they are, with no decoding; an empty file gives an empty
        // string.
        return String(std::string(data.begin(), data.end()));
      },
      true);
}

void HTTPRequest::registerClass() {
  runtime::ClassBuilder<HTTPRequest>("lime.net.HTTPRequest")
      .constructor(&HTTPRequest::create)
      .field("uri", &HTTPRequest::uri)
      .method("load", &HTTPRequest::load);
}

}  // namespace lime::net
