#include "DocumentClass.h"

#include "openfl/events/Event.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/Ref.h"
#include "runtime/Value.h"

using runtime::Ref;

// Not made by name: the scene needs a container on the stage, which only the
// entry has. An error while the scene is built leaves the object in its container as far
// as it was built, and "addedToStage" is not dispatched.
Ref<DocumentClass> DocumentClass::create(const Ref<openfl::display::DisplayObjectContainer>& current) {
  if (!current) runtime::throwValue(runtime::Value("DocumentClass is built in a container"));
  auto document = runtime::make<DocumentClass>();
  current->addChild(document);
  document->construct();
  document->dispatchEvent(openfl::events::Event::create(openfl::events::Event::ADDED_TO_STAGE, false, false));
  return document;
}

void DocumentClass::registerClass() {
  runtime::ClassBuilder<DocumentClass>("DocumentClass").base<Main>();
}
