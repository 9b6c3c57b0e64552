#include "openfl/display/SimpleButton.h"

#include "openfl/_internal/swf/SWFLite.h"
#include "openfl/_internal/symbols/ButtonSymbol.h"
#include "openfl/display/DisplayObjectContainer.h"
#include "openfl/display/Stage.h"
#include "openfl/events/MouseEvent.h"
#include "openfl/geom/Matrix.h"
#include "openfl/geom/Rectangle.h"
#include "openfl/media/SoundTransform.h"
#include "runtime/ClassBuilder.h"

namespace openfl::display {

using events::MouseEvent;
using runtime::Ref;
using Ptr = DisplayObject::Ptr;

Ref<SimpleButton::SWFLite> SimpleButton::_initSWF;
Ref<SimpleButton::ButtonSymbol> SimpleButton::_initSymbol;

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
  _upState = upState ? upState : DisplayObject::create();
  _overState = overState;
  _downState = downState;
  _hitTestState = hitTestState ? hitTestState : DisplayObject::create();
  addEventListener(MouseEvent::MOUSE_DOWN, this, &SimpleButton::_this_onMouseDown);
  addEventListener(MouseEvent::MOUSE_OUT, this, &SimpleButton::_this_onMouseOut);
  addEventListener(MouseEvent::MOUSE_OVER, this, &SimpleButton::_this_onMouseOver);
  addEventListener(MouseEvent::MOUSE_UP, this, &SimpleButton::_this_onMouseUp);
  tabEnabled = true;
  set_currentState(_upState);
  if (!_initSymbol) return;
  _symbol = _initSymbol;
  Ref<SWFLite> swf = _initSWF;
  _initSWF = nullptr;
  _initSymbol = nullptr;
  _fromSymbol(swf, _symbol);
}

void SimpleButton::_fromSymbol(const Ref<SWFLite>& swf, const Ref<ButtonSymbol>& symbol) {
  _symbol = symbol;
  if (!symbol) return;
  auto make = [&](const Ref<_internal::symbols::SpriteSymbol>& state) { return state->_createObject(swf); };
  if (symbol->downState) set_downState(make(symbol->downState));
  if (symbol->hitState) set_hitTestState(make(symbol->hitState));
  if (symbol->overState) set_overState(make(symbol->overState));
  if (symbol->upState) set_upState(make(symbol->upState));
}

// ------------------------------------------------------------------ states

void SimpleButton::adopt(const Ptr& state) {
  state->setRenderParent(self<DisplayObject>());
  state->setTransformDirty();
}

Ptr SimpleButton::set_currentState(const Ptr& value) {
  if (value == _currentState) return value;
  if (_currentState && _currentState != _hitTestState) _currentState->setRenderParent(nullptr);
  if (value) {
    if (auto container = value->get_parent()) container->removeChild(value);
    adopt(value);
  }
  setRenderDirty();
  _currentState = value;
  return value;
}

Ptr SimpleButton::set_upState(const Ptr& value) {
  if (_upState && _upState == _currentState) set_currentState(value);
  _upState = value;
  return value;
}

Ptr SimpleButton::set_overState(const Ptr& value) {
  if (_overState && _overState == _currentState) set_currentState(value);
  _overState = value;
  return value;
}

Ptr SimpleButton::set_downState(const Ptr& value) {
  if (_downState && _downState == _currentState) set_currentState(value);
  _downState = value;
  return value;
}

Ptr SimpleButton::set_hitTestState(const Ptr& value) {
  if (_hitTestState && _hitTestState != value && _hitTestState != _upState && _hitTestState != _overState &&
      _hitTestState != _downState) {
    _hitTestState->setRenderParent(nullptr);
  }
  if (value) adopt(value);
  _hitTestState = value;
  return value;
}

Ref<media::SoundTransform> SimpleButton::get_soundTransform() {
  if (!_soundTransform) _soundTransform = media::SoundTransform::create();
  return media::SoundTransform::create(_soundTransform->volume, _soundTransform->pan);
}

// Null goes back to the defaults on the next read.
Ref<media::SoundTransform> SimpleButton::set_soundTransform(const Ref<media::SoundTransform>& value) {
  _soundTransform = value ? media::SoundTransform::create(value->volume, value->pan) : nullptr;
  return value;
}

// --------------------------------------------------------- mouse listeners

void SimpleButton::_this_onMouseDown(const Ref<MouseEvent>&) { set_currentState(_downState); }

void SimpleButton::_this_onMouseOut(const Ref<MouseEvent>&) {
  _ignoreEvent = false;
  if (_upState != _currentState) set_currentState(_upState);
}

// A press that began elsewhere and is dragged in is ignored until release.
void SimpleButton::_this_onMouseOver(const Ref<MouseEvent>& event) {
  if (event && event->buttonDown) _ignoreEvent = true;
  if (_overState && _overState != _currentState && !_ignoreEvent) set_currentState(_overState);
}

