/*
 * Stores each drawing call as a TCall instead of drawing, so that a test can compare them
 * afterwards. BeginPage adds to Pages, and the drawing calls take their page number from its size,
 * so a page has to be begun first.
 */
#include "platform/TRecordingPrintCanvas.h"

bool TRecordingPrintCanvas::BeginPage(const TPageRect& clip) {
  // With FailAtPage 2, pages 0 and 1 begin; the third call fails and leaves Pages as it was.
  if (FailAtPage >= 0 && static_cast<int>(Pages.size()) >= FailAtPage)
    return false;
  Pages.push_back(clip);
  return true;
}

void TRecordingPrintCanvas::Circle(TPagePoint centre, double diameter, TColor color) {
  // The page begun last, or -1 before any BeginPage.
  Calls.push_back(
      {TCall::TOp::Circle, {centre}, {}, diameter, color, static_cast<int>(Pages.size()) - 1});
}

void TRecordingPrintCanvas::Line(TPagePoint from, TPagePoint to, double width, TColor color) {
  Calls.push_back(
      {TCall::TOp::Line, {from, to}, {}, width, color, static_cast<int>(Pages.size()) - 1});
}

void TRecordingPrintCanvas::Polygon(std::span<const TPagePoint> points, double width,
                                    TColor color) {
  Calls.push_back({TCall::TOp::Polygon,
                   {points.begin(), points.end()},
                   {},
                   width,
                   color,
                   static_cast<int>(Pages.size()) - 1});
}

void TRecordingPrintCanvas::Area(std::span<const std::vector<TPagePoint>> contours, TColor color) {
  // Contours of 4 and 3 points give 7 Points and Contours {4, 3}, enough to split them again.
  TCall call{TCall::TOp::Area, {}, {}, 0, color, static_cast<int>(Pages.size()) - 1};
  for (const auto& contour : contours) {
    call.Points.insert(call.Points.end(), contour.begin(), contour.end());
    call.Contours.push_back(contour.size());
  }
  Calls.push_back(std::move(call));
}
