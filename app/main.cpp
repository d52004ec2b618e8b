#include "app/CSonvaleApp.h"

int main(int argc, char** argv) {
    return sonvale::CSonvaleApp::Main(argc, argv);
}
