// A stand-in for the history key helper whose behaviour the test chooses:
//   record <file>   appends the request to <file> and prints a valid key
//   print <text>    prints <text> and exits 0
//   fail            exits 1
//   fail-once <file> exits 1 and creates <file> when it is missing, else prints a valid key
//   hang            never ends by itself
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string request((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (mode == "record" && argc > 2) {
        std::ofstream(argv[2], std::ios::app) << request << '\n';
        std::cout << "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=" << std::flush;
        return 0;
    }
    if (mode == "print" && argc > 2) {
        std::cout << argv[2] << std::flush;
        return 0;
    }
    if (mode == "fail-once" && argc > 2) {
        if (!std::ifstream(argv[2])) {
            std::ofstream(argv[2]) << "failed\n";
            return 1;
        }
        std::cout << "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=" << std::flush;
        return 0;
    }
    if (mode == "hang") {
        std::this_thread::sleep_for(std::chrono::minutes(2));
        return 0;
    }
    return 1;
}
