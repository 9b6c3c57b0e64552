#pragma once
// A vector drawing written as the symbol library's shape commands, with the
// few figures the pack's pictures are made of. Coordinates are pixels.
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/Containers.h"
#include "runtime/Ref.h"
#include "runtime/Value.h"


namespace demopack {

struct Stop {
  std::uint32_t rgb;
  double alpha;
  int ratio;  // 0..255 along the gradient
};

struct Point {
  double x, y;
};

class Drawing {
 public:
  Drawing& fill(std::uint32_t rgb, double alpha = 1);
  // A linear gradient over the box, running at `angle` radians from the x axis
  // (0 left to right, pi/2 top to bottom).
  Drawing& linearGradient(const std::vector<Stop>& stops, double x, double y, double w, double h, double angle);
  // A radial gradient filling the ellipse centred at (cx, cy); `focal` (-1..1)
  // moves the focal point along the x axis of the ellipse.
  Drawing& radialGradient(const std::vector<Stop>& stops, double cx, double cy, double rx, double ry,
                          double focal = 0);
  Drawing& bitmapFill(std::int32_t bitmapId, double tx, double ty, bool repeat, bool smooth);
  Drawing& line(double thickness, std::uint32_t rgb, double alpha = 1);
  Drawing& noLine();
  Drawing& endFill();

  Drawing& moveTo(double x, double y);
  Drawing& lineTo(double x, double y);
  Drawing& curveTo(double cx, double cy, double x, double y);

  // Closed figures: each begins with a moveTo and ends back at its start.
  Drawing& rect(double x, double y, double w, double h);
  Drawing& roundRect(double x, double y, double w, double h, double r);
  Drawing& ellipse(double cx, double cy, double rx, double ry);
  Drawing& circle(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }
  Drawing& polygon(const std::vector<Point>& points);
  // A closed outline through the points, smoothed: each point is a control
  // point and the curve runs through the midpoints between them.
  Drawing& blob(const std::vector<Point>& points);

  // Appends another drawing's commands.
  Drawing& append(const Drawing& other);

  // The commands as an array of openfl._internal.swf.ShapeCommand values.
  runtime::Ref<runtime::Array> commands() const;
  bool empty() const { return commands_.empty(); }

 private:
  Drawing& command(const char* name, runtime::Function::Args args = {});
  Drawing& gradient(int type, const std::vector<Stop>& stops, runtime::Value box, double focal);

  std::vector<runtime::Value> commands_;
};

}  // namespace demopack
