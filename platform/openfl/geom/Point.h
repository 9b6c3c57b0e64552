/*
 * Declares the scriptable point: public x and y fields, plus helpers that either return a new
 * point or change this one in place.
 */
#pragma once
#include <optional>

#include "runtime/Object.h"
#include "runtime/Ref.h"


namespace openfl::geom {

class Point : public runtime::Object {
 public:
  static runtime::Ref<Point> create(std::optional<double> x = {}, std::optional<double> y = {});
  static void registerClass();

  double get_length() const;
  runtime::Ref<Point> add(const runtime::Ref<Point>& v) const;
  runtime::Ref<Point> subtract(const runtime::Ref<Point>& v) const;
  runtime::Ref<Point> clone() const;
  bool equals(const runtime::Ref<Point>& other) const;
  void offset(double dx, double dy);
  void setTo(double x, double y);
  // Static: it takes both points as arguments instead of using this one.
  static double distance(const runtime::Ref<Point>& a, const runtime::Ref<Point>& b);
  std::string toString() override;

  double x = 0;
  double y = 0;
};

}  // namespace openfl::geom
