#include "sheet/graph/labels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "io/utf8.h"

namespace tangent::sheet {
namespace graph {
namespace {

constexpr double kW = kPlotWidth;

// How far a label keeps from the plot's edge, from a line, a mark and
// another label.
constexpr double kEdge = 3, kLine = 3.5, kMark = 3, kLabel = 4;

}  // namespace

// Any mapping of x to columns that never decreases serves, as long as
// segments and boxes share it; truncation is one, and cheaper than floor.
int SegmentGrid::column(double x) {
  const double at = (x - kOrigin) * (1 / kCell);
  return !(at > 0) ? 0 : at >= kColumns - 1 ? kColumns - 1 : int(at);
}

int SegmentGrid::row(double y) {
  const double at = (y - kOrigin) * (1 / kCell);
  return !(at > 0) ? 0 : at >= kRows - 1 ? kRows - 1 : int(at);
}

// Whether the box from a to b meets the plot, with a unit to spare: a
// label's box keeps kEdge from the plot's edge, more than it keeps from a
// line, so nothing wholly farther out can meet one.
bool SegmentGrid::reachable(PlotPoint a, PlotPoint b) {
  static_assert(kEdge - kLine > -1);
  return std::max(a.x, b.x) >= -1 && std::min(a.x, b.x) <= kW + 1 &&
         std::max(a.y, b.y) >= -1 && std::min(a.y, b.y) <= kTallestPlot + 1;
}

void SegmentGrid::build(
    const std::vector<std::pair<PlotPoint, PlotPoint>>& segments) {
  // A long segment (a line across the plot) would fill many cells: it is
  // weighed for every box instead. The rest are counted first, then
  // filled in, so that the cells take one allocation.
  struct Span {
    std::uint32_t id;
    int c0, c1, r0, r1;
  };
  std::vector<Span> spans;
  spans.reserve(segments.size());
  long_.clear();
  start_.assign(kColumns * kRows + 1, 0);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const auto& [a, b] = segments[i];
    if (!reachable(a, b)) continue;
    const Span span{std::uint32_t(i), column(std::min(a.x, b.x)),
                    column(std::max(a.x, b.x)), row(std::min(a.y, b.y)),
                    row(std::max(a.y, b.y))};
    if ((span.c1 - span.c0 + 1) * (span.r1 - span.r0 + 1) > 4) {
      long_.push_back(span.id);
      continue;
    }
    spans.push_back(span);
    for (int r = span.r0; r <= span.r1; ++r) {
      for (int c = span.c0; c <= span.c1; ++c) ++start_[r * kColumns + c + 1];
    }
  }
  for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  ids_.resize(start_.back());
  std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
  for (const Span& span : spans) {
    for (int r = span.r0; r <= span.r1; ++r) {
      for (int c = span.c0; c <= span.c1; ++c) {
        ids_[next[r * kColumns + c]++] = span.id;
      }
    }
  }
}

template <typename Visit>
bool SegmentGrid::any(const PlotBox& box, Visit visit) const {
  for (std::uint32_t id : long_) {
    if (visit(id)) return true;
  }
  const int c0 = column(box.left), c1 = column(box.right);
  const int r0 = row(box.top), r1 = row(box.bottom);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const int cell = r * kColumns + c;
      for (std::uint32_t k = start_[cell]; k < start_[cell + 1]; ++k) {
        if (visit(ids_[k])) return true;
      }
    }
  }
  return false;
}