void SimpleButton::_this_onMouseUp(const Ref<MouseEvent>&) {
  _ignoreEvent = false;
  set_currentState(_overState ? _overState : _upState);
}

// -------------------------------------------------------- display hooks
// Without a shown state (a press on a button with no down state, or an up
// state set to null while shown) there is nothing to draw, bound or hit.

void SimpleButton::collectBounds(geom::Box& rect, const geom::Affine& matrix) {
  DisplayObject::collectBounds(rect, matrix);
  if (_currentState) _currentState->addBounds(rect, _currentState->getLocalMatrix() * matrix);
}

Cursor SimpleButton::getCursor() { return useHandCursor && !_ignoreEvent ? Cursor::Pointer : Cursor::None; }

void SimpleButton::collectRenderBounds(geom::Box& rect, const geom::Affine& matrix) {
  if (getScrollBox()) {
    DisplayObject::collectRenderBounds(rect, matrix);
    return;
  }
  geom::Box own;
  DisplayObject::collectBounds(own, matrix);
  if (_currentState) _currentState->addRenderBounds(own, _currentState->getLocalMatrix() * matrix);
  growByFilterReach(own);
  rect.add(own);
}

// The button, not the state, is reported under the point. A hit through the
// hit-test state makes no test of the button's own visibility, mouse
// enabling or mask: only the state's own rules apply.
bool SimpleButton::hitTestTree(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                             const Ptr& hitObject) {
  bool hit = false;
  // A hit-test state that follows nobody is placed by its own transform, and
  // its marks reach no one who would bring it up to date: it is brought up to
  // date here.
  if (_hitTestState && !_hitTestState->getRenderChainParent()) _hitTestState->_update(true, true);
  if (_hitTestState) {
    std::size_t before = stack ? stack->size() : 0;
    if (_hitTestState->hitTestTree(x, y, shapeFlag, stack, interactiveOnly, hitObject)) {
      if (stack) {
        if (stack->size() > before) stack->back() = hitObject;
        else stack->push_back(hitObject);
      }
      hit = true;
    }
  } else if (_currentState) {
    const Ptr mask = get_mask();
    bool allowed = !(hitObject && !hitObject->get_visible()) && !isMask() && !(interactiveOnly && !mouseEnabled) &&
                   !(mask && !mask->hitTestMask(x, y));
    if (allowed && _currentState->hitTestTree(x, y, shapeFlag, stack, interactiveOnly, hitObject)) hit = interactiveOnly;
  }
  if (stack) {
    while (stack->size() > 1 && (*stack)[stack->size() - 1] == (*stack)[stack->size() - 2]) stack->pop_back();
  }
  return hit;
}

// The hit-test state may follow no render parent (as given to create) and
// can be replaced by name, neither of which marks the button.
void SimpleButton::collectHitBounds(geom::Box& rect) { makeUnbounded(rect); }

bool SimpleButton::hitTestMask(double x, double y) { return _currentState && _currentState->hitTestMask(x, y); }

// The button's own mask, scroll rectangle, alpha, filters and blend mode
// are applied around this by the common drawing path; the shown state then
// goes through that path itself.
void SimpleButton::renderCairoContent(RenderSession& session) {
  if (_currentState) _currentState->renderCairo(session);
}

void SimpleButton::renderCairoMask(RenderSession& session) {
  if (_currentState) _currentState->renderCairoMask(session);
}

void SimpleButton::setStageReference(const Ref<Stage>& stage) {
  DisplayObject::setStageReference(stage);
  if (_currentState) _currentState->setStageReference(stage);
  if (Ptr hit = extraHitState()) hit->setStageReference(stage);
}

void SimpleButton::setTransformDirty() {
  DisplayObject::setTransformDirty();
  if (_currentState) _currentState->setTransformDirty();
  if (Ptr hit = extraHitState()) hit->setTransformDirty();
}

// The states stand where children would: updated after the button, the
// shown one counted in the button's subtree.
void SimpleButton::updateDescendants(bool transformOnly) {
  DisplayObject::updateDescendants(transformOnly);
  if (_currentState) updateChild(*_currentState, transformOnly);
  if (Ptr hit = extraHitState()) hit->_update(transformOnly, true);
}

void SimpleButton::updateTransforms(const geom::Affine* overrideTransform) {
  DisplayObject::updateTransforms(overrideTransform);
  if (_currentState) _currentState->updateTransforms();
  if (Ptr hit = extraHitState()) hit->updateTransforms();
}

// ------------------------------------------------------------ reflection

