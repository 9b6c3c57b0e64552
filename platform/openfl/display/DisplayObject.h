#pragma once
// Base of everything on the display list.
//
// Ownership: a container owns its children; parent, stage and render parent
// are weak. Transforms are kept as values (geom::Affine, geom::ColorXform);
// `transform.matrix` and `transform.colorTransform` read and write copies.
//
// The render parent: an object drawn on behalf of another (a button's state)
// has that object as its render parent while its own parent stays unset. Its
// world transform, colour transform and render-dirty marking follow the
// render parent when there is one, else the parent; with neither it uses its
// own transform alone.
//
// ---------------------------------------------------------------- the hooks
// A new kind of display object (a text field, a movie clip, a button) takes
// part in drawing, hit testing and bounds by overriding these; every one has
// a base body that the override may call.
//
//  Per frame (the stage calls these on the whole tree, in this order).
//  A hook the system reaches by name is listed under that name, with its
//  C++ function beside it:
//   __enterFrame(ms), _enterFrame
//                           the per-frame step; nothing here, a container
//                           passes it to its children in child order,
//                           skipping still ones (stillSubtree): a kind that
//                           steps by itself says so in stepsByItself.
//   __update(transformOnly, updateChildren), _update
//                           recomputes the world transform
//                           (getUpdatedWorldTransform, through
//                           updateTransforms), and unless transformOnly the
//                           world colour transform and whether it is drawn;
//                           then updateDescendants when updateChildren is set.
//                           An object with objects of its own outside the
//                           child list (button states) forwards to them.
//   renderCairo(session)  not a hook: the one path every kind is drawn
//                           through. It skips the object when it is hidden
//                           or fully transparent, applies its mask and
//                           scroll rectangle through session.maskManager
//                           (pushObject/popObject), draws through a layer
//                           when it has filters or a blend mode (which then
//                           carries its alpha) or is kept as one, and calls
//                           renderCairoContent for the drawing itself.
//   renderCairoContent(session)
//                           the object's own pixels, in device space through
//                           getUpdatedWorldTransform() and coloured by
//                           getRenderColorTransform(): the base draws
//                           graphics_; a container then draws its children
//                           (through their renderCairo), a button its shown
//                           state. Every kind draws itself only here.
//   renderCairoMask(session)
//                           appends the object's shapes to the current cairo
//                           path (in device space) when it is used as a mask.
//
//  Geometry (matrix maps this object's local space to the target space):
//   collectBounds(rect, matrix)        grows rect by the content; a container
//                                    adds its children under child matrix x matrix.
//   collectRenderBounds(rect, matrix)  the same plus the filters' reach.
//
//  Hit testing, in stage coordinates through getUpdatedWorldTransform() (the stage
//  brings world transforms up to date before it tests):
//   hitTestTree(x, y, shapeFlag, stack, interactiveOnly, hitObject)
//        true when the point hits; hitObject is the object to report (the
//        object itself, or the one it stands for). The base tests visibility
//        (its own and hitObject's), isMask(), the mask and the scroll
//        rectangle, then hitTestContent. With interactiveOnly (the mouse's
//        test) a non-interactive object never reports itself: its container
//        does. When stack is set, the objects to report are appended,
//        outermost first, so that after the stage's test the last entry is
//        the target.
//   hitTestContent(localX, localY, shapeFlag)
//        the object's own content at a local point: shape outlines when
//        shapeFlag, else its bounds. Most new kinds override only this one.
//   hitTestMask(x, y)
//        used as a mask: whether its shapes hold the stage point.
//   collectHitBounds(rect)
//        grows rect (stage space, through worldTransform_) to hold every
//        point where hitTestTree can succeed: the base adds the drawing's
//        bounds, a container its children's boxes. The box is kept until a
//        mark below drops it (or the world transform differs), and a
//        container does not test a child whose box misses the point. A kind
//        whose hit area can change without a mark reaching it (through state
//        written by name) makes rect unbounded.
//
//  Sleeping: timeToNextChange() is how many milliseconds after the last
//  frame step the object's step may next run code or change what is drawn:
//  0 when it listens to the per-frame events (a listener may change anything
//  on any frame), the time to a playing timeline's next frame that does,
//  infinity when nothing moves it; a container asks its children too. What
//  is not drawn (hidden itself or through an ancestor) counts only for what
//  runs code. The hook, timeToNextChangeIn(scope), says what counts
//  (ChangeScope); it may be early, never late. The loop sleeps through the
//  steps before it and makes them on waking, in order, with the time each
//  would have had (as stepping every frame would), and while nothing on the
//  stage moves and nothing waits to be drawn, until input or a timer.
//
//  Damage: a kind that changes its own drawing (its graphics, text, bitmap,
//  shown state or frame) calls setRenderDirty(); one that changes its
//  placement calls setTransformDirty(). Either marks the object's own old
//  and new bounds (collectRenderBounds, so filter reach included) as damaged
//  for the next frame, and everything up its chain as having a change below.
//  An object drawn through a render parent damages that parent as a whole,
//  and a mask damages every object it masks: the renderer only walks child
//  lists. Nothing else is needed for a new kind to be redrawn correctly.
//
//  Other: getCursor (the cursor over the object), setStageReference
//  (propagates the stage with "addedToStage" / "removedFromStage"),
//  setTransformDirty and setRenderDirty (marking for the next frame),
//  __stopAllMovieClips (nothing here; containers pass it on).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "openfl/_internal/renderer/cairo/RenderState.h"
#include "openfl/display/Codes.h"
#include "openfl/events/EventDispatcher.h"
#include "openfl/geom/GeomValues.h"
#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace openfl::geom {
class Point;
class Rectangle;
class Transform;
}  // namespace openfl::geom
namespace openfl::filters {
class BitmapFilter;
}
namespace openfl::_internal::renderer::cairo {
class CairoMaskManager;
class CairoRenderer;
class RenderSession;
}  // namespace openfl::_internal::renderer::cairo

