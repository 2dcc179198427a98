// The program's entry.
#include "app/app.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    PlatformStart(argc, argv);
    MAINMODULE();
}
