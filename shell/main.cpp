#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("winTavlin");
  window.resize(533, 296);
  window.show();
  return app.exec();
}
