#include "openfl/display/SimpleButton.h"

#include "openfl/_internal/renderer/cairo/RenderSession.h"
#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/symbols/ButtonSymbol.h"
#include "openfl/display/DisplayObjectContainer.h"
#include "openfl/events/MouseEvent.h"
#include "openfl/media/SoundTransform.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using events::MouseEvent;
using runtime::Ref;
using Ptr = DisplayObject::Ptr;

Ref<SimpleButton::SWFLite> SimpleButton::__initSWF;
Ref<SimpleButton::ButtonSymbol> SimpleButton::__initSymbol;

// ------------------------------------------------------------ construction

Ref<SimpleButton> SimpleButton::create(const Ptr& upState, const Ptr& overState, const Ptr& downState,
                                       const Ptr& hitTestState) {
  auto button = runtime::make<SimpleButton>();
  button->initSimpleButton(upState, overState, downState, hitTestState);
  return button;
}

// The four states are stored as given, not through their setters: the
// hit-test state given here keeps no render parent.
void SimpleButton::initSimpleButton(const Ptr& upState, const Ptr& overState, const Ptr& downState,
                                    const Ptr& hitTestState) {
  initInteractiveObject();
  enabled = true;
  trackAsMenu = false;
  useHandCursor = true;
  __upState = upState ? upState : DisplayObject::create();
  __overState = overState;
  __downState = downState;
  __hitTestState = hitTestState ? hitTestState : DisplayObject::create();
  addEventListener(MouseEvent::MOUSE_DOWN, this, &SimpleButton::__this_onMouseDown);
  addEventListener(MouseEvent::MOUSE_OUT, this, &SimpleButton::__this_onMouseOut);
  addEventListener(MouseEvent::MOUSE_OVER, this, &SimpleButton::__this_onMouseOver);
  addEventListener(MouseEvent::MOUSE_UP, this, &SimpleButton::__this_onMouseUp);
  tabEnabled = true;
  set___currentState(__upState);
  if (!__initSymbol) return;
  __symbol = __initSymbol;
  Ref<SWFLite> swf = __initSWF;
  __initSWF = nullptr;
  __initSymbol = nullptr;
  __fromSymbol(swf, __symbol);
}

void SimpleButton::__fromSymbol(const Ref<SWFLite>& swf, const Ref<ButtonSymbol>& symbol) {
  __symbol = symbol;
  if (!symbol) return;
  auto make = [&](const Ref<_internal::symbols::SpriteSymbol>& state) { return state->__createObject(swf); };
  if (symbol->downState) set_downState(make(symbol->downState));
  if (symbol->hitState) set_hitTestState(make(symbol->hitState));
  if (symbol->overState) set_overState(make(symbol->overState));
  if (symbol->upState) set_upState(make(symbol->upState));
}

// ------------------------------------------------------------------ states

void SimpleButton::adopt(const Ptr& state) {
  state->__renderParent = self<DisplayObject>();
  state->__setTransformDirty();
}

Ptr SimpleButton::set___currentState(const Ptr& value) {
  if (value == __currentState) return value;
  if (__currentState && __currentState != __hitTestState) __currentState->__renderParent.reset();
  if (value) {
    if (auto container = value->get_parent()) container->removeChild(value);
    adopt(value);
  }
  __setRenderDirty();
  __currentState = value;
  return value;
}

Ptr SimpleButton::set_upState(const Ptr& value) {
  if (__upState && __upState == __currentState) set___currentState(value);
  __upState = value;
  return value;
}

Ptr SimpleButton::set_overState(const Ptr& value) {
  if (__overState && __overState == __currentState) set___currentState(value);
  __overState = value;
  return value;
}

Ptr SimpleButton::set_downState(const Ptr& value) {
  if (__downState && __downState == __currentState) set___currentState(value);
  __downState = value;
  return value;
}

Ptr SimpleButton::set_hitTestState(const Ptr& value) {
  if (__hitTestState && __hitTestState != value && __hitTestState != __upState && __hitTestState != __overState &&
      __hitTestState != __downState) {
    __hitTestState->__renderParent.reset();
  }
  if (value) adopt(value);
  __hitTestState = value;
  return value;
}

