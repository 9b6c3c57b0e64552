#include "lime/utils/AssetManifest.h"

#include <unordered_set>

#include "lime/utils/Bytes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Json.h"
#include "runtime/Serializer.h"
#include "serialization/Unserializer.h"

namespace lime::utils {

using runtime::Array;
using runtime::Ref;
using runtime::String;
using runtime::Value;

namespace {

// "name" and "libraryType": a missing key or null gives null, anything else its text.
String textOrNull(const Value& v) { return v.isNull() ? String() : v.toString(); }

// Whether the graph under `v` reaches an object that is still being visited.
// The serialized text can tie values into cycles with back-references; shared
// objects are fine, cycles would keep the manifest alive for good.
bool hasCycle(const Value& v, std::unordered_set<const runtime::Object*>& open,
              std::unordered_set<const runtime::Object*>& done) {
  if (!v.isObject()) return false;
  const runtime::Object* o = v.objectValue().get();
  if (done.count(o)) return false;
  if (!open.insert(o).second) return true;
  std::vector<Value> children;
  if (auto a = v.as<Array>()) {
    children = a->items;
  } else if (auto anon = v.as<runtime::Anon>()) {
    for (const auto& [name, value] : anon->fields()) children.push_back(value);
  } else if (auto map = v.as<runtime::StringMap>()) {
    for (const auto& [key, value] : map->entries) children.push_back(value);
  } else if (auto map = v.as<runtime::IntMap>()) {
    for (const auto& [key, value] : map->entries) children.push_back(value);
  } else if (auto map = v.as<runtime::ObjectMap>()) {
    for (const auto& [key, value] : map->entries) {
      children.push_back(key);
      children.push_back(value);
    }
  } else if (auto list = v.as<runtime::List>()) {
    children.assign(list->items.begin(), list->items.end());
  } else if (auto e = v.as<runtime::EnumValue>()) {
    children = e->args;
  } else if (const runtime::ClassInfo* cls = v.objectValue()->classInfo()) {
    for (const runtime::FieldInfo* f : cls->allFields()) children.push_back(f->get(*v.objectValue()));
  }
  for (const Value& child : children) {
    if (hasCycle(child, open, done)) return true;
  }
  open.erase(o);
  done.insert(o);
  return false;
}

std::string replaceBackslashes(std::string s) {
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

}  // namespace

Ref<AssetManifest> AssetManifest::create() {
  auto manifest = runtime::make<AssetManifest>();
  manifest->assets = runtime::make<Array>();
  manifest->libraryArgs = runtime::make<Array>();
  manifest->version = 2;
  return manifest;
}

// Null or empty text gives no manifest. Text that is not JSON raises the JSON
// reader's error, and "assets" text that is not valid serialized data raises
// the serialization reader's (also for "assets" that is missing or not a
// string). A manifest is only returned whole: a top level that is not an
// object, or "assets" whose decoded value is not an array, raise a message of
// their own. The file's
// "version" is not read: every parsed manifest is version 2.
Ref<AssetManifest> AssetManifest::parse(const String& data, const String& rootPath) {
  if (data.isNull() || data.empty()) return nullptr;
  Value json = runtime::Json::parse(data);
  auto object = json.as<runtime::Anon>();
  if (!object) runtime::throwValue(Value("Invalid asset manifest: the text is not a JSON object"));
  auto manifest = create();
  manifest->name = textOrNull(object->getField("name"));
  manifest->libraryType = textOrNull(object->getField("libraryType"));
  if (auto args = object->getField("libraryArgs").as<Array>()) {
    manifest->libraryArgs = runtime::make<Array>();
    for (const Value& arg : args->items) manifest->libraryArgs->push(arg.toString());
  } else {
    manifest->libraryArgs = nullptr;
  }
  Value assetsText = object->getField("assets");
  // A missing or non-string value goes to the reader as its text form, and
  // the reader's own message tells what is wrong with it.
  auto reader = serialization::Unserializer::create(assetsText.toString());
  Value decoded;
  try {
    decoded = reader->unserialize();
  } catch (const runtime::Error&) {
    reader->releaseValues(Value());  // an error value the text made may tie values together too
    throw;
  }
  auto assets = decoded.as<Array>();
  std::unordered_set<const runtime::Object*> open, done;
  const char* problem = !assets ? "Invalid asset manifest: \"assets\" is not an array"
                        : hasCycle(decoded, open, done) ? "Invalid asset manifest: \"assets\" refers to itself"
                                                        : nullptr;
  if (problem) {
    reader->releaseValues(Value());  // frees whatever the text tied together
    runtime::throwValue(Value(problem));
  }
  manifest->assets = assets;
  if (!rootPath.isNull()) manifest->rootPath = rootPath;
  return manifest;
}

// The JSON text of this manifest, keys in the order version, libraryType,
// libraryArgs, name, assets; the assets go in as serialized text. The root
// path is not written.
String AssetManifest::serialize() {
  auto object = runtime::make<runtime::Anon>();
  object->setField("version", Value(version));
  object->setField("libraryType", Value(libraryType));
  object->setField("libraryArgs", Value(libraryArgs));
  object->setField("name", Value(name));
  object->setField("assets", Value(runtime::Serializer::run(Value(assets))));
  return runtime::Json::stringify(Value(object));
}

Ref<AssetManifest> AssetManifest::fromBytes(const Ref<Bytes>& bytes, const String& rootPath) {
  if (!bytes) return nullptr;
  return parse(String(bytes->toString()), rootPath);
}

// A missing or empty file gives no manifest; the root path, when none is
// given, is the directory of the (resolved) manifest path.
Ref<AssetManifest> AssetManifest::fromFile(const String& path, const String& rootPath) {
  String resolved = _resolvePath(path);
  String root = _resolveRootPath(rootPath, resolved);
  if (resolved.isNull()) return nullptr;
  auto bytes = Bytes::fromFileOf(resolved, lime::_internal::FileKind::Manifest);
  if (!bytes) return nullptr;
  return parse(String(bytes->toString()), root);
}

Ref<app::Future<Ref<AssetManifest>>> AssetManifest::loadFromBytes(const Ref<Bytes>& bytes, const String& rootPath) {
  return app::Future<Ref<AssetManifest>>::withValue(fromBytes(bytes, rootPath));
}

// The file is read on a worker; its bytes are parsed on the main thread when
// they arrive. An unreadable file fails the future with the read's error value;
// text that does not parse fails it with the parser's error (the error is not
// raised out of the main loop, which would leave the future pending for good).
// An empty file completes it with null.
Ref<app::Future<Ref<AssetManifest>>> AssetManifest::loadFromFile(const String& path, const String& rootPath) {
  String resolved = _resolvePath(path);
  String root = _resolveRootPath(rootPath, resolved);
  if (resolved.isNull()) return nullptr;
  return Bytes::loadFromFileOf(resolved, lime::_internal::FileKind::Manifest)->then([root](const Ref<Bytes>& bytes) {
    return app::Future<Ref<AssetManifest>>::withValue(bytes ? parse(String(bytes->toString()), root) : nullptr);
  });
}

// A path whose base (before any "?", with backslashes made "/" and trailing
// "/" removed) names a bundle directory becomes that bundle's library.json,
// keeping the query. Any other path is returned exactly as given.
String AssetManifest::_resolvePath(const String& path) {
  if (path.isNull()) return path;
  const std::string& text = path.str();
  std::size_t query = text.find('?');
  std::string base = replaceBackslashes(text.substr(0, query));
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.ends_with(".bundle")) {
    std::string out = base + "/library.json";
    if (query != std::string::npos) out += text.substr(query);
    return String(out);
  }
  return path;
}

// A root path given is kept as it is, even empty. Otherwise the root is the
// bundle directory for a bundle path, else the directory part of the path
// (without query, with "/" separators): "" when it has none, "." and ".."
// standing for themselves, and "/" for the lone "/".
String AssetManifest::_resolveRootPath(const String& rootPath, const String& path) {
  if (!rootPath.isNull()) return rootPath;
  const std::string& text = path.str();
  std::string result = replaceBackslashes(text.substr(0, text.find('?')));
  while (result.ends_with("/")) {
    if (result == "/") return String("/");
    result.pop_back();
  }
  if (result.ends_with(".bundle")) return String(result);
  if (result == "." || result == "..") return String(result);
  std::size_t slash = result.find_last_of('/');
  if (slash == std::string::npos) return String("");
  return String(result.substr(0, slash));
}

// By name the optional root path reads null when it is left out.
void AssetManifest::registerClass() {
  runtime::ClassBuilder<AssetManifest>("lime.utils.AssetManifest")
      .constructor(&AssetManifest::create)
      .field("assets", &AssetManifest::assets)
      .field("libraryArgs", &AssetManifest::libraryArgs)
      .field("libraryType", &AssetManifest::libraryType)
      .field("name", &AssetManifest::name)
      .field("rootPath", &AssetManifest::rootPath)
      .field("version", &AssetManifest::version)
      .method("serialize", &AssetManifest::serialize)
      .staticMethod("parse", &AssetManifest::parse)
      .staticMethod("fromBytes", &AssetManifest::fromBytes)
      .staticMethod("fromFile", &AssetManifest::fromFile)
      .staticMethod("loadFromBytes", &AssetManifest::loadFromBytes)
      .staticMethod("loadFromFile", &AssetManifest::loadFromFile)
      .staticMethod("__resolvePath", &AssetManifest::_resolvePath)
      .staticMethod("__resolveRootPath", &AssetManifest::_resolveRootPath);
}

}  // namespace lime::utils
