#include "app/CSonvaleApp.h"

int main(int argc, char** argv) {
    sonvale::CSonvaleApp app(argc, argv);
    return app.Run();
}
