#include "ManifestResources.h"

#include "FontAssets.h"
#include "lime/utils/AssetLibrary.h"
#include "lime/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Path.h"

using runtime::Ref;
using runtime::String;
using runtime::Value;

Ref<runtime::Array> ManifestResources::preloadLibraries;
Ref<runtime::Array> ManifestResources::preloadLibraryNames;

String ManifestResources::programRoot() {
  return String(runtime::Path::makeAbsolute(runtime::Path::directory(runtime::Path::programPath())) + "/");
}

/*
 * A rootPath from the configuration is taken as it is, separator or not: the
 * manifest paths are that root and the file names joined without anything in
 * between. Each font registration makes one font instance, which reads its
 * file at once, relative to the working directory (not under the asset root).
 */
void ManifestResources::init(const Value& config) {
  preloadLibraries = runtime::make<runtime::Array>();
  preloadLibraryNames = runtime::make<runtime::Array>();

  Value configured = config.isObject() && config.objectValue()->hasField("rootPath")
                         ? runtime::getField(config, "rootPath")
                         : Value();
  String root = configured.isNull() ? programRoot() : configured.toString();
  lime::utils::Assets::defaultRootPath = root;

  auto& classes = runtime::registry();
  openfl::text::Font::registerFont(
      Value(classes.classObject(classes.classOf<AssetOpenflAssetspathFontK8x12lTtf>())));
  openfl::text::Font::registerFont(Value(classes.classObject(classes.classOf<AssetOpenflFontK8x12lTtf>())));

  lime::utils::Assets::libraryPaths->set("zelvic", Value(root + "lib/zelvic.json"));
  lime::utils::Assets::libraryPaths->set("default", Value(root + "manifest/default.json"));

  for (const char* name : {"zelvic", "default"}) {
    if (auto library = lime::utils::Assets::getLibrary(name)) {
      preloadLibraries->push(Value(library));
    } else {
      preloadLibraryNames->push(Value(name));
    }
  }
}

void ManifestResources::registerClass() {
  registerFontAssets();
  runtime::ClassBuilder<ManifestResources>("ManifestResources")
      .staticVar("preloadLibraries", &ManifestResources::preloadLibraries)
      .staticVar("preloadLibraryNames", &ManifestResources::preloadLibraryNames)
      .staticMethod("init", &ManifestResources::init);
}
