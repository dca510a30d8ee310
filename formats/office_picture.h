// The graph of a task as a picture of the office documents: the layout's
// grid, curve, lines, points and texts (sheet/graph.h) as a list of shapes,
// cut at the plot's frame in the shapes themselves, since LibreOffice and
// Word ignore an SVG's clipping. The one list is written twice: as a
// standalone SVG, which Word and LibreOffice's ODT draw, and into a PNG of
// some 300 pixels an inch at the key's width for the readers that need one
// (LibreOffice's DOCX import), so that the two show the same.
#ifndef TANGENT_FORMATS_OFFICE_PICTURE_H_
#define TANGENT_FORMATS_OFFICE_PICTURE_H_

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "io/png.h"
#include "sheet/graph.h"
#include "sheet/task.h"

namespace tangent::sheet::office {

// The colours of the picture, as the web page's graphs have them.
enum class Ink : std::uint8_t {
  kGrid,
  kFrame,
  kAxis,
  kCurve,
  kTangent,
  kMark,
  kText,
  kGiven,
  kWhite,
};
constexpr int kInks = 9;
io::Rgb rgbOf(Ink ink);

// A run of straight lines, solid or dashed; its dashes start `dashPhase`
// units into their pattern, so that a line cut at the frame keeps them
// where the whole line has them. A line of the plot is cut at its frame;
// the PNG cuts its round ends there too.
struct Stroke {
  std::vector<PlotPoint> points;
  double width = 1;
  Ink ink = Ink::kFrame;
  DashPattern dash;  // on 0: solid
  double dashPhase = 0;
  bool inPlot = false;
};

// Connected runs of cubic Bézier pieces: the curve where it lies within
// the plot, which the PNG cuts at its frame as the Stroke.
struct Path {
  std::vector<std::vector<CurvePiece>> runs;
  double width = 1;
  Ink ink = Ink::kCurve;
};

// A point's mark: a filled disc, or with `ringWidth` a ring around a disc
// of `fill`.
struct Dot {
  PlotPoint centre;
  double radius = 0;
  Ink fill = Ink::kMark;
  double ringWidth = 0;
  Ink ring = Ink::kMark;
};

// A line of text, its baseline at `at`: starting there for `anchor` 0,
// centred for 1, ending there for 2.
struct Words {
  std::string text;
  PlotPoint at;
  int anchor = 0;
  double size = 0;  // an em, in drawing units
  Ink ink = Ink::kText;
};

// A triangle filled lightly: the ink at `opacity`, over which what lies
// beneath shows.
struct Fill {
  PlotPoint corners[3];
  Ink ink = Ink::kTangent;
  double opacity = 1;
};

using Shape = std::variant<Stroke, Path, Dot, Words, Fill>;

// What a picture shows, in the units of the web page's SVG, in the order
// it is painted.
struct Picture {
  double width = 0, height = 0;
  PlotBox plot;       // the plot's frame
  std::string title;  // the graph's description, for readers who cannot see
  std::vector<Shape> shapes;
};

Picture pictureOf(const Task& t);

// The picture as a standalone SVG file.
std::string svgOf(const Picture& p);

// The PNG's pixels a unit of the picture: a picture about 360 units wide
// is some 810 pixels, 300 an inch at the key's 68 mm.
constexpr double kPngScale = 2.25;

// The picture drawn into pixels: one byte each, an index into
// pngPalette(), so that the PNG stays small and quick to make.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> indices;
};
Pixels pixelsOf(const Picture& p);
const std::vector<io::Rgb>& pngPalette();

// The PNG file of the picture.
std::string pngOf(const Picture& p);

}  // namespace tangent::sheet::office

#endif  // TANGENT_FORMATS_OFFICE_PICTURE_H_