Ref<media::SoundTransform> SimpleButton::get_soundTransform() {
  if (!__soundTransform) __soundTransform = media::SoundTransform::create();
  return media::SoundTransform::create(__soundTransform->volume, __soundTransform->pan);
}

// Null goes back to the defaults on the next read.
Ref<media::SoundTransform> SimpleButton::set_soundTransform(const Ref<media::SoundTransform>& value) {
  __soundTransform = value ? media::SoundTransform::create(value->volume, value->pan) : nullptr;
  return value;
}

// --------------------------------------------------------- mouse listeners

void SimpleButton::__this_onMouseDown(const Ref<MouseEvent>&) { set___currentState(__downState); }

void SimpleButton::__this_onMouseOut(const Ref<MouseEvent>&) {
  __ignoreEvent = false;
  if (__upState != __currentState) set___currentState(__upState);
}

// A press that began elsewhere and is dragged in is ignored until release.
void SimpleButton::__this_onMouseOver(const Ref<MouseEvent>& event) {
  if (event && event->buttonDown) __ignoreEvent = true;
  if (__overState && __overState != __currentState && !__ignoreEvent) set___currentState(__overState);
}

void SimpleButton::__this_onMouseUp(const Ref<MouseEvent>&) {
  __ignoreEvent = false;
  set___currentState(__overState ? __overState : __upState);
}

// -------------------------------------------------------- display hooks
// Without a shown state (a press on a button with no down state, or an up
// state set to null while shown) there is nothing to draw, bound or hit.

void SimpleButton::__getBounds(geom::Box& rect, const geom::Affine& matrix) {
  DisplayObject::__getBounds(rect, matrix);
  if (__currentState) __currentState->__getBounds(rect, __currentState->__getLocalMatrix() * matrix);
}

Cursor SimpleButton::__getCursor() { return useHandCursor && !__ignoreEvent ? Cursor::Pointer : Cursor::None; }

void SimpleButton::__getRenderBounds(geom::Box& rect, const geom::Affine& matrix) {
  if (__scrollRect) {
    DisplayObject::__getRenderBounds(rect, matrix);
    return;
  }
  DisplayObject::__getBounds(rect, matrix);
  if (__currentState) __currentState->__getRenderBounds(rect, __currentState->__getLocalMatrix() * matrix);
}

// The button, not the state, is reported under the point. A hit through the
// hit-test state makes no test of the button's own visibility, mouse
// enabling or mask: only the state's own rules apply.
bool SimpleButton::__hitTest(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                             const Ptr& hitObject) {
  bool hit = false;
  if (__hitTestState) {
    std::size_t before = stack ? stack->size() : 0;
    if (__hitTestState->__hitTest(x, y, shapeFlag, stack, interactiveOnly, hitObject)) {
      if (stack) {
        if (stack->size() > before) stack->back() = hitObject;
        else stack->push_back(hitObject);
      }
      hit = true;
    }
  } else if (__currentState) {
    bool allowed = !(hitObject && !hitObject->get_visible()) && !__isMask && !(interactiveOnly && !mouseEnabled) &&
                   !(__mask && !__mask->__hitTestMask(x, y));
    if (allowed && __currentState->__hitTest(x, y, shapeFlag, stack, interactiveOnly, hitObject)) hit = interactiveOnly;
  }
  if (stack) {
    while (stack->size() > 1 && (*stack)[stack->size() - 1] == (*stack)[stack->size() - 2]) stack->pop_back();
  }
  return hit;
}

bool SimpleButton::__hitTestMask(double x, double y) { return __currentState && __currentState->__hitTestMask(x, y); }

void SimpleButton::__renderCairo(RenderSession& session) {
  if (!__renderable || __isMask || __worldAlpha <= 0 || !__currentState) return;
  session.maskManager.pushObject(*this, true);
  __currentState->__renderCairo(session);
  session.maskManager.popObject(*this, true);
  __renderDirty = false;
}

void SimpleButton::__renderCairoMask(RenderSession& session) {
  if (__currentState) __currentState->__renderCairoMask(session);
}

