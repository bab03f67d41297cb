// Writes the program's icon for the desktop's icon theme at build time: FOLDER/NxN/apps/tavlin.png
// for each size N given. The pixels come from the same drawing as the window icon, so the
// icon that a launcher shows cannot drift from the one on the program's windows.
#include "views/TSpeedButtonIcons.h"

#include <QDir>
#include <QString>

#include <charconv>
#include <cstring>
#include <iostream>

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::cerr << "usage: tavlin-icons FOLDER SIZE...\n";
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    int size = 0;
    const char* end = argv[i] + std::strlen(argv[i]);
    const auto [stop, ec] = std::from_chars(argv[i], end, size);
    if (ec != std::errc() || stop != end || size < 1 || size > 1024) {
      std::cerr << "tavlin-icons: not a size: " << argv[i] << '\n';
      return 2;
    }
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
    const QString file = dir + QStringLiteral("/tavlin.png");
    if (!QDir().mkpath(dir) || !TSpeedButtonIcons::ProgramImage(size).save(file, "PNG")) {
      std::cerr << "tavlin-icons: cannot write " << file.toStdString() << '\n';
      return 1;
    }
  }
  return 0;
}