namespace {

using geom::Box;

// The display hooks in the form a by-name caller reaches them: rectangles
// grown in place, matrices as values (none: the button's own space).
geom::Affine affineOf(const Ref<geom::Matrix>& matrix) { return matrix ? matrix->toAffine() : geom::Affine{}; }

// An empty rectangle (no width, no height) is replaced rather than grown.
void growRectangle(const Ref<geom::Rectangle>& rect, const Ref<geom::Matrix>& matrix,
                   void (SimpleButton::*collect)(Box&, const geom::Affine&), SimpleButton& button) {
  Box box = rect->width == 0 && rect->height == 0 ? Box{} : rect->toBox();
  (button.*collect)(box, affineOf(matrix));
  if (!box.empty()) rect->setTo(box.xMin, box.yMin, box.width(), box.height());
}

void getBoundsByName(SimpleButton& b, const Ref<geom::Rectangle>& rect, const Ref<geom::Matrix>& matrix) {
  growRectangle(rect, matrix, &SimpleButton::collectBounds, b);
}

void getRenderBoundsByName(SimpleButton& b, const Ref<geom::Rectangle>& rect, const Ref<geom::Matrix>& matrix) {
  growRectangle(rect, matrix, &SimpleButton::collectRenderBounds, b);
}

// The cursor by its name, null for none.
runtime::String getCursorByName(SimpleButton& b) {
  switch (b.getCursor()) {
    case Cursor::Pointer: return "POINTER";
    case Cursor::Arrow: return "ARROW";
    case Cursor::Text: return "TEXT";
    case Cursor::None: break;
  }
  return runtime::String();
}

// The objects the test reports are appended to `stack` when one is given.
bool hitTestByName(SimpleButton& b, double x, double y, bool shapeFlag, const Ref<runtime::Array>& stack,
                   bool interactiveOnly, const Ptr& hitObject) {
  DisplayObject::HitStack found;
  bool hit = b.hitTestTree(x, y, shapeFlag, stack ? &found : nullptr, interactiveOnly, hitObject);
  for (const Ptr& o : found) stack->push(runtime::Value(o));
  return hit;
}

// A drawing session exists only inside the renderer's frame: by name there
// is none to draw with, which is a null session.
void renderWithoutSession(SimpleButton&, const runtime::Value&) { runtime::throwNullReference(); }

void updateTransformsByName(SimpleButton& b, const Ref<geom::Matrix>& matrix) {
  if (!matrix) {
    b.updateTransforms();
    return;
  }
  const geom::Affine replacement = matrix->toAffine();
  b.updateTransforms(&replacement);
}

}  // namespace

void SimpleButton::registerClass() {
  using B = SimpleButton;
  runtime::ClassBuilder<B>("openfl.display.SimpleButton")
      .base<InteractiveObject>()
      .constructor(&B::create)
      .field("enabled", &B::enabled)
      .field("trackAsMenu", &B::trackAsMenu)
      .field("useHandCursor", &B::useHandCursor)
      .property("__currentState", &B::get_currentState, &B::set_currentState)
      .field("__downState", &B::_downState)
      .field("__hitTestState", &B::_hitTestState)
      .field("__ignoreEvent", &B::_ignoreEvent)
      .field("__overState", &B::_overState)
      .field("__previousStates", &B::_previousStates)
      .field("__soundTransform", &B::_soundTransform)
      .field("__symbol", &B::_symbol)
      .field("__upState", &B::_upState)
      .property("upState", &B::get_upState, &B::set_upState)
      .property("overState", &B::get_overState, &B::set_overState)
      .property("downState", &B::get_downState, &B::set_downState)
      .property("hitTestState", &B::get_hitTestState, &B::set_hitTestState)
      .property("soundTransform", &B::get_soundTransform, &B::set_soundTransform)
      .method("__fromSymbol", &B::_fromSymbol)
      .method("__this_onMouseDown", &B::_this_onMouseDown)
      .method("__this_onMouseOut", &B::_this_onMouseOut)
      .method("__this_onMouseOver", &B::_this_onMouseOver)
      .method("__this_onMouseUp", &B::_this_onMouseUp)
      // The display hooks it overrides, and the two it keeps from the base.
      .method("__getBounds", &getBoundsByName)
      .method("__getCursor", &getCursorByName)
      .method("__getRenderBounds", &getRenderBoundsByName)
      .method("__hitTest", &hitTestByName)
      .method("__hitTestMask", &B::hitTestMask)
      .method("__renderCairo", &renderWithoutSession)
      .method("__renderCairoMask", &renderWithoutSession)
      .method("__setStageReference", &B::setStageReference)
      .method("__setTransformDirty", &B::setTransformDirty)
      .method("__update", &B::_update)
      .method("__updateChildren", &B::updateDescendants)
      .method("__updateTransforms", &updateTransformsByName)
      .method("__enterFrame", &B::_enterFrame)
      .method("__stopAllMovieClips", &B::_stopAllMovieClips)
      .staticVar("__initSWF", &B::_initSWF)
      .staticVar("__initSymbol", &B::_initSymbol);
}

}  // namespace openfl::display
