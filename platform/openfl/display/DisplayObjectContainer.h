#pragma once
#include <vector>

#include "openfl/display/InteractiveObject.h"

namespace openfl::display {

class DisplayObjectContainer : public InteractiveObject {
 public:
  static runtime::Ref<DisplayObjectContainer> create();
  static void registerClass();
  ~DisplayObjectContainer() override;

  DisplayObject::Ptr addChild(const DisplayObject::Ptr& child);
  // A child whose parent reference already names this container (written
  // directly by a builder) is only moved to the index, or inserted when it is
  // not in the list yet, without "added" or "addedToStage" events; its stage
  // reference, and its subtree's, is quietly brought in line with this
  // container's. Any other child leaves its old parent ("removed" events
  // there), is inserted, and receives "added" and, on the stage,
  // "addedToStage".
  DisplayObject::Ptr addChildAt(const DisplayObject::Ptr& child, std::int32_t index);
  DisplayObject::Ptr removeChild(const DisplayObject::Ptr& child);
  DisplayObject::Ptr removeChildAt(std::int32_t index);
  void removeChildren(std::optional<std::int32_t> beginIndex = {}, std::optional<std::int32_t> endIndex = {});
  // Null for an index outside the list.
  DisplayObject::Ptr getChildAt(std::int32_t index) const;
  DisplayObject::Ptr getChildByName(const runtime::String& name) const;
  // -1 for an object that is not a child.
  std::int32_t getChildIndex(const DisplayObject::Ptr& child) const;
  void setChildIndex(const DisplayObject::Ptr& child, std::int32_t index);
  void swapChildren(const DisplayObject::Ptr& a, const DisplayObject::Ptr& b);
  // True for the container itself and everything below it.
  bool contains(const DisplayObject::Ptr& child) const;
  std::int32_t get_numChildren() const { return static_cast<std::int32_t>(children_.size()); }

  void _enterFrame(std::int32_t deltaTime) override;
  void _stopAllMovieClips() override;
  void collectBounds(geom::Box& rect, const geom::Affine& matrix) override;
  void collectRenderBounds(geom::Box& rect, const geom::Affine& matrix) override;
  bool hitTestTree(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                 const DisplayObject::Ptr& hitObject) override;
  bool hitTestMask(double x, double y) override;
  void collectHitBounds(geom::Box& rect) override;
  void renderCairoContent(RenderSession& session) override;
  void renderCairoMask(RenderSession& session) override;
  void setStageReference(const runtime::Ref<Stage>& stage) override;
  void updateDescendants(bool transformOnly) override;
  std::size_t childCount() const override { return children_.size(); }
  double timeToNextChangeIn(ChangeScope scope) override;

 protected:
  bool stillBelow() override;

 public:

  bool mouseChildren = true;
  bool tabChildren = true;
  std::vector<DisplayObject::Ptr> children_;

 protected:
  void initContainer();
  // The container's own content under the children (a sprite's graphics).
  bool hitTestOwnContent(double x, double y, bool shapeFlag, HitStack* stack, bool interactiveOnly,
                           const DisplayObject::Ptr& hitObject);
};

}  // namespace openfl::display
