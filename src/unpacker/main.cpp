#include "unpacker/kavrop_main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return tivra::kavrop::MAIN(app);
}
