#pragma once
// The mascot as the application builds it: a Main that puts itself into its
// container before the scene is built, so that the scene reaches the stage.
#include "Main.h"

class DocumentClass : public Main {
 public:
  static runtime::Ref<DocumentClass> create(const runtime::Ref<openfl::display::DisplayObjectContainer>& current);
  static void registerClass();
};