namespace {

bool segmentMeetsBox(PlotPoint a, PlotPoint b, const PlotBox& r) {
  // Liang–Barsky: the segment a + t·(b − a), 0 <= t <= 1, is cut down to
  // each of the four half planes of the box; it meets the box when
  // something is left.
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  auto cut = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  return cut(-dx, a.x - r.left) && cut(dx, r.right - a.x) &&
         cut(-dy, a.y - r.top) && cut(dy, r.bottom - a.y);
}

PlotBox grown(const PlotBox& b, double by) {
  return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

bool boxesMeet(const PlotBox& a, const PlotBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

// Whether `box` keeps from the edge of a plot `height` high.
bool isInside(const PlotBox& box, double height) {
  return box.left >= kEdge && box.top >= kEdge && box.right <= kW - kEdge &&
         box.bottom <= height - kEdge;
}

// Whether `box` is free: inside the plot, clear of the curve, the lines
// (but for line `except`, where one is given), the marks and the labels
// placed so far, and, when `axes`, of the axes too. The few marks and
// labels first, the many pieces of the curve last.
bool isFree(const PlotBox& box, const Obstacles& o, bool axes,
            int except = -2) {
  if (!isInside(box, o.height)) return false;
  const PlotBox nearMark = grown(box, kMark);
  for (const PlotBox& m : o.marks) {
    if (boxesMeet(nearMark, m)) return false;
  }
  const PlotBox nearLabel = grown(box, kLabel);
  for (const PlotBox& l : o.labels) {
    if (boxesMeet(nearLabel, l)) return false;
  }
  if (axes) {
    const PlotBox nearAxis = grown(box, 1);
    for (const auto& [a, b] : o.axes) {
      if (segmentMeetsBox(a, b, nearAxis)) return false;
    }
  }
  const PlotBox nearLine = grown(box, kLine);
  return !o.grid.any(nearLine, [&](std::uint32_t i) {
    return o.lineOf[i] != except &&
           segmentMeetsBox(o.lines[i].first, o.lines[i].second, nearLine);
  });
}

PlotBox boxAt(PlotPoint centre, PlotPoint size) {
  return {centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2,
          centre.y + size.y / 2};
}

// The point of `box` nearest to `p`.
PlotPoint nearestOf(const PlotBox& box, PlotPoint p) {
  return {std::clamp(p.x, box.left, box.right),
          std::clamp(p.y, box.top, box.bottom)};
}

double distance(const PlotBox& box, PlotPoint p) {
  const PlotPoint n = nearestOf(box, p);
  return std::hypot(n.x - p.x, n.y - p.y);
}

// How far a label must stay nearer its own point than any other, so that
// the text's own box, a little smaller than `box`, keeps that order.
constexpr double kOwnMargin = 3;

// Whether `box` lies nearer to `own` than to each of `others`.
bool nearerOwn(const PlotBox& box, PlotPoint own,
               const std::vector<PlotPoint>& others) {
  const double d = distance(box, own) + kOwnMargin;
  for (const PlotPoint& q : others) {
    if (distance(box, q) <= d) return false;
  }
  return true;
}

// The nearest place to `p` of a grid over the plot, no farther than
// `within`, that is free and that `accept` takes. The places
// are weighed nearest first, ties in the order of the grid, row by row, so
// that the first free one is the nearest: sorted by their distance in
// steps of a unit (counted into bins, which keeps the grid's order within
// each), and each bin by the exact distance only when it is reached, so
// that neither the many far places nor their order cost more than a
// count. A box's distance from p is
// hypot(dx, dy) of its column's dx and its row's dy, at least the larger
// of the two, so a column or row farther than `within` is left out
// whole.
template <typename Accept>
bool nearestFree(PlotPoint p, PlotPoint size, const Obstacles& o, Accept accept,
                 bool axes, double within, SearchRoom* room, PlotBox* found,
                 int except = -2) {
  constexpr double kGrid = 4;
  // The centres as the grid's steps reach them, one by one.
  const double height = o.height;
  double xs[int(kW / kGrid) + 2], ys[int(kTallestPlot / kGrid) + 2];
  double dxs[std::size(xs)], dys[std::size(ys)];
  std::uint32_t columns = 0, rows = 0;
  // A column or row too near the plot's edge is never free.
  bool xInside[std::size(xs)], yInside[std::size(ys)];
  for (double cx = size.x / 2; cx <= kW - size.x / 2; cx += kGrid) {
    const PlotBox box = boxAt({cx, height / 2}, size);
    xs[columns] = cx;
    xInside[columns] = box.left >= kEdge && box.right <= kW - kEdge;
    dxs[columns++] = nearestOf(box, p).x - p.x;
  }
  for (double cy = size.y / 2; cy <= height - size.y / 2; cy += kGrid) {
    const PlotBox box = boxAt({kW / 2, cy}, size);
    ys[rows] = cy;
    yInside[rows] = box.top >= kEdge && box.bottom <= height - kEdge;
    dys[rows++] = nearestOf(box, p).y - p.y;
  }
  std::vector<SearchRoom::Place>& places = room->places;
  places.clear();
  double farthest = 0;
  for (std::uint32_t r = 0; r < rows; ++r) {
    const double dy = dys[r];
    if (!yInside[r] || std::abs(dy) > within) continue;
    for (std::uint32_t c = 0; c < columns; ++c) {
      const double dx = dxs[c];
      if (!xInside[c] || std::abs(dx) > within) continue;
      // hypot(x, ±0) is |x| exactly.
      const double d = dx == 0   ? std::abs(dy)
                       : dy == 0 ? std::abs(dx)
                                 : std::hypot(dx, dy);
      if (d <= within) {
        places.push_back({d, r * columns + c});
        farthest = std::max(farthest, d);
      }
    }
  }
  std::vector<std::uint32_t>& counts = room->counts;
  counts.assign(std::size_t(farthest) + 2, 0);
  for (const SearchRoom::Place& q : places)
    ++counts[std::size_t(q.distance) + 1];
  for (std::size_t b = 1; b < counts.size(); ++b) counts[b] += counts[b - 1];
  std::vector<SearchRoom::Place>& sorted = room->sorted;
  sorted.resize(places.size());
  for (const SearchRoom::Place& q : places) {
    sorted[counts[std::size_t(q.distance)]++] = q;
  }
  // Now bin b runs up to counts[b], from where bin b − 1 ends.
  std::size_t from = 0;
  for (const std::uint32_t to : counts) {
    // Within a bin the grid's order stands; a stable sort by distance
    // keeps it among equals. The bins are small: sorted by insertion.
    for (std::size_t k = from + 1; k < to; ++k) {
      const SearchRoom::Place q = sorted[k];
      std::size_t at = k;
      for (; at > from && sorted[at - 1].distance > q.distance; --at) {
        sorted[at] = sorted[at - 1];
      }
      sorted[at] = q;
    }
    for (; from < to; ++from) {
      const std::uint32_t at = sorted[from].order;
      const PlotBox box = boxAt({xs[at % columns], ys[at / columns]}, size);
      if (isFree(box, o, axes, except) && accept(box)) {
        *found = box;
        return true;
      }
    }
  }
  return false;
}

// The label of a point at `p`: in one of eight directions at one of two
// distances, the first of them that is free and nearer `p` than any of
// `others`; else the nearest such place, with a leader line to it. An
// axis through the text is put up with only where nothing near is clear
// of the axes too.
GraphLabel placeLabel(PlotPoint p, PlotPoint size, bool preferLeft,
                      const Obstacles& o, const std::vector<PlotPoint>& others,
                      SearchRoom* room) {
  // Up first: a reader looks for a point's name above it; then the sides.
  const int side = preferLeft ? -1 : 1;
  const int directions[8][2] = {{side, -1}, {-side, -1}, {side, 1}, {-side, 1},
                                {side, 0},  {-side, 0},  {0, -1},   {0, 1}};
  auto beside = [&](bool axes, PlotBox* found) {
    for (double gap : {5.0, 14.0}) {
      for (const auto& d : directions) {
        // Diagonal places keep a corner, not a side, at the gap.
        const double g = d[0] != 0 && d[1] != 0 ? 0.7 * gap : gap;
        const PlotPoint centre{p.x + d[0] * (g + size.x / 2),
                               p.y + d[1] * (g + size.y / 2)};
        const PlotBox box = boxAt(centre, size);
        if (isFree(box, o, axes) && nearerOwn(box, p, others)) {
          *found = box;
          return true;
        }
      }
    }
    return false;
  };
  GraphLabel best;
  if (beside(true, &best.box)) return best;
  constexpr double kNearby = 30;
  auto nearer = [&](const PlotBox& box) { return nearerOwn(box, p, others); };
  auto any = [](const PlotBox&) { return true; };
  if (!nearestFree(p, size, o, nearer, true, kNearby, room, &best.box)) {
    if (beside(false, &best.box)) return best;
    // Where no free place is nearer this point than the others, one
    // nearest it, with its leader: a label over the curve reads worse
    // than one a little nearer another point.
    constexpr double kEverywhere = std::numeric_limits<double>::infinity();
    if (!nearestFree(p, size, o, nearer, false, kEverywhere, room, &best.box) &&
        !nearestFree(p, size, o, any, false, kEverywhere, room, &best.box)) {
      // Nowhere free: above right of the point, kept inside the plot.
      const double cx =
          std::clamp(p.x + 5 + size.x / 2, size.x / 2 + 3, kW - size.x / 2 - 3);
      const double cy = std::clamp(p.y - 5 - size.y / 2, size.y / 2 + 3,
                                   o.height - size.y / 2 - 3);
      best.box = boxAt({cx, cy}, size);
      return best;
    }
  }
  // The leader runs from just outside the mark to just short of the box.
  const PlotPoint near = nearestOf(best.box, p);
  const double dx = near.x - p.x, dy = near.y - p.y;
  const double length = std::hypot(dx, dy);
  if (length > 10) {
    best.leader = true;
    best.leaderFrom = {p.x + dx * 5 / length, p.y + dy * 5 / length};
    best.leaderTo = {near.x - dx * 2 / length, near.y - dy * 2 / length};
  }
  return best;
}

// The distance from `p` to the segment from a to b.
double distance(PlotPoint p, PlotPoint a, PlotPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2,
                               0.0, 1.0)
                  : 0.0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double distance(const PlotBox& box, PlotPoint a, PlotPoint b) {
  if (segmentMeetsBox(a, b, box)) return 0;
  double least = std::min(distance(box, a), distance(box, b));
  for (PlotPoint corner :
       {PlotPoint{box.left, box.top}, PlotPoint{box.right, box.top},
        PlotPoint{box.left, box.bottom}, PlotPoint{box.right, box.bottom}}) {
    least = std::min(least, distance(corner, a, b));
  }
  return least;
}

// The name of line `index` of o.lines (t₁, g) beside the line near one of
// its ends, `preferTo` first: on either side of it, a little way in from
// the end, where the box is free and nearer this line than any other.
GraphLabel placeLineName(const GraphLine& line, int index, PlotPoint size,
                         bool preferTo, const Obstacles& o, SearchRoom* room) {
  const double dx = line.to.x - line.from.x, dy = line.to.y - line.from.y;
  const double length = std::hypot(dx, dy);
  GraphLabel label;
  if (length <= 0) {
    label.box = boxAt(line.from, size);
    return label;
  }
  const PlotPoint along{dx / length, dy / length};
  const PlotPoint across{-along.y, along.x};
  // How far from the line a box's centre must be for the box to keep
  // clear of it: the box's half extent across the line, and a gap.
  const double off =
      std::abs(across.x) * size.x / 2 + std::abs(across.y) * size.y / 2 + 5;
  // A line is near its own name when no other line is nearer, by a margin.
  auto nearerOwnLine = [&](const PlotBox& box) {
    double own = std::numeric_limits<double>::infinity(), other = own;
    for (std::size_t k = 0; k < o.lines.size(); ++k) {
      if (o.lineOf[k] < 0) continue;
      double& nearest = o.lineOf[k] == index ? own : other;
      nearest =
          std::min(nearest, distance(box, o.lines[k].first, o.lines[k].second));
    }
    return own + kOwnMargin < other;
  };
  GraphLabel fallback;
  bool anyFree = false;
  for (bool atTo : {preferTo, !preferTo}) {
    const PlotPoint end = atTo ? line.to : line.from;
    const double sign = atTo ? -1 : 1;  // inward along the line
    for (double in : {12.0, 24.0, 40.0, 60.0, 90.0, 130.0}) {
      if (in > length) break;
      const PlotPoint at{end.x + sign * along.x * in,
                         end.y + sign * along.y * in};
      for (double side : {-1.0, 1.0}) {
        const PlotBox box = boxAt(
            {at.x + side * across.x * off, at.y + side * across.y * off}, size);
        if (!isFree(box, o, false)) continue;
        if (nearerOwnLine(box)) {
          label.box = box;
          return label;
        }
        if (!anyFree) {
          fallback.box = box;
          anyFree = true;
        }
      }
    }
  }
  // Else the nearest free place to a point a little in from an end, where
  // the lines run too close for the places beside them.
  for (bool atTo : {preferTo, !preferTo}) {
    const PlotPoint end = atTo ? line.to : line.from;
    const double in = std::min(12.0, length / 2) * (atTo ? -1 : 1);
    if (nearestFree({end.x + along.x * in, end.y + along.y * in}, size, o,
                    nearerOwnLine, false, 60, room, &label.box)) {
      return label;
    }
  }
  if (anyFree) return fallback;
  // Where the lines run too close for any name between them, on its own
  // line, as a contour's height stands on the contour.
  const PlotPoint end = preferTo ? line.to : line.from;
  const double in = std::min(12.0, length / 2) * (preferTo ? -1 : 1);
  if (nearestFree({end.x + along.x * in, end.y + along.y * in}, size, o,
                  nearerOwnLine, false, 60, room, &label.box, index)) {
    return label;
  }
  label.box =
      boxAt({std::clamp(end.x, size.x / 2 + 3, kW - size.x / 2 - 3),
             std::clamp(end.y, size.y / 2 + 3, o.height - size.y / 2 - 3)},
            size);
  return label;
}

// The room a character takes, in em: at least its width in DejaVu Sans
// (the SVG's sans-serif on this kind of machine, wider than most) and in
// Latin Modern in math mode with the spaces around \mid.
double emWidth(char32_t c) {
  switch (c) {
    case ' ':
      return 0.32;
    case '|':
      return 0.34;
    case '(':
    case ')':
      return 0.4;
    case 0x2212:  // −
      return 0.84;
    case 'B':
      return 0.76;
    default:
      return 0.64;
  }
}

}  // namespace

LabelPlacer::LabelPlacer(const GraphLayout& g) {
  const GraphWindow& w = g.window;
  Obstacles& o = obstacles_;
  o.height = w.height;
  // The curve as drawn: each piece as a polyline close enough for the
  // gaps used.
  for (const CurvePiece& c : g.curve) {
    // A piece lies within the box of its control points.
    if (!SegmentGrid::reachable(
            {std::min({c.from.x, c.control1.x, c.control2.x, c.to.x}),
             std::min({c.from.y, c.control1.y, c.control2.y, c.to.y})},
            {std::max({c.from.x, c.control1.x, c.control2.x, c.to.x}),
             std::max({c.from.y, c.control1.y, c.control2.y, c.to.y})})) {
      continue;
    }
    PlotPoint last = c.from;
    constexpr int kSteps = 16;
    for (int k = 1; k <= kSteps; ++k) {
      const double t = double(k) / kSteps, u = 1 - t;
      const PlotPoint at{u * u * u * c.from.x + 3 * u * u * t * c.control1.x +
                             3 * u * t * t * c.control2.x + t * t * t * c.to.x,
                         u * u * u * c.from.y + 3 * u * u * t * c.control1.y +
                             3 * u * t * t * c.control2.y + t * t * t * c.to.y};
      o.lines.push_back({last, at});
      o.lineOf.push_back(-1);
      last = at;
    }
  }
  // Tangents count from 0, given lines after them.
  std::vector<const GraphLine*> lines;
  for (const GraphLine& l : g.tangents) lines.push_back(&l);
  for (const GraphLine& l : g.givenLines) lines.push_back(&l);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    o.lines.push_back({lines[i]->from, lines[i]->to});
    o.lineOf.push_back(int(i));
  }
  if (w.yMin <= 0 && 0 <= w.yMax)
    o.axes.push_back({{0, g.plotY(0)}, {kW, g.plotY(0)}});
  if (w.xMin <= 0 && 0 <= w.xMax)
    o.axes.push_back({{g.plotX(0), 0}, {g.plotX(0), w.height}});
  o.grid.build(o.lines);
  points_ = g.marks;
  points_.insert(points_.end(), g.givenMarks.begin(), g.givenMarks.end());
  points_.insert(points_.end(), g.axisMarks.begin(), g.axisMarks.end());
  for (const PlotPoint& m : points_)
    o.marks.push_back({m.x - 3.5, m.y - 3.5, m.x + 3.5, m.y + 3.5});
  lines_ = std::move(lines);
}

GraphLabel LabelPlacer::pointLabel(std::size_t i, const std::string& text,
                                   bool preferLeft) {
  // The other points, but for those at the same place or so close that
  // the eye sees one (two answers at one point, a touching point beside
  // where its tangent meets the x-axis), from which no label can stand
  // apart.
  others_.clear();
  for (std::size_t j = 0; j < points_.size(); ++j) {
    if (std::hypot(points_[j].x - points_[i].x, points_[j].y - points_[i].y) >
        kSamePlace) {
      others_.push_back(points_[j]);
    }
  }
  const GraphLabel label = placeLabel(points_[i], labelSize(text), preferLeft,
                                      obstacles_, others_, &room_);
  obstacles_.labels.push_back(label.box);
  return label;
}

GraphLabel LabelPlacer::lineName(std::size_t i, const std::string& text,
                                 bool preferTo) {
  const GraphLabel label = placeLineName(*lines_[i], int(i), labelSize(text),
                                         preferTo, obstacles_, &room_);
  obstacles_.labels.push_back(label.box);
  return label;
}

}  // namespace graph

double textEm(const std::string& text) {
  double em = 0;
  for (std::size_t i = 0; i < text.size();) {
    em += graph::emWidth(io::nextCodePoint(text, i));
  }
  return em;
}

PlotPoint labelSize(const std::string& text) {
  const double em = textEm(text);
  return {em * kLabelRoom + 2, kLabelHeightEm * kLabelRoom};
}

}  // namespace tangent::sheet
