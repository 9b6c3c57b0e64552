#pragma once
// openfl.display.SimpleButton: shows one of three states (up, over, down)
// and is hit-tested through a fourth (the hit-test state). It switches its
// shown state by itself from the mouse events it listens to on itself.
//
// The states are not children: the button is their render parent, so that a
// state is drawn and hit-tested under the button's transform while its own
// parent stays unset. The hit-test state given to the constructor is the
// exception: it never gets the button as render parent and is tested with
// its own transform alone. The button forwards bounds, hit tests, drawing,
// stage references and transform updates to its states; it does not step
// them, so the timelines of states that are movie clips stay where their
// construction left them.
#include <optional>

#include "openfl/display/InteractiveObject.h"

namespace openfl::_internal::swf {
class SWFLite;
}
namespace openfl::_internal::symbols {
class ButtonSymbol;
}
namespace openfl::events {
class MouseEvent;
}
namespace openfl::media {
class SoundTransform;
}

namespace openfl::display {

class SimpleButton : public InteractiveObject {
 public:
  using SWFLite = _internal::swf::SWFLite;
  using ButtonSymbol = _internal::symbols::ButtonSymbol;

  // new SimpleButton(upState, overState, downState, hitTestState).
  static runtime::Ref<SimpleButton> create(const DisplayObject::Ptr& upState = nullptr,
                                           const DisplayObject::Ptr& overState = nullptr,
                                           const DisplayObject::Ptr& downState = nullptr,
                                           const DisplayObject::Ptr& hitTestState = nullptr);
  static void registerClass();

  Ptr get_upState() const { return _upState; }
  Ptr set_upState(const Ptr& value);
  Ptr get_overState() const { return _overState; }
  Ptr set_overState(const Ptr& value);
  Ptr get_downState() const { return _downState; }
  Ptr set_downState(const Ptr& value);
  Ptr get_hitTestState() const { return _hitTestState; }
  Ptr set_hitTestState(const Ptr& value);
  // Read and written by copy.
  runtime::Ref<media::SoundTransform> get_soundTransform();
  runtime::Ref<media::SoundTransform> set_soundTransform(const runtime::Ref<media::SoundTransform>& value);

  // The accessors of `__currentState`, by name `get___currentState` and
  // `set___currentState`. The setter shows a state (taking it out of any
  // container it was in) and returns it.
  Ptr get_currentState() const { return _currentState; }
  Ptr set_currentState(const Ptr& value);
  void _fromSymbol(const runtime::Ref<SWFLite>& swf, const runtime::Ref<ButtonSymbol>& symbol);

  void _this_onMouseDown(const runtime::Ref<events::MouseEvent>& event);
  void _this_onMouseOut(const runtime::Ref<events::MouseEvent>& event);
  void _this_onMouseOver(const runtime::Ref<events::MouseEvent>& event);
  void _this_onMouseUp(const runtime::Ref<events::MouseEvent>& event);

  void collectBounds(geom::Box& rect, const geom::Affine& matrix) override;
  Cursor getCursor() override;
  void collectRenderBounds(geom::Box& rect, const geom::Affine& matrix) override;
  bool hitTestTree(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                 const DisplayObject::Ptr& hitObject) override;
  bool hitTestMask(double x, double y) override;
  void collectHitBounds(geom::Box& rect) override;
  void renderCairoContent(RenderSession& session) override;
  void renderCairoMask(RenderSession& session) override;
  void setStageReference(const runtime::Ref<Stage>& stage) override;
  void setTransformDirty() override;
  void updateDescendants(bool transformOnly) override;
  void updateTransforms(const geom::Affine* overrideTransform = nullptr) override;

  bool enabled = false;
  bool trackAsMenu = false;
  bool useHandCursor = false;
  Ptr _currentState;
  Ptr _downState;
  Ptr _hitTestState;
  bool _ignoreEvent = false;
  Ptr _overState;
  // States a document-model renderer draws once; nothing here fills it.
  runtime::Ref<runtime::Array> _previousStates;
  runtime::Ref<media::SoundTransform> _soundTransform;
  runtime::Ref<ButtonSymbol> _symbol;
  Ptr _upState;

  // The hand-over from ButtonSymbol::__createObject to the next constructor.
  static runtime::Ref<SWFLite> _initSWF;
  static runtime::Ref<ButtonSymbol> _initSymbol;

 protected:
  void initSimpleButton(const Ptr& upState, const Ptr& overState, const Ptr& downState, const Ptr& hitTestState);

 private:
  // The hit-test state when it is drawn by nobody else (not the shown state).
  Ptr extraHitState() const { return _hitTestState != _currentState ? _hitTestState : nullptr; }
  // Makes the button the render parent of a state.
  void adopt(const Ptr& state);
};

}  // namespace openfl::display
