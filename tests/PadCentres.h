#pragma once

// Finds round dark shapes in a picture made by a real reader of our drawings (pdftoppm,
// rsvg-convert) and measures them, so that tests check the files as users see them.

#include <QImage>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support {

struct TBlob {
  double X = 0, Y = 0; // the centre, in pixels
  double Area = 0;     // in pixels, each weighted by its darkness
  int Left = 0, Right = 0;
};

// The connected groups of pixels darker than almost white, each with its centre weighted by
// darkness, in the order of their first pixel (top to bottom, left to right).
inline std::vector<TBlob> DarkBlobs(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
  const int w = image.width(), h = image.height();
  std::vector<char> seen(static_cast<size_t>(w) * h, 0);
  const auto darkness = [&](int x, int y) { return (255 - image.constScanLine(y)[x]) / 255.0; };
  std::vector<TBlob> blobs;
  std::vector<std::pair<int, int>> stack;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      if (seen[static_cast<size_t>(y0) * w + x0] || darkness(x0, y0) < 0.02)
        continue;
      TBlob blob{0, 0, 0, x0, x0};
      double sx = 0, sy = 0;
      stack.assign(1, {x0, y0});
      seen[static_cast<size_t>(y0) * w + x0] = 1;
      while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        const double d = darkness(x, y);
        sx += d * (x + 0.5);
        sy += d * (y + 0.5);
        blob.Area += d;
        blob.Left = std::min(blob.Left, x);
        blob.Right = std::max(blob.Right, x);
        for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
          if (nx < 0 || ny < 0 || nx >= w || ny >= h)
            continue;
          char& s = seen[static_cast<size_t>(ny) * w + nx];
          if (!s && darkness(nx, ny) >= 0.02) {
            s = 1;
            stack.push_back({nx, ny});
          }
        }
      }
      blob.X = sx / blob.Area;
      blob.Y = sy / blob.Area;
      blobs.push_back(blob);
    }
  return blobs;
}

// Runs a shell command; true when it exits 0.
inline bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The picture pdftoppm makes of the first page of a PDF at the resolution.
inline QImage RenderPdf(const std::string& pdf, int dpi, const std::string& stem) {
  if (!Run("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" + pdf + "' '" + stem + "'"))
    return {};
  return QImage(QString::fromStdString(stem + ".png"));
}

// The picture rsvg-convert makes of an SVG at the resolution, on white.
inline QImage RenderSvg(const std::string& svg, int dpi, const std::string& png) {
  if (!Run("rsvg-convert --dpi-x " + std::to_string(dpi) + " --dpi-y " + std::to_string(dpi) +
           " --background-color white -f png -o '" + png + "' '" + svg + "'"))
    return {};
  return QImage(QString::fromStdString(png));
}

} // namespace testing_support