namespace openfl::display {

class DisplayObjectContainer;
class Graphics;
class LoaderInfo;
class Stage;
using RenderSession = _internal::renderer::cairo::RenderSession;

// The cursor an object asks for while the pointer is over it.
enum class Cursor : std::int32_t { None = 0, Arrow, Pointer, Text };

// Which changes count when the loop asks an object when it next changes.
enum class ChangeScope : std::uint8_t {
  Shown,   // drawn so far down the tree: every change counts
  Hidden,  // not drawn: only what runs code on frames (scripts, listeners)
  Any,     // every change, drawn or not: for an ancestor whose steps depend on it
};

class DisplayObject : public events::EventDispatcher {
 public:
  using Ptr = runtime::Ref<DisplayObject>;
  using HitStack = std::vector<Ptr>;

  // An empty display object: it draws nothing and is never hit.
  static Ptr create();
  static void registerClass();
  ~DisplayObject() override;
  // Display objects alive in the process, of every kind: what budgets of the
  // whole scene count against.
  static std::size_t alive();

  // ------------------------------------------------------------- properties
  double get_x() const { return matrix_.tx; }
  void set_x(double v);
  double get_y() const { return matrix_.ty; }
  void set_y(double v);
  double get_scaleX() const { return scaleX_; }
  void set_scaleX(double v);
  double get_scaleY() const { return scaleY_; }
  void set_scaleY(double v);
  // Degrees, in -180..180.
  double get_rotation() const { return rotation_; }
  void set_rotation(double v);
  // From the bounds in the parent's space; setting one scales the object.
  double get_width();
  void set_width(double v);
  double get_height();
  void set_height(double v);
  // The colour transform's alpha multiplier.
  double get_alpha() const { return colorTransform_.alphaMultiplier; }
  void set_alpha(double v);
  bool get_visible() const { return visible_; }
  void set_visible(bool v);
  runtime::String get_name() const { return name_; }
  void set_name(runtime::String v) { name_ = std::move(v); }
  runtime::Ref<DisplayObjectContainer> get_parent() const { return parent_.lock(); }
  runtime::Ref<Stage> get_stage() const { return stage_.lock(); }
  // The topmost container above this object (the stage when it is on the stage).
  Ptr get_root();
  Ptr get_mask() const { return mask_; }
  void set_mask(const Ptr& mask);
  runtime::Ref<geom::Transform> get_transform();
  void set_transform(const runtime::Ref<geom::Transform>& t);
  BlendMode get_blendMode() const { return blendMode_; }
  void set_blendMode(BlendMode mode);
  // Copies of the filters; setting takes copies too (null or empty removes them).
  runtime::Ref<runtime::Array> get_filters() const;
  void set_filters(const runtime::Ref<runtime::Array>& filters);
  void setFilters(const std::vector<runtime::Ref<filters::BitmapFilter>>& filters);
  runtime::Ref<geom::Rectangle> get_scrollRect() const;
  void set_scrollRect(const runtime::Ref<geom::Rectangle>& rect);
  // Carried, not used for drawing.
  bool cacheAsBitmap = false;
  // The loader information of this object or of the nearest one above it
  // that has one (the root clip's, for everything inside it).
  runtime::Ref<LoaderInfo> get_loaderInfo() const;

