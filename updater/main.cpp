// The updater's entry; the update logic lives in the kwo_updater library.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}