void SimpleButton::__setStageReference(const Ref<Stage>& stage) {
  DisplayObject::__setStageReference(stage);
  if (__currentState) __currentState->__setStageReference(stage);
  if (Ptr hit = extraHitState()) hit->__setStageReference(stage);
}

void SimpleButton::__setTransformDirty() {
  DisplayObject::__setTransformDirty();
  if (__currentState) __currentState->__setTransformDirty();
  if (Ptr hit = extraHitState()) hit->__setTransformDirty();
}

// The states stand where children would: updated after the button, the
// shown one counted in the button's subtree.
void SimpleButton::__updateChildren(bool transformOnly) {
  DisplayObject::__updateChildren(transformOnly);
  if (__currentState) {
    __currentState->__update(transformOnly, true);
    if (!transformOnly) {
      __subtreeSize += __currentState->__subtreeSize;
      __subtreeBlends = __subtreeBlends || __currentState->__subtreeBlends;
    }
  }
  if (Ptr hit = extraHitState()) hit->__update(transformOnly, true);
}

void SimpleButton::__updateTransforms(const geom::Affine* overrideTransform) {
  DisplayObject::__updateTransforms(overrideTransform);
  if (__currentState) __currentState->__updateTransforms();
  if (Ptr hit = extraHitState()) hit->__updateTransforms();
}

// ------------------------------------------------------------ reflection

void SimpleButton::registerClass() {
  using B = SimpleButton;
  runtime::ClassBuilder<B>("openfl.display.SimpleButton")
      .base<InteractiveObject>()
      .constructor(&B::create)
      .field("enabled", &B::enabled)
      .field("trackAsMenu", &B::trackAsMenu)
      .field("useHandCursor", &B::useHandCursor)
      .property("__currentState", &B::get___currentState, &B::set___currentState)
      .field("__downState", &B::__downState)
      .field("__hitTestState", &B::__hitTestState)
      .field("__ignoreEvent", &B::__ignoreEvent)
      .field("__overState", &B::__overState)
      .field("__previousStates", &B::__previousStates)
      .field("__soundTransform", &B::__soundTransform)
      .field("__symbol", &B::__symbol)
      .field("__upState", &B::__upState)
      .property("upState", &B::get_upState, &B::set_upState)
      .property("overState", &B::get_overState, &B::set_overState)
      .property("downState", &B::get_downState, &B::set_downState)
      .property("hitTestState", &B::get_hitTestState, &B::set_hitTestState)
      .property("soundTransform", &B::get_soundTransform, &B::set_soundTransform)
      .method("set___currentState", &B::set___currentState)
      .method("__fromSymbol", &B::__fromSymbol)
      .method("__this_onMouseDown", &B::__this_onMouseDown)
      .method("__this_onMouseOut", &B::__this_onMouseOut)
      .method("__this_onMouseOver", &B::__this_onMouseOver)
      .method("__this_onMouseUp", &B::__this_onMouseUp)
      .staticVar("__initSWF", &B::__initSWF)
      .staticVar("__initSymbol", &B::__initSymbol);
}

}  // namespace openfl::display

// ----------------------------------------------- creation from a symbol

namespace openfl::_internal::symbols {

using runtime::Ref;

// A named class that makes no button falls back to a plain button built
// from the symbol. The hand-over is cleared on the way out whatever happens.
Ref<display::DisplayObject> ButtonSymbol::__createObject(const Ref<swf::SWFLite>& swf) {
  using display::SimpleButton;
  struct ClearHandOver {
    ~ClearHandOver() {
      SimpleButton::__initSWF = nullptr;
      SimpleButton::__initSymbol = nullptr;
    }
  } clear;
  SimpleButton::__initSWF = swf;
  SimpleButton::__initSymbol = self<ButtonSymbol>();
  if (!className.isNull()) {
    if (const runtime::ClassInfo* cls = runtime::registry().findClass(className.view())) {
      if (auto button = std::dynamic_pointer_cast<SimpleButton>(cls->construct({}))) return button;
    }
  }
  return SimpleButton::create();
}

}  // namespace openfl::_internal::symbols