  // ----------------------------------------------------------------- methods
  // Bounds in the target's space (own space for null), strokes included.
  runtime::Ref<geom::Rectangle> getBounds(const Ptr& targetCoordinateSpace);
  runtime::Ref<geom::Rectangle> getRect(const Ptr& targetCoordinateSpace) { return getBounds(targetCoordinateSpace); }
  bool hitTestPoint(double x, double y, std::optional<bool> shapeFlag = {});
  bool hitTestObject(const Ptr& other);
  runtime::Ref<geom::Point> localToGlobal(const runtime::Ref<geom::Point>& point);
  runtime::Ref<geom::Point> globalToLocal(const runtime::Ref<geom::Point>& point);

  // -------------------------------------------------- transforms as values
  const geom::Affine& getLocalMatrix() const { return matrix_; }
  void setLocalMatrix(const geom::Affine& m);
  const geom::ColorXform& getColorTransform() const { return colorTransform_; }
  void setColorTransform(const geom::ColorXform& ct);
  // Computed now through the render parent chain (no cached state used).
  geom::Affine getWorldTransform() const;
  geom::ColorXform getWorldColorTransform() const;
  // The render parent when set, else the parent.
  Ptr getRenderChainParent() const;

  // ----------------------------------------------------------------- hooks
  virtual void _enterFrame(std::int32_t deltaTime);
  virtual void _stopAllMovieClips();
  virtual void collectBounds(geom::Box& rect, const geom::Affine& matrix);
  virtual void collectRenderBounds(geom::Box& rect, const geom::Affine& matrix);
  // collectRenderBounds through the subtree's kept extent (see RenderState):
  // what a container asks of its children, and the renderer of everything.
  void addRenderBounds(geom::Box& rect, const geom::Affine& matrix);
  // collectBounds through the subtree's kept extent.
  void addBounds(geom::Box& rect, const geom::Affine& matrix);
  virtual bool hitTestTree(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                         const Ptr& hitObject);
  virtual bool hitTestContent(double localX, double localY, bool shapeFlag);
  virtual bool hitTestMask(double x, double y);
  virtual void collectHitBounds(geom::Box& rect);
  // collectHitBounds through the kept box.
  const geom::Box& hitBounds();
  // False when a hit test of this subtree at the stage point surely fails.
  bool mayHitAt(double x, double y);
  void renderCairo(RenderSession& session);
  virtual void renderCairoContent(RenderSession& session);
  virtual void renderCairoMask(RenderSession& session);
  virtual Cursor getCursor() { return Cursor::None; }
  virtual void setStageReference(const runtime::Ref<Stage>& stage);
  virtual void setTransformDirty();
  virtual void _update(bool transformOnly, bool updateChildren);
  virtual void updateDescendants(bool transformOnly);
  // How many children it has (none but for a container).
  virtual std::size_t childCount() const { return 0; }
  // World transform from the local one (or `overrideTransform` in its place).
  virtual void updateTransforms(const geom::Affine* overrideTransform = nullptr);
  virtual bool isInteractive() const { return false; }
  // Milliseconds after the last frame step until it next changes in a way
  // that can be noticed from here down.
  double timeToNextChange() { return timeToNextChangeIn(ChangeScope::Shown); }
  virtual double timeToNextChangeIn(ChangeScope scope);
  // Nothing in this subtree changes by itself: no frame listener, nothing
  // that steps on frames. Then its frame step does nothing and it never asks
  // the loop to wake. Kept until something in the subtree changes.
  bool stillSubtree();
  // The scope for this object and below, given its parent's: a hidden object
  // is not drawn, a mask is (masks apply whether shown or not).
  ChangeScope scopeBelow(ChangeScope scope) const;
  // Marks this object and every object up its render parent chain, so that
  // the next frame redraws and the layer caches on the way are dropped. The
  // marks are RenderState::renderDirty, which the renderer takes.
  void setRenderDirty();
  // True when the object draws through a layer of its own (filters, blend mode).
  bool needsLayer() const;
  // Grows the extent of what the object draws (not empty) by its filters' reach.
  void growByFilterReach(geom::Box& drawn) const;
  // Visibility, mask and scroll-rectangle part of hitTestTree.
  bool hitTestAllowed(double x, double y, const Ptr& hitObject);
  runtime::Ref<events::EventDispatcher> eventParent() override;

  // ------------------------------------------------- state, read-only
  // What the last update (_update) left, which drawing and hit testing go
  // through: the world transform (getWorldTransform computes one afresh
  // instead), and what the content is coloured with: the world colour
  // transform, without the alpha when the object draws through a layer (the
  // layer carries it).
  const geom::Affine& getUpdatedWorldTransform() const { return worldTransform_; }
  const geom::ColorXform& getRenderColorTransform() const { return renderColorTransform_; }
  // The object this one is drawn for (a button, for its states), if any.
  Ptr getRenderParent() const { return renderParent_.lock(); }
  // Used as a mask: then it is neither drawn nor hit itself.
  bool isMask() const { return isMask_; }
  // Drawn as the last update left it: shown, no mask, not wholly transparent.
  bool isDrawnNow() const { return renderable_ && !isMask_ && !worldColorTransform_.hidesEverything(); }
  // The scroll rectangle, without the copy get_scrollRect makes.
  const std::optional<geom::Box>& getScrollBox() const { return scrollRect_; }
  // The filters it holds (get_filters gives copies).
  const std::vector<runtime::Ref<filters::BitmapFilter>>& getFilterObjects() const { return filters_; }
  // Marked render-dirty, itself or below, since it was last drawn.
  bool isRenderDirty() const { return renderState_.renderDirty.undrawn; }
  // Its placement changed since its world transform was last updated.
  bool isTransformDirty() const { return transformDirty_; }

  // -------------------------------------------- placement without events
  // For builders that place objects themselves (a timeline's new objects
  // before they enter the child list, a container taking such an object in,
  // a button's states): the references are written as given, and nothing is
  // dispatched or marked.
  void setParentQuietly(const runtime::Ref<DisplayObjectContainer>& parent);
  void setStageQuietly(const runtime::Ref<Stage>& stage);
  void setRenderParent(const Ptr& renderParent);
  // Loaded content (the root clip) holds its loader information itself.
  bool hasOwnLoaderInfo() const { return loaderInfo_ != nullptr; }
  void setLoaderInfo(const runtime::Ref<LoaderInfo>& info);

 protected:
  void initDisplayObject();
  void dispatchSimple(const char* type, bool bubbles);
  // Brings an object drawn below this one (a child, a button's shown state)
  // up to date and, on a full update, counts it in this object's subtree.
  void updateChild(DisplayObject& child, bool transformOnly);
  // A container's children, brought up to date and counted in its subtree:
  // all of them when its world state or its child list changed, else only
  // those marked since its last update.
  void updateChildren(const std::vector<Ptr>& children, bool transformOnly);
  // Said by a container whose child list changed (a child added, removed or
  // moved in it), which marks itself too (setRenderDirty): its next update
  // walks the whole list.
  void childListChanged();
  // Whether this object itself steps on frames (a frame listener here; a
  // kind with a timeline adds its own), and whether all below it are still.
  virtual bool stepsByItself();
  virtual bool stillBelow() { return true; }
  // For a kind that starts stepping without a change of its drawing (a
  // timeline told to play): the stillness kept up the chain is dropped.
  void steppingChanged();
  // For collectHitBounds: grows rect by `local` (this object's space) under
  // the world transform, with room for the rounding of the inverse mapping
  // that hit tests make; unbounded under a transform too close to singular
  // for that room to be known.
  void addHitArea(geom::Box& rect, const geom::Box& local) const;
  static void makeUnbounded(geom::Box& rect);
  // The drawing of Shape and Sprite (made on first use of their `graphics`).
  runtime::Ref<Graphics> graphics_;

 private:
  // Written only here, and by the renderer (its two friends), which reads
  // this state directly and writes only renderState_: it takes the marks.
  friend class _internal::renderer::cairo::CairoRenderer;
  friend class _internal::renderer::cairo::CairoMaskManager;
  _internal::renderer::cairo::RenderState renderState_;
  runtime::Weak<DisplayObjectContainer> parent_;
  runtime::Weak<Stage> stage_;
  runtime::Weak<DisplayObject> renderParent_;
  // Set on content that was loaded (the root clip).
  runtime::Ref<LoaderInfo> loaderInfo_;
  Ptr mask_;
  bool isMask_ = false;
  BlendMode blendMode_ = BlendMode::NORMAL;
  std::vector<runtime::Ref<filters::BitmapFilter>> filters_;
  std::optional<geom::Box> scrollRect_;
  bool transformDirty_ = true;
  // Updated by _update (see getUpdatedWorldTransform).
  geom::Affine worldTransform_;
  geom::ColorXform worldColorTransform_;
  geom::ColorXform renderColorTransform_;
  // The world alpha by the name the system gives it (`__worldAlpha`); the
  // drawing path asks worldColorTransform_, which holds it too.
  double worldAlpha_ = 1;
  bool renderable_ = true;
  // The objects that took this one as their mask (entries of those that
  // let it go since are skipped, and dropped now and then), and how many
  // hold it now.
  std::vector<runtime::Weak<DisplayObject>> maskOwners_;
  std::int32_t maskUsers_ = 0;
  struct Stillness {
    bool valid = false, still = false;
    std::uint64_t listenerGeneration = 0;
  } stillness_;
  // Children marked since this object's last update (see RenderState's
  // listedForUpdate): what a container's update visits.
  std::vector<runtime::Weak<DisplayObject>> changedChildren_;
  // Children marked render-dirty since the damage was last collected: what
  // the renderer's damage walk visits below this object.
  std::vector<runtime::Weak<DisplayObject>> damagedChildren_;
  // Each empties its list, answering what was in it.
  std::vector<runtime::Weak<DisplayObject>> takeChangedChildren();
  std::vector<runtime::Weak<DisplayObject>> takeDamagedChildren();
  template <class Mark>
  static std::vector<runtime::Weak<DisplayObject>> takeListed(std::vector<runtime::Weak<DisplayObject>>& list,
                                                              Mark listed);
  // List a marked child, or, past a share of the children, give the lists
  // up for a walk of them all.
  bool tooManyToList(std::size_t listed) const;
  void listChangedChild(DisplayObject& child);
  void listDamagedChild(DisplayObject& child);
  // Adds the child's change of weight since it was last counted.
  void recount(DisplayObject& child);
  void updateMatrixFromComponents();
  // Drops the kept extents and marks for an update, up the whole chain.
  void markChangedUp();
  // Every object that holds this one as its mask redraws where it is.
  void damageMaskOwners();
  void forgetFormerMaskOwners();
  runtime::String name_;
  geom::Affine matrix_;
  double scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  geom::ColorXform colorTransform_;
  bool visible_ = true;
  runtime::Ref<geom::Transform> transform_;
  struct Counted {
    Counted();
    Counted(const Counted&);
    ~Counted();
    Counted& operator=(const Counted&) = default;
  } counted_;
};

}  // namespace openfl::display
